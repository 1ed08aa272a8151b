/*
 * Checks SDP time values on their way from text to fields and back: the t=, r= and z= lines and
 * the d, h, m and s suffixes inside them. Most cases parse a value without its line prefix, read
 * the fields, then compare what Build writes. Repeat and zone entries are made by a
 * TimeDescription and live in its store, so a description needs its store before they are created.
 */
#include "SdpTestSupport.h"
#include "sip/sdp/SdpTime.h"

#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

using SdpTimeTest = SdpStoreTest;

// Callers keep the text in a named local, so the pointer handed over stays valid while the parser
// is read.
Parser parserOf(const std::string& text) { return Parser(text.data(), static_cast<int32_t>(text.size())); }

TEST(SdpTypedTimeTest, BuildTypedTime) {
    // The largest unit that divides the value exactly is written: 90000 is 25 whole hours but not
    // whole days, so it gives 25h, while 61 stays in bare seconds. Zero divides by every unit and
    // comes out in days.
    const std::vector<std::pair<int64_t, const char*>> cases = {
        {90, "90"}, {120, "2m"}, {0, "0d"}, {-3600, "-1h"}, {86400 * 7, "7d"}, {90000, "25h"}, {61, "61"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(builtText([&](Builder& b) { TypedTime::BuildTypedTime(b, c.first); }), c.second) << c.first;
}

TEST(SdpTypedTimeTest, ParseUnits) {
    struct Case {
        const char* text;
        int parsed;
        int64_t seconds;
        TypedTime::TimeUnit unit;
    };
    // Text without a number returns 0 and leaves zero seconds. A bare 42 and 42s give the same
    // value and unit.
    const std::vector<Case> cases = {
        {"7d", 1, 604800, TypedTime::DAYS}, {"-1h", 1, -3600, TypedTime::HOURS},
        {"5m", 1, 300, TypedTime::MINUTES}, {"42", 1, 42, TypedTime::SECONDS},
        {"42s", 1, 42, TypedTime::SECONDS}, {"x", 0, 0, TypedTime::SECONDS},
        {"-", 0, 0, TypedTime::SECONDS},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Parser parser = parserOf(text);
        TypedTime time;
        EXPECT_EQ(time.Parse(parser), c.parsed) << c.text;
        EXPECT_EQ(time.getTime(), c.seconds) << c.text;
        EXPECT_EQ(time.getUnit(), c.unit) << c.text;
    }
}

TEST_F(SdpTimeTest, TimeLines) {
    struct Case {
        const char* value;
        int parsed;
        const char* built;
    };
    // Typed input is accepted but written back in plain seconds by default, so 1d 2d becomes 86400
    // 172800.
    const std::vector<Case> cases = {
        {"0 0", 1, "t=0 0\r\n"},
        {"3034423619 3042462419", 1, "t=3034423619 3042462419\r\n"},
        {"3034423619 0", 0, "t=3034423619 0\r\n"},  // unbounded: kept, reported 0
        {"1d 2d", 1, "t=86400 172800\r\n"},
    };
    for (const Case& c : cases) {
        std::string text = c.value;
        Parser parser = parserOf(text);
        TimeDescription time(store);
        EXPECT_EQ(time.Parse(parser), c.parsed) << c.value;
        EXPECT_EQ(builtText([&](Builder& b) { time.Build(b); }), c.built) << c.value;
    }
    TimeField time(store);
    // The wire value counts from 1900 and getStart from 1970: TimeAdjust is 2208988800, so the sum
    // is written as 2208989800 and read as 1000.
    time.setStartTime(TimeField::TimeAdjust + 1000);
    EXPECT_EQ(time.getStart(), 1000);
    time.setTime("3034423619");
    EXPECT_EQ(time.getTime(), 3034423619LL);
    time.setStartTime(TimeField::TimeAdjust + 1000);
    // Typed output turns 7200 into 2h, but the start is no whole number of minutes and stays in
    // seconds. Unlike TimeDescription, TimeField writes no line end.
    time.setTypedTime(true);
    time.setStopTime(7200);
    EXPECT_EQ(builtText([&](Builder& b) { time.Build(b); }), "t=2208989800 2h");
}

TEST_F(SdpTimeTest, RepeatKeepsUnits) {
    std::string text = "7d 1h 0 25h";
    Parser parser = parserOf(text);
    TimeDescription time(store);
    RepeatField* repeat = time.createRepeat();
    ASSERT_NE(repeat, nullptr);
    EXPECT_EQ(repeat->Parse(parser), 1);
    EXPECT_EQ(repeat->getRepeatInterval().getTime(), 604800);
    EXPECT_EQ(repeat->getActiveDuration().getTime(), 3600);
    // The first two values are the interval and the duration, so only 0 and 25h count as offsets.
    ASSERT_EQ(repeat->getOffsetCount(), 2);
    EXPECT_EQ(repeat->getOffset(1)->getTime(), 90000);
    EXPECT_EQ(repeat->getOffset(2), nullptr);
    EXPECT_EQ(builtText([&](Builder& b) { repeat->Build(b); }), "r=7d 1h 0 25h\r\n");
    // Units that were parsed are kept either way; the switch changes the bare 0 to 0d.
    repeat->setUseTypedTime(true);
    EXPECT_EQ(builtText([&](Builder& b) { repeat->Build(b); }), "r=7d 1h 0d 25h\r\n");

    // Many offsets grow the array in the store.
    std::vector<int64_t> offsets(40, 60);
    // The new array replaces the two parsed offsets, hence 40 and not 42.
    EXPECT_EQ(repeat->setOffsetArray(offsets.data(), 40), 1);
    EXPECT_EQ(repeat->getOffsetCount(), 40);
}

TEST_F(SdpTimeTest, ZonePairsInOneLine) {
    std::string text = "1000 -1h 2000 0";
    Parser parser = parserOf(text);
    TimeDescription time(store);
    // Both zones read from one parser: each Parse takes one time and offset pair and leaves the
    // parser at the next.
    for (int i = 0; i < 2; ++i) {
        ZoneField* zone = time.createZone();
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->Parse(parser), 1);
    }
    EXPECT_EQ(time.getZone(0)->getOffset().getTime(), -3600);
    EXPECT_EQ(time.getZone(1)->getOffset().getTime(), 0);
    EXPECT_EQ(builtText([&](Builder& b) { ZoneField::Build(b, time.getZoneAdjustments()); }),
              "z=1000 -1h 2000 0\r\n");
}

TEST_F(SdpTimeTest, ATimeDescriptionGivenItsStoreLaterMakesItsLinesThere) {
    TimeDescription time;
    time.setStore(store);
    EXPECT_EQ(time.getStore(), store);
    RepeatField* repeat = time.createRepeat();
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(store->isInBuffer(repeat));
    EXPECT_EQ(repeat->getStore(), store);
    ZoneField* zone = time.createZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(store->isInBuffer(zone));
}

TEST_F(SdpTimeTest, CopyIntoAnotherStore) {
    std::string text = "7d 1h 0 25h";
    Parser parser = parserOf(text);
    TimeDescription time(store);
    time.createRepeat()->Parse(parser);
    time.addZone(TypedTime(1000), TypedTime(-1, TypedTime::HOURS));
    time.addZone(TypedTime(2000), TypedTime(0));
    RStoreBase* other = RStoreBase::Create(256);
    TimeDescription* copy = time.CopyTo(other);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(other->isInBuffer(copy->getRepeat(0)));
    EXPECT_TRUE(other->isInBuffer(copy->getZone(1)));
    EXPECT_EQ(builtText([&](Builder& b) { copy->Build(b); }), builtText([&](Builder& b) { time.Build(b); }));
    // Freed last, because the copy's repeat and zones lie in this store.
    other->Free();
}

}  // namespace
}}} // namespace com::qelto::sip

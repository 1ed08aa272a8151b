/*
 * Covers the three string handles: SubStr, a run given by start and length; rstring, whose text
 * can move into an arena; and string8, a view that can also own a copy. The tests centre on edges
 * such as null handles, indexes outside the text and numbers too large for their type.
 */
#include "sip/core/RStoreBase.h"
#include "sip/core/String8.h"
#include "sip/core/SubStr.h"

#include <gtest/gtest.h>

namespace com { namespace qelto { namespace sip {
namespace {

TEST(TextTest, SubStrComparesOnlyItsRun) {
    const char text[] = "abcdef";
    const SubStr abc(text, 3);
    EXPECT_TRUE(abc == "abc");
    EXPECT_FALSE(abc == "abcd");
    EXPECT_FALSE(abc == "ab");
    EXPECT_TRUE(abc.equalsIgnoreCase("ABC"));
    // A null run is not equal even to the empty string.
    EXPECT_FALSE(SubStr() == "");
    EXPECT_FALSE(abc == nullptr);
    EXPECT_EQ(abc.getEnd(), text + 3);
    EXPECT_EQ(SubStr().getEnd(), nullptr);
    // A zero inside the run never lets the comparison read past the text.
    const char withZero[] = {'a', '\0', 'b'};
    // The literal ends where the run holds a zero, but the run is 3 long, so they differ.
    EXPECT_FALSE(SubStr(withZero, 3) == "a");
}

TEST(TextTest, SubStrNumbersStopAtTheFirstCharacterThatDoesNotFit) {
    // One text is read in three ways. "fF1g" has no decimal digit in front, but as hex it is
    // 0xFF1, 4081. "-12x" gives 0 for the unsigned and hex readings, which accept no sign.
    // 4294967297 is 2^32 + 1 and wraps to 1, while its ten hex digits keep the last eight.
    struct Case {
        const char* text;
        int32_t integer;
        uint32_t unsignedValue;
        uint32_t hex;
    } cases[] = {
        {"-12x", -12, 0, 0},
        {"-", 0, 0, 0},
        {"12x", 12, 12, 0x12},
        {"fF1g", 0, 0, 4081},
        {"", 0, 0, 0},
        {"4294967297", 1, 1, 0x94967297u},  // wraps silently
    };
    for (const Case& c : cases) {
        const SubStr run(c.text);
        EXPECT_EQ(run.ToInteger(), c.integer) << c.text;
        EXPECT_EQ(run.ToUInteger(), c.unsignedValue) << c.text;
        EXPECT_EQ(run.ToHex(), c.hex) << c.text;
    }
    EXPECT_EQ(SubStr("-5000000001").ToInteger64(), -5000000001LL);
    EXPECT_DOUBLE_EQ(SubStr("-2.25").ToFloat(), -2.25);
    EXPECT_FALSE(SubStr("no").ToBool());
    EXPECT_TRUE(SubStr("1").ToBool());
    // The run ends where its length says, not at the text's end.
    EXPECT_EQ(SubStr("123456", 2).ToInteger(), 12);
}

TEST(TextTest, HandlesCopyIntoAnArena) {
    RStoreBase* store = RStoreBase::Create(64);
    ASSERT_NE(store, nullptr);
    char* copy = SubStr("hello world", 5).ToString(*store);
    EXPECT_STREQ(copy, "hello");

    rstring outside("outside");
    EXPECT_EQ(outside.CopyTo(*store), 1);
    EXPECT_TRUE(store->isInBuffer(outside.getText()));
    const char* moved = outside.getText();
    EXPECT_EQ(outside.CopyTo(*store), 1);
    EXPECT_EQ(outside.getText(), moved);  // already there: not copied again
    EXPECT_TRUE(outside == "outside");
    // Index 7 is just past "outside"; indexes beyond either end give zero.
    EXPECT_EQ(outside[7], '\0');
    EXPECT_EQ(outside[-1], '\0');
    EXPECT_TRUE(rstring("").isNull());
    store->Free();
}

TEST(TextTest, String8Views) {
    string8 none;
    string8 text("Text");
    // A null string8 equals nothing, itself included, so test for null with isNull.
    EXPECT_FALSE(none == none);
    EXPECT_TRUE(none != "x");
    EXPECT_TRUE(text.equalsIgnoreCase("tExT"));
    EXPECT_EQ(none[0], '\0');
    EXPECT_EQ(text[-1], '\0');
    EXPECT_EQ(text.length(), 4);
    char buffer[3];
    // Three bytes hold two characters and the terminating zero, and the result counts the
    // characters.
    EXPECT_EQ(text.toString(buffer, sizeof(buffer)), 2);
    EXPECT_STREQ(buffer, "Te");
    string8 owned;
    ASSERT_TRUE(owned.copy("copy"));
    EXPECT_TRUE(owned == "copy");
    owned.free();
    EXPECT_TRUE(owned.isNull());
    // The same hash as FastHash for ASCII text.
    EXPECT_EQ(string8("a").getHash(), 97u);
    EXPECT_EQ(string8("ab").getHash(), 3202u);
}

} // namespace
}}} // namespace com::qelto::sip

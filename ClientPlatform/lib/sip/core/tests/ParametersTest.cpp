/*
 * Checks the name and value list behind a URI or header: reading with a separator, changing
 * entries, copying to another arena and writing back. Parse and setParameter both offer a name to
 * MapParam first, and only what it declines enters the array. Names and values live in the store
 * passed to each call, so that store must outlast the list's use of them.
 */
#include "sip/core/Builder.h"
#include "sip/core/Parameters.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

// Takes "tag" into a member of its own, as a header class does.
class TaggedParameters : public Parameters {
public:
    using Parameters::Parameters;
    using Parameters::BuildCommaList;
    // Returning true claims the parameter and keeps it out of the array, so it is neither counted
    // nor written by Build. The value is a run with a length, hence the explicit size.
    bool MapParam(const FastHash& name, const SubStr& value) override {
        if (!name.isEqual(FastHash("tag")))
            return false;
        mTag = std::string(value.Start, static_cast<size_t>(value.Length));
        return true;
    }
    std::string mTag;
};

std::string built(const Parameters& parameters) {
    Builder builder;
    // A fixed start shows where the parameters attach, and gives an empty list a visible result.
    builder.Append("sip:h");
    parameters.Build(builder);
    return std::string(builder.ToString());
}

class ParametersTest : public ::testing::Test {
protected:
    void SetUp() override { store = RStoreBase::Create(1024); }
    void TearDown() override { store->Free(); }
    RStoreBase* store = nullptr;
};

TEST_F(ParametersTest, ParseTable) {
    // A failed parse keeps what it had read: ";a=1;" returns 0 but holds a=1. Names are folded to
    // lower case and quotes stay with the value. An equals sign with no value is an error, and a
    // line end stops the list.
    const struct {
        const char* text;
        int result;
        int32_t count;
        const char* written;
    } cases[] = {
        {";a=1;b", 1, 2, "sip:h;a=1;b"},
        {";a=1;", 0, 1, "sip:h;a=1"},
        {"a=1", 0, 0, "sip:h"},  // the leading separator is missing
        {";", 0, 0, "sip:h"},
        {"; Lr ; Q=\"x y\"\r\nNext", 1, 2, "sip:h;lr;q=\"x y\""},
        {";x=;y", 0, 0, "sip:h"},
    };
    for (const auto& c : cases) {
        Parameters parameters(4);
        Parser parser(c.text);
        EXPECT_EQ(parameters.Parse(parser, *store, ';', true), c.result) << c.text;
        EXPECT_EQ(parameters.getCount(), c.count) << c.text;
        EXPECT_EQ(built(parameters), c.written) << c.text;
    }
}

TEST_F(ParametersTest, DerivedClassesTakeTheirOwnAndRoomRunsOut) {
    LogCapture log;
    TaggedParameters parameters(2);
    Parser parser(";tag=abc;a;b;c");
    EXPECT_EQ(parameters.Parse(parser, *store, ';', true), 1);
    EXPECT_EQ(parameters.mTag, "abc");
    // Two then two more: the array grows by its maximum each time.
    EXPECT_EQ(parameters.getCount(), 3);
    // A null value does not tell a bare name from an absent one; findParameter does, by returning
    // the entry itself.
    EXPECT_EQ(parameters.getParameter("a").isNull(), true);  // present, without value
    EXPECT_NE(parameters.findParameter("c"), nullptr);

    Parameters none(0);
    Parser more(";a=1");
    // A maximum of 0 leaves nothing to grow by. The text is still read to its end and succeeds,
    // but the parameter is dropped with a log entry.
    EXPECT_EQ(none.Parse(more, *store, ';', true), 1);
    EXPECT_EQ(none.getCount(), 0);
    EXPECT_TRUE(log.hasMissing("Out of parameter space, increase parameter max count"));
}

TEST_F(ParametersTest, SetRemoveAndCopy) {
    TaggedParameters parameters(2);
    // The claimed tag does not raise the count, just as in parsing.
    EXPECT_EQ(parameters.setParameter("tag", "t1", *store), 1);
    EXPECT_EQ(parameters.getCount(), 0);
    EXPECT_EQ(parameters.setParameter("transport", "tcp", *store), 1);
    // Setting a name again replaces its value in place, so three entries remain after the four
    // calls below the tag.
    EXPECT_EQ(parameters.setParameter("transport", "udp", *store), 1);
    EXPECT_EQ(parameters.setParameter("ttl", 16, *store), 1);
    EXPECT_EQ(parameters.setParameter("lr", nullptr, *store), 1);
    EXPECT_EQ(parameters.getCount(), 3);
    EXPECT_EQ(std::string(parameters.getParameter("transport")), "udp");
    EXPECT_EQ(built(parameters), "sip:h;transport=udp;ttl=16;lr");
    // Removal closes the gap and keeps the order of the rest.
    parameters.removeParameter("ttl");
    EXPECT_EQ(built(parameters), "sip:h;transport=udp;lr");
    EXPECT_EQ(parameters.getParameter(5), nullptr);

    // The maximum may not reach beyond the array that is there.
    parameters.setMaxCount(100);
    // Two entries grown by two give an array of four, which bounds the maximum.
    EXPECT_LE(parameters.getMaxCount(), 4);

    RStoreBase* other = RStoreBase::Create(256);
    ASSERT_NE(other, nullptr);
    // The list itself now points into the other arena, which must therefore stay until the last
    // check.
    ASSERT_EQ(parameters.CopyTo(*other), 1);
    EXPECT_TRUE(other->isInBuffer(parameters.getParameter("transport").getText()));
    EXPECT_EQ(built(parameters), "sip:h;transport=udp;lr");

    Builder comma;
    EXPECT_TRUE(parameters.BuildCommaList(comma, true));
    // Each entry here is led by a comma, and lr is left out because it has no value.
    EXPECT_EQ(std::string(comma.ToString()), ",transport=udp");

    parameters.ToWire();
    parameters.FromWire();
    EXPECT_EQ(built(parameters), "sip:h;transport=udp;lr");
    other->Free();
}

} // namespace
}}} // namespace com::qelto::sip

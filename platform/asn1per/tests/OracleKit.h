#pragma once
// What the codec's tests share: the built-in schema's values and the two
// oracles (Erlang's aligned PER, tshark's H.225.0 dissectors).
#include "asn1per/Print.h"
#include "asn1per/World.h"
#include "testing/ErlangPer.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"
#include "testing/TreePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace asn1per::testkit {

inline TestPeers::CErlangPer ErlangOracle()
{
    return TestPeers::CErlangPer(TestTree::BuildPath(QELTO_ERLANG_PER));
}

inline std::vector<uint8_t> Encoded(const Value& value)
{
    World world;
    std::vector<uint8_t> out;
    EXPECT_EQ(world.Encode(value, out), 0) << world.ErrorText();
    return out;
}

// The value decoded from the octets, every octet used; an empty value on failure.
inline Value Decoded(const Value& like, const std::vector<uint8_t>& octets)
{
    World world;
    Value out;
    size_t left = octets.size();
    EXPECT_EQ(world.Decode(*like.type(), octets.data(), left, out), 0) << world.ErrorText();
    EXPECT_EQ(left, 0u);
    return out;
}

// A DialingInformation's list of two numbers: the first with `types`
// network types of three bits each, so that the second's NumericString,
// empty, ends its six-bit length at another bit of an octet for each count
// (on an octet for eight).
inline void SetDialingNumbers(Value& information, int types)
{
    Value& numbers = information.Select("differential");
    Value& first = numbers.Append();
    first.Set("networkAddress").SetText("");
    for (int i = 0; i < types; ++i)
        first.Set("networkType").Append().Select("n-isdn");
    Value& second = numbers.Append();
    second.Set("networkAddress").SetText("");
    second.Set("networkType").Append().Select("gstn");
}

} // namespace asn1per::testkit

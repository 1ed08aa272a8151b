// The bounds of a decoding: what a peer may send in one message is decoded
// however many values it makes (long lists of empty endpoints, of mode
// elements, of H.263 mode flags, deep nesting), Erlang's octets as ours;
// the values the decoder makes are charged to the budget exactly, the
// components of each element included; a list in many fragments is not
// moved at each of them.
#include "OracleKit.h"
#include "asn1per/Bits.h"
#include "asn1per/testing/SamplePdus.h"

#include "testing/heap_count/HeapCount.h"

#include <functional>

namespace asn1per {
namespace {

using testkit::Decoded;
using testkit::Encoded;

const Bounds kNoBounds{false, false, false, 0, 0};

// Fills what the value's type requires with the least it allows: mandatory
// components (additions too), a first alternative where none is chosen,
// the lower bounds of numbers and sizes.
void Minimal(Value& value)
{
    const Schema& schema = *value.schema();
    const TypeInfo& type = *value.type();
    const auto lower = [](const Bounds& b) { return b.hasLower ? b.lower : 0; };
    switch (type.kind) {
    case Kind::Integer:
        value.number = lower(type.range);
        return;
    case Kind::ObjectIdentifier:
        if (value.arcs.empty())
            value.arcs = {0, 0};
        return;
    case Kind::BitString:
        value.number = lower(type.size);
        value.octets.resize(static_cast<size_t>((value.number + 7) / 8));
        return;
    case Kind::OctetString:
        value.octets.resize(static_cast<size_t>(lower(type.size)));
        return;
    case Kind::String:
        value.text.assign(static_cast<size_t>(lower(type.size)), type.alphabet ? type.alphabet[0] : U'0');
        return;
    case Kind::Sequence:
        for (uint32_t i = 0; i < type.ComponentCount(); ++i) {
            const Component& c = schema.ComponentOf(type, i);
            if (!(c.flags & kOptional) && !value.Has(c.name))
                Minimal(value.Set(c.name));
            else if (value.Has(c.name))
                Minimal(value.Set(c.name));
        }
        return;
    case Kind::SequenceOf:
        while (value.items.size() < static_cast<size_t>(lower(type.size)))
            value.Append();
        for (Value& element : value.items)
            Minimal(element);
        return;
    case Kind::Choice:
        if (value.number < 0)
            value.Select(schema.ComponentOf(type, 0).name);
        if (!value.items.empty())
            Minimal(value.items.front());
        return;
    default:
        return;
    }
}

Value Ras(const char* body)
{
    Value message = Value::Of(BuiltInSchema(), "H323-MESSAGES", "RasMessage");
    message.Select(body);
    Minimal(message);
    return message;
}

void AddEndpoints(Value& list, int count)
{
    for (int i = 0; i < count; ++i)
        list.Append();
}

// RequestMode of `count` encryption-mode elements, 256 a mode description.
Value RequestMode(int count)
{
    Value message = Value::Of(BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL", "MultimediaSystemControlMessage");
    Value& request = message.Select("request").Select("requestMode");
    request.Set("sequenceNumber").number = 3;
    Value& modes = request.Set("requestedModes");
    for (int i = 0; i < count; ++i) {
        if (i % 256 == 0)
            modes.Append();
        modes.items.back().Append().Set("type").Select("encryptionMode").Select("h233Encryption");
    }
    return message;
}

// The terminal capability set with `combos` H.263 mode combinations of
// sixteen coupled modes each, sixteen combinations a capability, without
// the flags' extension additions (as a sender of an older version writes
// them).
Value H263Combos(int combos)
{
    Value message = samples::TerminalCapabilitySet();
    Value& entries = message.items.front().items.front().Set("capabilityTable");
    for (int done = 0, number = 3; done < combos; ++number) {
        Value& entry = entries.Append();
        entry.Set("capabilityTableEntryNumber").number = number;
        Value& h263 = entry.Set("capability").Select("receiveVideoCapability").Select("h263VideoCapability");
        Minimal(h263);
        h263.Set("qcifMPI").number = 2;
        Value& list = h263.Set("h263Options").Set("modeCombos");
        for (int i = 0; i < 16 && done < combos; ++i, ++done) {
            Value& combo = list.Append();
            combo.Set("h263VideoUncoupledModes").Set("advancedPrediction").number = 1;
            for (int j = 0; j < 16; ++j)
                combo.Set("h263VideoCoupledModes").Append().Set("pbFrames").number = j % 2;
        }
        Minimal(h263);
    }
    return message;
}

// A multiplex element nesting `levels` sub-element lists, each the deeper
// one and a channel.
Value Nested(int levels)
{
    Value element = Value::Of(BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL", "MultiplexElement");
    element.Set("type").Select("logicalChannelNumber").number = 7;
    element.Set("repeatCount").Select("untilClosingFlag");
    for (int i = 0; i < levels; ++i) {
        Value outer = Value::Of(BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL", "MultiplexElement");
        Value& list = outer.Set("type").Select("subElementList");
        list.Append() = std::move(element);
        Value& channel = list.Append();
        channel.Set("type").Select("logicalChannelNumber").number = static_cast<int64_t>(i);
        channel.Set("repeatCount").Select("finite").number = 1;
        outer.Set("repeatCount").Select("finite").number = 2;
        element = std::move(outer);
    }
    return element;
}

struct SLegitimate {
    const char* what;
    const char* erlangType;
    std::function<Value()> build;
};

const std::vector<SLegitimate>& Legitimate()
{
    static const std::vector<SLegitimate> cases = {
        {"an RRQ with 1,477 empty alternate endpoints", "RasMessage",
         [] {
             Value rrq = samples::Rrq();
             AddEndpoints(rrq.items.front().Set("alternateEndpoints"), 1477);
             return rrq;
         }},
        {"an ACF with 1,423 empty alternate endpoints", "RasMessage",
         [] {
             Value acf = Ras("admissionConfirm");
             AddEndpoints(acf.items.front().Set("alternateEndpoints"), 1423);
             return acf;
         }},
        {"an ARQ with 1,020 empty alternatives", "RasMessage",
         [] {
             Value arq = samples::Arq();
             AddEndpoints(arq.items.front().Set("destAlternatives"), 1020);
             return arq;
         }},
        {"a RequestMode of 2,094 encryption modes", "MultimediaSystemControlMessage", [] { return RequestMode(2094); }},
        {"a capability set of 175 H.263 mode combinations", "MultimediaSystemControlMessage",
         [] { return H263Combos(175); }},
        // Messages as long as a TPKT carries.
        {"an RRQ with 45,000 empty alternate endpoints", "RasMessage",
         [] {
             Value rrq = samples::Rrq();
             AddEndpoints(rrq.items.front().Set("alternateEndpoints"), 45000);
             return rrq;
         }},
        {"a capability set of 400 H.263 mode combinations", "MultimediaSystemControlMessage",
         [] { return H263Combos(400); }},
        {"a multiplex element of 22 levels", "MultiplexElement", [] { return Nested(22); }},
        {"a multiplex element at the depth bound", "MultiplexElement", [] { return Nested((kMaxDepth - 2) / 3); }},
    };
    return cases;
}

TEST(ValueBounds, WhatAPeerSendsInOneMessageIsDecodedFromErlangsOctets)
{
    TestPeers::CErlangPer erlang = testkit::ErlangOracle();
    std::string error;
    if (!erlang.Available(error))
        QELTO_PEER_MISSING() << error;
    std::vector<std::string> requests;
    std::vector<Value> built;
    std::vector<std::vector<uint8_t>> ours;
    for (const SLegitimate& c : Legitimate()) {
        built.push_back(c.build());
        ours.push_back(Encoded(built.back()));
        requests.push_back(std::string("recode ") + c.erlangType + " " + TestPeers::CErlangPer::Hex(ours.back()));
    }
    const std::vector<std::string> answers = erlang.Ask(requests, error);
    ASSERT_EQ(answers.size(), requests.size()) << error;
    for (size_t i = 0; i < answers.size(); ++i) {
        const SLegitimate& c = Legitimate()[i];
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(ours[i].size()) + " octets");
        EXPECT_LE(ours[i].size(), 65531u); // within a TPKT
        ASSERT_EQ(answers[i].rfind("ok ", 0), 0u) << answers[i].substr(0, 300);
        const std::vector<uint8_t> theirs = TestPeers::CErlangPer::Bytes(answers[i].substr(3));
        EXPECT_EQ(theirs, ours[i]) << "Erlang's octets differ from ours";
        const Value decoded = Decoded(built[i], theirs);
        EXPECT_EQ(Print(decoded), Print(built[i]));
        EXPECT_EQ(Encoded(decoded), theirs); // written again as it came
    }
}

TEST(ValueBounds, NestingBeyondTheDepthBoundIsRefused)
{
    // Chain ::= CHOICE { end NULL, deeper Chain }: a bit a level.
    const Component alternatives[] = {{"end", 1, 0}, {"deeper", 0, 0}};
    const TypeInfo types[] = {
        {"T", "Chain", Kind::Choice, StringKind::None, false, kNoBounds, kNoBounds, nullptr, 0, 2, 0, -1},
        {"T", "Nothing", Kind::Null, StringKind::None, false, kNoBounds, kNoBounds, nullptr, 0, 0, 0, -1},
    };
    const Schema schema(types, 2, alternatives);
    for (unsigned levels : {kMaxDepth, kMaxDepth + 1}) {
        SCOPED_TRACE(levels);
        std::vector<uint8_t> octets(levels / 8 + 1, 0);
        for (unsigned i = 0; i < levels; ++i)
            octets[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        World world(schema);
        Value out;
        size_t left = octets.size();
        EXPECT_EQ(world.Decode(types[0], octets.data(), left, out),
                  levels > kMaxDepth ? static_cast<int>(Status::TooDeep) : 0);
    }
    // One multiplex level more than the table's deepest: its innermost
    // channel number lies beyond the bound.
    World world;
    std::vector<uint8_t> octets;
    EXPECT_EQ(world.Encode(Nested((kMaxDepth - 2) / 3 + 1), octets), static_cast<int>(Status::TooDeep));
}

// SEQUENCE OF NULL, SEQUENCE OF SEQUENCE { a NULL, b NULL }, SEQUENCE OF
// BOOLEAN: elements of no bits and of one. SEQUENCE OF INTEGER (0..1, ...):
// elements of two bits in the root, of ten octets beyond it. SEQUENCE {
// nulls Nulls, tail Tail }, Tail ::= SEQUENCE { ..., a1 NULL, ... a16 NULL }.
const Component kPairComponents[] = {
    {"a", 2, 0},           {"b", 2, 0},           {"nulls", 0, 0},       {"tail", 9, 0},        {"a1", 2, kAddition},
    {"a2", 2, kAddition},  {"a3", 2, kAddition},  {"a4", 2, kAddition},  {"a5", 2, kAddition},  {"a6", 2, kAddition},
    {"a7", 2, kAddition},  {"a8", 2, kAddition},  {"a9", 2, kAddition},  {"a10", 2, kAddition}, {"a11", 2, kAddition},
    {"a12", 2, kAddition}, {"a13", 2, kAddition}, {"a14", 2, kAddition}, {"a15", 2, kAddition}, {"a16", 2, kAddition},
};
const TypeInfo kListTypes[] = {
    {"T", "Nulls", Kind::SequenceOf, StringKind::None, false, kNoBounds, kNoBounds, nullptr, 0, 0, 0, 2},
    {"T", "Pairs", Kind::SequenceOf, StringKind::None, false, kNoBounds, kNoBounds, nullptr, 0, 0, 0, 3},
    {"T", "Nothing", Kind::Null, StringKind::None, false, kNoBounds, kNoBounds, nullptr, 0, 0, 0, -1},
    {"T", "Pair", Kind::Sequence, StringKind::None, false, kNoBounds, kNoBounds, nullptr, 0, 2, 0, -1},
    {"T", "Flags", Kind::SequenceOf, StringKind::None, false, kNoBounds, kNoBounds, nullptr, 0, 0, 0, 5},
    {"T", "Flag", Kind::Boolean, StringKind::None, false, kNoBounds, kNoBounds, nullptr, 0, 0, 0, -1},
    {"T", "Numbers", Kind::SequenceOf, StringKind::None, false, kNoBounds, kNoBounds, nullptr, 0, 0, 0, 7},
    {"T", "Number", Kind::Integer, StringKind::None, false, {true, true, true, 0, 1}, kNoBounds, nullptr, 0, 0, 0, -1},
    {"T", "Top", Kind::Sequence, StringKind::None, false, kNoBounds, kNoBounds, nullptr, 2, 2, 0, -1},
    {"T", "Tail", Kind::Sequence, StringKind::None, true, kNoBounds, kNoBounds, nullptr, 4, 0, 16, -1},
};
const Schema kLists(kListTypes, 10, kPairComponents);

// A list's length (below 16K) and `padding` octets after it.
std::vector<uint8_t> Announced(uint64_t count, size_t padding)
{
    std::vector<uint8_t> octets = {static_cast<uint8_t>(0x80 | count >> 8), static_cast<uint8_t>(count & 0xFF)};
    octets.resize(octets.size() + padding, 0);
    return octets;
}

TEST(ValueBounds, TheBudgetChargesEveryValueMadeAndIsSpentExactly)
{
    // The budget: 4,096 values and eight an octet of the input, the
    // padding included. Two octets: 4,112 NULLs; four: 1,376 pairs of
    // three values each (the pair and its two NULLs). Seven: the two
    // components of a Top, its NULLs, and the sixteen additions its tail
    // makes for its last one (after its extension bit, their count and
    // bitmap, 8F 00 01, an open type of a NULL, 01 00): the fifteen absent
    // ones before it are made and charged too.
    const std::vector<uint8_t> tail = {0x8F, 0x00, 0x01, 0x01, 0x00};
    struct SCase {
        int type;
        uint64_t count;
        size_t padding;
        Status status;
    };
    const SCase cases[] = {
        {0, 4112, 0, Status::Ok},
        {0, 4113, 0, Status::TooManyValues},
        {0, 4120, 1, Status::Ok},
        {1, 1376, 2, Status::Ok},
        {1, 1377, 2, Status::TooManyValues},
        {8, 4134, 0, Status::Ok},
        {8, 4135, 0, Status::TooManyValues},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(kListTypes[c.type].name) + " of " + std::to_string(c.count));
        std::vector<uint8_t> octets = Announced(c.count, c.padding);
        if (c.type == 8)
            octets.insert(octets.end(), tail.begin(), tail.end());
        World world(kLists);
        Value out;
        size_t left = octets.size();
        EXPECT_EQ(world.Decode(kListTypes[c.type], octets.data(), left, out), static_cast<int>(c.status))
            << world.ErrorText();
        if (c.status == Status::Ok && c.type == 8) {
            ASSERT_EQ(out.items.size(), 2u);
            EXPECT_EQ(out.items[0].items.size(), c.count);
            EXPECT_EQ(out.items[1].items.size(), 16u);
        } else if (c.status == Status::Ok) {
            EXPECT_EQ(out.items.size(), c.count);
        }
    }
}

TEST(ValueBounds, AListInManyFragmentsIsNotMovedAtEachOne)
{
    // 512K flags in 32 fragments of 16K (C1, 2,048 octets), and the final
    // length of none: its room is made once or twice, never at each piece.
    std::vector<uint8_t> octets;
    for (int i = 0; i < 32; ++i) {
        octets.push_back(0xC1);
        octets.insert(octets.end(), 2048, 0xA5);
    }
    octets.push_back(0x00);
    World world(kLists);
    Value out;
    size_t left = octets.size();
    const size_t before = TestHeap::Allocations();
    ASSERT_EQ(world.Decode(kListTypes[4], octets.data(), left, out), 0) << world.ErrorText();
    const size_t allocations = TestHeap::Allocations() - before;
    ASSERT_EQ(out.items.size(), 32u * 16384u);
    EXPECT_EQ(out.items[2].number, 1);
    EXPECT_EQ(out.items[3].number, 0);
    EXPECT_LE(allocations, 3u);
}

TEST(ValueBounds, AListWhoseLaterElementsTakeFewerBitsGrowsByHalfAtLeast)
{
    // A fragment of 16K numbers, the first 4,096 beyond the root (ten
    // octets each), the rest in it (two bits each), then the final length
    // of none: the room foreseen from the first ones' bits falls short at
    // each step, and each step still makes half as much room again.
    std::vector<uint8_t> octets = {0xC1};
    for (int i = 0; i < 4096; ++i) {
        octets.insert(octets.end(), {0x80, 0x08});
        octets.insert(octets.end(), 8, 0x01);
    }
    octets.insert(octets.end(), 12288 / 4, 0x55); // 0 1, four an octet
    octets.push_back(0x00);
    World world(kLists);
    Value out;
    size_t left = octets.size();
    const size_t before = TestHeap::Allocations();
    ASSERT_EQ(world.Decode(kListTypes[6], octets.data(), left, out), 0) << world.ErrorText();
    const size_t allocations = TestHeap::Allocations() - before;
    ASSERT_EQ(out.items.size(), 16384u);
    EXPECT_EQ(out.items[0].number, 0x0101010101010101);
    EXPECT_EQ(out.items[4096].number, 1);
    // 4,096, then half again four times.
    EXPECT_LE(allocations, 5u);
}

} // namespace
} // namespace asn1per

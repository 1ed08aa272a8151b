// What a decoding may allocate: a list in many fragments of elements that
// take three bits each (a CHOICE of a NULL, as a Setup's security
// capabilities) grows in a bounded number of moves, and one far larger than
// any message is refused before its values fill the memory, and lists
// inside a list keep no more room than they fill; measured by the heap the
// decoding holds (the kit's counting operator new).
#include "asn1per/World.h"

#include "testing/heap_count/HeapCount.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace asn1per {
namespace {

// SEQUENCE OF Security; Security ::= CHOICE { a NULL, b NULL, c NULL, d
// NULL, ... }: an element is three bits.
const Component kAlternatives[] = {{"a", 2, 0}, {"b", 2, 0}, {"c", 2, 0}, {"d", 2, 0}};
const Bounds kOpen{false, false, false, 0, 0};
const TypeInfo kTypes[] = {
    {"T", "Capabilities", Kind::SequenceOf, StringKind::None, false, kOpen, kOpen, nullptr, 0, 0, 0, 1},
    {"T", "Security", Kind::Choice, StringKind::None, true, kOpen, kOpen, nullptr, 0, 4, 0, -1},
    {"T", "Nothing", Kind::Null, StringKind::None, false, kOpen, kOpen, nullptr, 0, 0, 0, -1},
    {"T", "Lists", Kind::SequenceOf, StringKind::None, false, kOpen, kOpen, nullptr, 0, 0, 0, 0},
};

// The list of `count` elements "b" (a multiple of eight: three octets
// each eight), in fragments of up to 64K elements and its final length.
std::vector<uint8_t> List(uint64_t count)
{
    std::vector<uint8_t> octets;
    const auto elements = [&octets](uint64_t n) {
        for (uint64_t i = 0; i < n / 8; ++i)
            octets.insert(octets.end(), {0x24, 0x92, 0x49}); // 001 001 001 ...
    };
    while (count >= 16384) {
        const uint64_t pieces = std::min<uint64_t>(4, count / 16384);
        octets.push_back(static_cast<uint8_t>(0xC0 | pieces));
        elements(pieces * 16384);
        count -= pieces * 16384;
    }
    if (count < 128)
        octets.push_back(static_cast<uint8_t>(count));
    else
        octets.insert(octets.end(), {static_cast<uint8_t>(0x80 | count >> 8), static_cast<uint8_t>(count & 0xFF)});
    elements(count);
    return octets;
}

struct SDecoded {
    int status;
    size_t elements;
    size_t peak; // the most the decoding held at once, beyond what it was given
    size_t held; // what the value holds
};

SDecoded Decode(const std::vector<uint8_t>& octets, const TypeInfo& type = kTypes[0])
{
    const Schema schema(kTypes, 4, kAlternatives);
    World world(schema);
    Value out;
    size_t left = octets.size();
    const size_t before = TestHeap::Held();
    TestHeap::ResetPeak();
    const int status = world.Decode(type, octets.data(), left, out);
    return {status, out.items.size(), TestHeap::Peak() - before, TestHeap::Held() - before};
}

TEST(DecodeMemory, AListInManyFragmentsGrowsInFewMovesAndAHugeOneIsRefused)
{
    // At the size of the largest TPKT: 174,000 elements in 65,262 octets,
    // decoded; what it holds is its values (one for each element: a NULL
    // alternative has none of its own) and the room its list grew into,
    // never the list moved at each fragment.
    const std::vector<uint8_t> tpkt = List(174000);
    const SDecoded decoded = Decode(tpkt);
    ASSERT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.elements, 174000u);
    const size_t values = 174000 * sizeof(Value);
    EXPECT_LT(decoded.peak, values * 2) << decoded.peak / 1024 << " KiB";

    // 2,790,000 elements in 1 MB: refused once its values reach what the
    // largest message may make, with far less held than the values of all
    // its elements.
    const std::vector<uint8_t> huge = List(2790000);
    const SDecoded refused = Decode(huge);
    EXPECT_EQ(refused.status, static_cast<int>(Status::TooManyValues));
    EXPECT_LT(refused.peak, 128 * huge.size()) << refused.peak / 1024 << " KiB";
}

TEST(DecodeMemory, ListsOfLongListsHoldTheirValuesNotTheRoomEachForesaw)
{
    // Twenty lists of 16K elements each in one fragment (and a final
    // length of none): each, seeing the input after it, foresees far more
    // elements than it gets.
    std::vector<uint8_t> octets = {20};
    for (int i = 0; i < 20; ++i) {
        const std::vector<uint8_t> list = List(16384);
        octets.insert(octets.end(), list.begin(), list.end());
    }
    const SDecoded decoded = Decode(octets, kTypes[3]);
    ASSERT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.elements, 20u);
    const size_t values = 20 * 16384 * sizeof(Value);
    EXPECT_LT(decoded.held, values * 3 / 2) << decoded.held / 1024 << " KiB";
}

} // namespace
} // namespace asn1per

/*
 * Looks names up in the constant token tables and checks the position at which each is found. A
 * lookup hashes the name at run time and compares it with hashes fixed at compile time. The
 * expected numbers depend on table order, so inserting or moving an entry shifts the results of
 * those behind it.
 */
#include "sip/core/TokenTables.h"

#include <gtest/gtest.h>

#include <iterator>

namespace com { namespace qelto { namespace sip {
namespace {

// The tables are constants: their hashes exist before any code runs.
static_assert(kOptionTagNames[0].getHash() == FastHash::hashOf("100rel"), "compile-time hash");
// TextTest expects the same number from string8, so a change to the hash function affects both.
static_assert(FastHash("ab").getHash() == 3202u, "the hash of ab");

int32_t find(const char* name, const FastHash* table, size_t count) {
    return FastHash(name).Match(table, static_cast<int32_t>(count));
}

TEST(TokenTablesTest, LookupsByName) {
    EXPECT_EQ(find("timer", kOptionTagNames, std::size(kOptionTagNames)), 18);
    EXPECT_EQ(find("answermode", kOptionTagNames, std::size(kOptionTagNames)), 19);
    EXPECT_EQ(find("no-queue", kRequestDispositionDirectives, std::size(kRequestDispositionDirectives)), 11);
    EXPECT_EQ(find("rtp/savpf", kMediaProtocols, std::size(kMediaProtocols)), 4);
    EXPECT_EQ(find("cpar", kSdpAttributeNames, std::size(kSdpAttributeNames)), 40);
    EXPECT_EQ(find("telephone-event", kCodecTypeNames, std::size(kCodecTypeNames)), 39);
    EXPECT_EQ(find("dvi4", kCodecTypeNames, std::size(kCodecTypeNames)), 16);  // the first of the variants
    EXPECT_EQ(find("NoAudio", kCodecTypeNames, std::size(kCodecTypeNames)), 57);
    EXPECT_EQ(find("other", kCodecTypeNames, std::size(kCodecTypeNames)), 63);
    EXPECT_EQ(find("scalable-layer-id", kCodecFormatParameterNames, std::size(kCodecFormatParameterNames)), 55);
    EXPECT_EQ(find("CDSCselect", kCapabilityParameterNames, std::size(kCapabilityParameterNames)), 3);
    // Absence is -1 because 0 is the position of a real entry, "100rel" in this table.
    EXPECT_EQ(find("unknown-tag", kOptionTagNames, std::size(kOptionTagNames)), -1);
}

} // namespace
}}} // namespace com::qelto::sip

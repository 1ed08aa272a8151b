// A short, fixed run of the SIP message fuzz target under the test build's
// sanitizers: every captured message, written seed and torture message, and
// deterministic mutations of each (bytes changed, cut, repeated, SIP tokens
// put in), each from a buffer of exactly its size. An input that breaks a
// rule fails the test with the rule and the input.
// The long run with libFuzzer is scripts/fuzz.sh <seconds> sip_message.
#include "sip/testing/fuzz/SipMessageFuzzTarget.h"
#include "sip/testing/SipFixtures.h"

#include "testing/Mutate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

constexpr int kMutationsPerSeed = 100;

const char* const kTokens[] = {"\r\n", "\r\n\r\n", "\r\n ", "\n", "\t", ":", ";", ",", "<", ">", "\"", "\\",
                               "%", "%0", "\0", "@", "[", "]", "Content-Length: 4294967296", "l: -1",
                               "v: SIP/2.0/UDP h;branch=z9hG4bK", ";tag=", "sip:", "SIP/2.0 999 ", "--"};

std::string Mutate(const std::string& text, std::mt19937& rng)
{
    return MutateText(text, rng, kTokens, 3, false);
}

// The rule `input` breaks, read from a buffer of exactly its size; null
// when it keeps every rule.
const char* BrokenRule(const std::string& input)
{
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[input.size()]);
    std::memcpy(exact.get(), input.data(), input.size());
    return SipMessageFuzz::BrokenRule(exact.get(), input.size());
}

// The input with its control bytes escaped, to show in a failure.
std::string Printable(const std::string& input)
{
    std::string text;
    for (const unsigned char c : input) {
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n\n";
        else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        } else
            text += static_cast<char>(c);
    }
    return text;
}

TEST(SipFuzzReplay, SeedsAndTheirMutationsKeepEveryRule) {
    std::vector<SipFixtureFile> seeds = ReadCapturedSipMessages();
    ASSERT_FALSE(seeds.empty());
    std::vector<SipFixtureFile> written = ReadSipFuzzSeeds();
    ASSERT_FALSE(written.empty());
    seeds.insert(seeds.end(), std::make_move_iterator(written.begin()), std::make_move_iterator(written.end()));
    if (!SipTortureDir().empty()) {
        std::vector<SipFixtureFile> torture = ReadSipFixtures(SipTortureDir(), ".dat");
        seeds.insert(seeds.end(), std::make_move_iterator(torture.begin()), std::make_move_iterator(torture.end()));
    }
    std::mt19937 rng(20261217);
    for (const SipFixtureFile& seed : seeds) {
        SCOPED_TRACE(seed.name);
        for (int i = 0; i <= kMutationsPerSeed; ++i) {
            const std::string input = i == 0 ? seed.bytes : Mutate(seed.bytes, rng);
            const char* broken = BrokenRule(input);
            EXPECT_EQ(broken, nullptr) << broken << ", input:\n" << Printable(input);
        }
    }
}

} // namespace
}}} // namespace com::qelto::sip

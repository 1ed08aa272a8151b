// A short, fixed run of the UA event payload fuzz target under the test
// build's sanitizers: every seed of its corpus, and deterministic mutations
// of each (bytes changed, cut, repeated, separators, counts and lengths put
// in). The target aborts when a rule breaks. The long run with libFuzzer is
// scripts/fuzz.sh <seconds> ua_event_payload.
#include "adaptor/signal/zhsip/fuzz/UAEventPayloadFuzzTarget.h"

#include "testing/Mutate.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPayloadMutationsPerSeed = 300;

const char* const kPayloadTokens[] = {"&",
                                      "=",
                                      "[",
                                      "]",
                                      "[7]",
                                      "[99999999999]",
                                      "[-3]",
                                      "{",
                                      "}",
                                      "{4}",
                                      "{2147483647}",
                                      "{-1}",
                                      ":",
                                      ",",
                                      ":65",
                                      ":-1",
                                      "%26",
                                      "%",
                                      "&&",
                                      "lineSetName=",
                                      "&uuiInfo=",
                                      "&contacts[",
                                      "headerParams[",
                                      "isfocus=1",
                                      "\xc3",
                                      "\xff",
                                      "\0"};

void RunPayload(const std::string& input)
{
    UAEventPayloadFuzz::RunInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(UAEventPayloadFuzzReplay, SeedsAndTheirMutationsKeepEveryRule)
{
    const char* sources = std::getenv("QELTO_TEST_SOURCE_DIR");
    ASSERT_NE(sources, nullptr);
    const std::vector<std::string> seeds = TestFiles::FileTextsIn(std::string(sources) + "/../fuzz/corpus");
    ASSERT_GE(seeds.size(), 10u);

    std::mt19937 rng(20261218);
    for (const std::string& seed : seeds) {
        RunPayload(seed);
        for (int i = 0; i < kPayloadMutationsPerSeed; ++i)
            RunPayload(MutateText(seed, rng, kPayloadTokens, 4, false));
    }
}

} // namespace

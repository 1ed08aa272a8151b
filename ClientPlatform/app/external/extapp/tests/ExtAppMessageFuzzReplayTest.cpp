// A short, fixed run of the external-application message fuzz target under
// the test build's sanitizers: every seed of fuzz/corpus/ and deterministic
// mutations of each (bytes changed, cut, repeated, envelope and member
// texts put in). The target aborts when a rule breaks. The long run with
// libFuzzer is scripts/fuzz.sh <seconds> extapp_message.
#include "external/extapp/fuzz/ExtAppMessageFuzzTarget.h"

#include "testing/LogCapture.h"
#include "testing/Mutate.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kMutationsPerSeed = 300;

const char* const kMessageTokens[] = {"{",
                                      "}",
                                      "[",
                                      "]",
                                      ":",
                                      ",",
                                      "\"",
                                      "\\u0000",
                                      "\\ud800",
                                      "\xc3",
                                      "1e999",
                                      "vnd.qelto.clientresources.",
                                      ".v1",
                                      ".v1.1",
                                      ".v1.2",
                                      "call.",
                                      "\"transactionId\": ",
                                      "\"callId\": \"",
                                      "\"muted\": \"true\"",
                                      "vnd.qelto.clientresources.Call.v1.2",
                                      "\0"};

void RunMessage(const std::string& input)
{
    ExtAppMessageFuzz::RunInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(ExtAppMessageFuzzReplay, SeedsAndTheirMutationsKeepEveryRule)
{
    LogCapture quiet;
    const char* sources = std::getenv("QELTO_TEST_SOURCE_DIR");
    ASSERT_NE(sources, nullptr);
    const std::vector<std::string> seeds = TestFiles::FileTextsIn(std::string(sources) + "/../fuzz/corpus");
    ASSERT_GE(seeds.size(), 6u);

    std::mt19937 rng(20261231);
    for (std::string seed : seeds) {
        RunMessage(seed);
        // Without its NUL the message is dropped unread.
        RunMessage(seed.substr(0, seed.size() - 1));
        for (int i = 0; i < kMutationsPerSeed; ++i) {
            std::string mutated = MutateText(seed, rng, kMessageTokens, 4, false);
            RunMessage(mutated);
            RunMessage(mutated + '\0');
        }
    }
}

} // namespace

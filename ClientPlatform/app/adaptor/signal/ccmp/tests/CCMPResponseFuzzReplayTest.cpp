// A short, fixed run of the CCMP response fuzz target under the test
// build's sanitizers: every answer of tests/responses/ (the target's seeds)
// and deterministic mutations of each (bytes changed, cut, repeated,
// prefixes, declarations and type texts put in). The target aborts when a
// rule breaks. The long run with libFuzzer is
// scripts/fuzz.sh <seconds> ccmp_response.
#include "adaptor/signal/ccmp/fuzz/CCMPResponseFuzzTarget.h"

#include "testing/Mutate.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kAnswerMutationsPerSeed = 300;

const char* const kAnswerTokens[] = {"<",
                                     ">",
                                     "/>",
                                     "\"",
                                     "'",
                                     "=",
                                     ":",
                                     "xmlns:",
                                     "=\"urn:ietf:params:xml:ns:xcon:ccmp\"",
                                     "=\"urn:ietf:params:xml:ns:conference-info\"",
                                     " xmlns:q=\"x/zqr-provision.xsd\"",
                                     "/zqr-provision/conferences.xsd",
                                     "xsi:type=",
                                     "ccmp-",
                                     "response-message-type",
                                     "ccmp-conf-response-message-type",
                                     "<ccmpResponse>",
                                     "</ccmpResponse>",
                                     "<info:entry>",
                                     "<info:uri>",
                                     "&amp;",
                                     "&#",
                                     "\xc3",
                                     "\0"};

void RunAnswer(const std::string& input)
{
    CCMPResponseFuzz::RunInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(CCMPResponseFuzzReplay, SeedsAndTheirMutationsKeepEveryRule)
{
    const char* sources = std::getenv("QELTO_TEST_SOURCE_DIR");
    ASSERT_NE(sources, nullptr);
    const std::vector<std::string> seeds = TestFiles::FileTextsIn(std::string(sources) + "/responses");
    ASSERT_GE(seeds.size(), 6u);

    std::mt19937 rng(20261230);
    for (const std::string& seed : seeds) {
        RunAnswer(seed);
        for (int i = 0; i < kAnswerMutationsPerSeed; ++i)
            RunAnswer(MutateText(seed, rng, kAnswerTokens, 4, true));
    }
}

} // namespace

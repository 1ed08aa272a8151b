// A short, fixed run of the desk phone documents' fuzz target under the test
// build's sanitizers: every seed of its corpus, and deterministic mutations of
// each (bytes changed, cut, repeated, markup tokens and odd references put
// in, letters put in capitals). The target aborts when a rule breaks. The
// long run with libFuzzer is scripts/fuzz.sh <seconds> message.
#include "message/fuzz/DocumentFuzzTarget.h"

#include "testing/Mutate.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kMutationsPerSeed = 150;

const char* const kTokens[] = {"<", ">", "</", "/>", "&", "&#0;", "&#99999999999;", "&#xD800;", "<![CDATA[",
                               "]]>", "<a>", "</a>", "\"", " ", "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
                               "<!--", "-->", "\xff\xfe", "<clientId>", "</clientId>", "-2147483649"};

std::string Mutate(const std::string& text, std::mt19937& rng)
{
    return MutateText(text, rng, kTokens, 4, true);
}

void RunInput(const std::string& input)
{
    DocumentFuzz::RunInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

TEST(DocumentFuzzReplay, SeedsAndTheirMutationsKeepEveryRule)
{
    const char* sources = std::getenv("QELTO_TEST_SOURCE_DIR");
    ASSERT_NE(sources, nullptr);
    const std::vector<std::string> seeds = TestFiles::FileTextsIn(std::string(sources) + "/../fuzz/corpus");
    ASSERT_GE(seeds.size(), 10u);

    std::mt19937 rng(20261217);
    for (const std::string& seed : seeds) {
        RunInput(seed);
        for (int i = 0; i < kMutationsPerSeed; ++i)
            RunInput(Mutate(seed, rng));
    }
}

// A short, fixed run of the desk phone documents' fuzz target under the test
// build's sanitizers: every seed of its corpus, and deterministic mutations of
// each (bytes changed, cut, repeated, markup tokens and odd references put
// in, letters put in capitals). The target aborts when a rule breaks. The
// long run with libFuzzer is scripts/fuzz.sh <seconds> message.
#include "message/fuzz/DocumentFuzzTarget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kMutationsPerSeed = 150;

const char* const kTokens[] = {"<", ">", "</", "/>", "&", "&#0;", "&#99999999999;", "&#xD800;", "<![CDATA[",
                               "]]>", "<a>", "</a>", "\"", " ", "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
                               "<!--", "-->", "\xff\xfe", "<clientId>", "</clientId>", "-2147483649"};

std::string Mutate(std::string text, std::mt19937& rng)
{
    auto at = [&](size_t size) { return size == 0 ? 0 : std::uniform_int_distribution<size_t>(0, size - 1)(rng); };
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int step = 0; step < steps; ++step) {
        const size_t pos = at(text.size() + 1);
        switch (rng() % 5) {
        case 0:
            if (!text.empty())
                text[at(text.size())] = static_cast<char>(rng());
            break;
        case 1:
            text.erase(pos, 1 + rng() % 64);
            break;
        case 2:
            text.insert(pos, text.substr(at(text.size()), 1 + rng() % 128));
            break;
        case 3:
            text.insert(pos, kTokens[rng() % std::size(kTokens)]);
            break;
        default:
            for (size_t i = pos; i < text.size() && i < pos + 40; ++i) {
                if (text[i] >= 'a' && text[i] <= 'z')
                    text[i] = static_cast<char>(text[i] - 'a' + 'A');
            }
        }
    }
    return text;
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
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(sources) / "../fuzz/corpus")) {
        std::ifstream file(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    ASSERT_GE(seeds.size(), 10u);

    std::mt19937 rng(20261217);
    for (const std::string& seed : seeds) {
        RunInput(seed);
        for (int i = 0; i < kMutationsPerSeed; ++i)
            RunInput(Mutate(seed, rng));
    }
}

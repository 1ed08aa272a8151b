// A short, fixed run of the XMPP stanza fuzz target under the test build's
// sanitizers: every seed of fuzz/corpus and deterministic mutations of each
// (bytes changed, cut, repeated, markup and namespaces put in). The target
// aborts when a rule breaks. The long run with libFuzzer is
// scripts/fuzz.sh <seconds> xmpp_stanza.
#include "adaptor/xmpp/fuzz/StanzaFuzzTarget.h"

#include "testing/Mutate.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kStanzaMutationsPerSeed = 300;

const char* const kStanzaTokens[] = {"<",
                                     ">",
                                     "</",
                                     "/>",
                                     "'",
                                     "=",
                                     "<![CDATA[",
                                     "]]>",
                                     "<!--",
                                     "-->",
                                     "<?x?>",
                                     "<!DOCTYPE x>",
                                     "&amp;",
                                     "&#",
                                     "\xc3",
                                     "\0",
                                     " xmlns='jabber:client'",
                                     " xmlns='http://jabber.org/protocol/chatstates'",
                                     " xmlns='http://www.w3.org/1999/xhtml'",
                                     " xmlns='urn:ietf:params:xml:ns:pidf'",
                                     "<body>",
                                     "<error type='wait'>",
                                     "<address type='bcc' jid='x@y/z'/>"};

TEST(StanzaFuzzReplay, SeedsAndTheirMutationsKeepEveryRule)
{
    const char* sources = std::getenv("QELTO_TEST_SOURCE_DIR");
    ASSERT_NE(sources, nullptr);
    const std::vector<std::string> seeds = TestFiles::FileTextsIn(std::string(sources) + "/../fuzz/corpus");
    ASSERT_GE(seeds.size(), 6u);

    std::mt19937 rng(20261231);
    for (const std::string& seed : seeds) {
        XmppStanzaFuzz::RunInput(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
        for (int i = 0; i < kStanzaMutationsPerSeed; ++i) {
            const std::string input = MutateText(seed, rng, kStanzaTokens, 4, true);
            XmppStanzaFuzz::RunInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        }
    }
}

} // namespace

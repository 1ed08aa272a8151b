// A short replay of the reply fuzz target under the sanitizers: every
// hand-written reply and fixed mutations of it read, and those with a
// writer write back to a stable text.
#include "testing/Mutate.h"
#include "testing/QprReplyReaders.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const char* const kReplyTokens[] = {
    "<item>",          "</item>",      "<item/>",       "&amp;",  "&#x1F600;", "&#1;", "<![CDATA[x]]>",
    "<NoOfElements/>", "<PUBPayload>", "</PUBPayload>", "qoext=", ";",         "\r\n"};

TEST(ReplyReplay, RepliesAndTheirMutationsReadAndWriteBackStably)
{
    const std::string folder = TestTree::SourcePath("ClientPlatform/app/adaptor/data/qpr/tests/replies");
    const std::vector<std::string> names = TestFiles::NamesIn(folder);
    ASSERT_EQ(names.size(), QprReplyReaders::All().size());
    std::mt19937 rng(89);
    for (const std::string& name : names) {
        const std::string reply = TestFiles::ReadFileText(folder + "/" + name);
        EXPECT_EQ(QprReplyReaders::CheckReply(reply), nullptr) << name;
        for (int i = 0; i < 200; ++i) {
            const std::string mutated = MutateText(reply, rng, kReplyTokens, 4, true);
            if (mutated.find('\0') != std::string::npos)
                continue;
            const char* failure = QprReplyReaders::CheckReply(mutated);
            ASSERT_EQ(failure, nullptr) << name << " mutation " << i << ":\n" << mutated;
        }
    }
}

} // namespace

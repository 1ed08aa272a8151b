// The messages captured from real peers (fixtures/captured, made by
// fixtures/capture.sh) through the message class: each parses as a datagram
// and as a stream segment, builds, and its built text parses again with the
// same start line, the same body and a Content-Length that counts that body.
// A session description is written in the stack's own form (no rtpmap line
// for a static payload type, the direction first in its block, the value
// attributes before the plain ones): its built body is the reviewed text of
// <name>.sdp beside the capture, and building that again changes nothing.
#include "testing/TestFiles.h"
#include "testing/pattern/TextPattern.h"
#include "sip/testing/SipFixtures.h"
#include "sip/testing/SipParseAdapter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace com { namespace qelto { namespace sip {
namespace {

std::string StartLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

std::string Body(const std::string& text)
{
    const size_t end = text.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : text.substr(end + 4);
}

// The Content-Length value of the header block, long or compact name; -1
// when there is none.
long ContentLength(const std::string& text)
{
    const std::string headers = text.substr(0, text.find("\r\n\r\n") + 2);
    const std::vector<std::string> match = TextPattern::First(
        headers, "\r\n(content-length|l)[ \t]*:[ \t]*([0-9]+)\r\n", TextPattern::Case::Ignored);
    return match.empty() ? -1 : std::strtol(match[2].c_str(), nullptr, 10);
}

// The body a capture must be built with: its <name>.sdp when there is one,
// else the captured body itself.
std::string ExpectedBody(const SipFixtureFile& message) {
    const std::filesystem::path normalised = SipTestSourceDir() / "fixtures" / "captured" / (message.name + ".sdp");
    std::error_code error;
    if (!std::filesystem::is_regular_file(normalised, error))
        return Body(message.bytes);
    return TestFiles::ReadFileText(normalised.string());
}

TEST(CapturedSipMessages, ParseAndBuildKeepingStartLineAndBody) {
    const std::vector<SipFixtureFile> captured = ReadCapturedSipMessages();
    ASSERT_FALSE(captured.empty());
    for (const SipFixtureFile& message : captured) {
        SCOPED_TRACE(message.name);
        const std::string& bytes = message.bytes;
        EXPECT_TRUE(ParseSipMessage(bytes.data(), bytes.size(), false));
        EXPECT_TRUE(ParseSipMessage(bytes.data(), bytes.size(), true));
        const std::string built = BuildSipMessage(bytes.data(), bytes.size(), false);
        ASSERT_FALSE(built.empty());
        EXPECT_TRUE(ParseSipMessage(built.data(), built.size(), false)) << built;
        EXPECT_EQ(StartLine(built), StartLine(bytes));
        const std::string body = ExpectedBody(message);
        EXPECT_EQ(Body(built), body);
        EXPECT_EQ(ContentLength(built), static_cast<long>(body.size())) << built;
        EXPECT_EQ(BuildSipMessage(built.data(), built.size(), false), built);
    }
}

} // namespace
}}} // namespace com::qelto::sip

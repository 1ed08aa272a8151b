// The independent syntax check: tshark must read the captured messages as
// clean SIP, must flag broken ones (so a clean verdict means something), and
// must find the messages that the stack builds clean.
#include "sip/tests/SipParseAdapter.h"
#include "sip/tests/SipWireCheck.h"

#include <gtest/gtest.h>

namespace com { namespace qelto { namespace sip {
namespace {

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper function it
// would leave only the helper, and the test would run on. Use it right after the check, before the
// status is compared, so that a machine without the script or its tools skips the test instead of
// failing it.
#define SKIP_WHEN_UNAVAILABLE(result)                               \
    if ((result).status == SipWireCheckResult::kUnavailable)        \
    GTEST_SKIP() << "SIP wire check unavailable: " << (result).report

TEST(SipWireCheck, CapturedMessagesAreClean) {
    const std::vector<SipFixtureFile> captured = ReadCapturedSipMessages();
    // A folder that cannot be read gives an empty list, and a check over no messages would prove
    // nothing.
    ASSERT_FALSE(captured.empty());
    const SipWireCheckResult result = CheckSipWire(captured);
    SKIP_WHEN_UNAVAILABLE(result);
    EXPECT_EQ(result.status, SipWireCheckResult::kClean) << result.report;
}

// The first message is well formed; each other one carries a fault of its own, such as a length
// that is no number, port 99999 above the limit of 65535, or a four-digit status code. The names
// matter, since the report is searched for them.
TEST(SipWireCheck, FlagsBrokenMessages) {
    const std::vector<SipFixtureFile> messages = {
        {"clean", "OPTIONS sip:127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:5062;branch=z9hG4bK1\r\n"
                  "From: <sip:a@127.0.0.1>;tag=1\r\nTo: <sip:127.0.0.1>\r\nCall-ID: 1@h\r\nCSeq: 1 OPTIONS\r\n"
                  "Content-Length: 0\r\n\r\n"},
        {"content-length", "OPTIONS sip:127.0.0.1 SIP/2.0\r\nCSeq: 1 OPTIONS\r\nContent-Length: abc\r\n\r\n"},
        {"via-port", "OPTIONS sip:127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:99999;branch=z9hG4bK1\r\n"
                     "CSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n"},
        {"status-code", "SIP/2.0 2000 OK\r\nCSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n"},
        {"no-start-line", "Via: SIP/2.0/UDP 127.0.0.1:5062\r\n\r\n"},
    };
    const SipWireCheckResult result = CheckSipWire(messages);
    SKIP_WHEN_UNAVAILABLE(result);
    EXPECT_EQ(result.status, SipWireCheckResult::kFlagged);
    EXPECT_EQ(result.report.find("clean.sip"), std::string::npos) << result.report;
    // kFlagged only says that at least one message was malformed, so each broken one must also
    // appear by name. The loop starts at 1 because entry 0 is the clean message.
    for (size_t i = 1; i < messages.size(); ++i)
        EXPECT_NE(result.report.find(messages[i].name + ".sip:"), std::string::npos) << messages[i].name;
}

TEST(SipWireCheck, BuiltMessagesAreClean) {
    if (!SipMessageClassBuilt())
        GTEST_SKIP() << kSipMessageClassMissing;
    std::vector<SipFixtureFile> built;
    for (const SipFixtureFile& message : ReadCapturedSipMessages()) {
        // An empty text stands for a failed parse as well as a failed build. The failure is
        // recorded without ending the test, so the remaining messages are still built and checked.
        std::string text = BuildSipMessage(message.bytes.data(), message.bytes.size(), false);
        if (text.empty())
            ADD_FAILURE() << message.name << " does not parse and build";
        else
            built.push_back({message.name, std::move(text)});
    }
    const SipWireCheckResult result = CheckSipWire(built);
    SKIP_WHEN_UNAVAILABLE(result);
    EXPECT_EQ(result.status, SipWireCheckResult::kClean) << result.report;
}

} // namespace
}}} // namespace com::qelto::sip

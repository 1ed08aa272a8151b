// The first call's world itself: both agents registered at kamailio answer
// a call routed through it, each sends its own tone, and the client's data
// folder names extension 1000 there; openbox manages the display.
#include "agent/main/tests/integration/ui/FirstCallPeers.h"

#include "testing/RequirePeer.h"
#include "testing/qt/WindowManager.h"

#include <gtest/gtest.h>

namespace {

using FirstCallTest::FirstCallAgent;

TEST(FirstCallPeers, TheAgentsAnswerThroughTheRegistrarEachWithItsTone)
{
    const QeltoTest::TestApplication application;
    FirstCallTest::FirstCallPeers peers;
    std::string error;
    if (!peers.Start(error))
        QELTO_PEER_MISSING() << error;
    QeltoTest::WindowManager windowManager;
    EXPECT_TRUE(windowManager.Start());
    FirstCallTest::FirstCallHome home;
    ASSERT_TRUE(home.Write(error)) << error;
    EXPECT_NE(home.ConfigurationText().find("sip:1000@127.0.0.2"), std::string::npos) << home.ConfigurationText();

    // 2001 calls 2000 at the registrar; 2000 answers by itself.
    FirstCallAgent& caller = peers.agent2001;
    FirstCallAgent& callee = peers.agent2000;
    ASSERT_TRUE(caller.Control().Command("dial", peers.Uri(callee.Extension()), FirstCallTest::kPeerMs));
    ASSERT_GT(callee.Control().AwaitEvent("CALL_ESTABLISHED", 1, FirstCallTest::kPeerMs), 0) << callee.Peer().Log();
    ASSERT_GT(caller.Control().AwaitEvent("CALL_ESTABLISHED", 1, FirstCallTest::kPeerMs), 0) << caller.Peer().Log();
    // Two seconds of audio received at 2000 (the recording grows as it
    // goes: at least 8 kHz, 16-bit).
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] {
            const auto files = callee.ReceivedFiles();
            return !files.empty() && std::filesystem::file_size(files.back()) >= 2 * 16000;
        },
        std::chrono::milliseconds(FirstCallTest::kPeerMs)));
    ASSERT_TRUE(caller.Control().Command("hangup", "", FirstCallTest::kPeerMs));
    ASSERT_GT(callee.Control().AwaitEvent("CALL_CLOSED", 1, FirstCallTest::kPeerMs), 0);
    ASSERT_GT(caller.Control().AwaitEvent("CALL_CLOSED", 1, FirstCallTest::kPeerMs), 0);

    ASSERT_EQ(callee.ReceivedFiles().size(), 1u);
    ASSERT_EQ(caller.ReceivedFiles().size(), 1u);
    EXPECT_GE(FirstCallAgent::HeardMs(callee.ReceivedFiles().front(), caller.ToneHz()), 1000);
    EXPECT_GE(FirstCallAgent::HeardMs(caller.ReceivedFiles().front(), callee.ToneHz()), 1000);
    // Neither hears its own tone back.
    EXPECT_LT(FirstCallAgent::HeardMs(callee.ReceivedFiles().front(), callee.ToneHz()), 200);
}

} // namespace

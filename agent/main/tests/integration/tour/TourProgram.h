#pragma once
// The tour's fixture: the demo's peers, the data folder the demo's script
// writes, the bus as the core uses it, and the program's own start-up in
// this process with its own event loop, which the tour runs in and quits.
// No session bus answers, so the station's password is kept in the data
// folder's file store, as the demo keeps it.
#include "agent/main/tests/integration/tour/TourPeers.h"
#include "agent/main/tests/integration/tour/TourWindows.h"

#include "testing/AppStationPassword.h"
#include "testing/BusCapture.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/qt/WindowManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TourSteps {

constexpr const char* kTourStationPassword = "tour-station-secret";

using FirstCallTest::AddSettings;

class TourProgramTest : public ::testing::Test {
protected:
    std::string Logs() const { return FirstCallTest::ClientLogs(home); }

    // The program started with the options, the tour run in its event loop
    // once the station signed in (a SIP station's signaling available), with
    // the main window in front: the program ends with 0 and its loop by the
    // tour's quit. `atStart`, when given, runs as soon as the loop runs,
    // before the station's sign-in is awaited; `coreStarted`, when given,
    // as soon as the control layer has started the core, before the
    // program goes on to the station's sign-in (the window manager's start
    // in the loop takes seconds on a loaded machine, while the sign-in
    // goes on).
    void Run(const std::vector<std::string>& options, const std::function<void(CWEQMainWindow&)>& steps,
             bool sip = true, const std::function<void()>& atStart = {},
             const std::function<void()>& coreStarted = {})
    {
        // The core's singletons outlive a run of the start-up: it runs once
        // per process (the program's CTest shards each take one test).
        static bool started = false;
        ASSERT_FALSE(started) << "the program's start-up already ran in this process";
        started = true;
        const std::function<void()> tour = [&, sip] {
            QeltoTest::WindowManager windowManager;
            ASSERT_TRUE(windowManager.Start());
            ASSERT_NE(manager, nullptr);
            if (atStart)
                ASSERT_NO_FATAL_FAILURE(atStart());
            CWEQMainWindow* window = FirstCallTest::AwaitSignedInWindow(*manager, home, bus, sip);
            ASSERT_NE(window, nullptr);
            steps(*window);
        };
        int loopResult = -1;
        const auto afterCoreStart = [&coreStarted](StartupSeams& seams) {
            if (!coreStarted)
                return;
            seams.initControlLayer = [init = seams.initControlLayer, &coreStarted](
                                         WEQAControlLayer& control, WEQAUserInterfaceController* hub) {
                const int result = init(control, hub);
                if (result == 0)
                    coreStarted();
                return result;
            };
        };
        EXPECT_EQ(FirstCallTest::RunProgramWith(options, manager, LoopRunning(tour, manager, loopResult),
                                                afterCoreStart),
                  0);
        EXPECT_EQ(loopResult, 0) << "the program did not quit by itself";
        // Every part the run reached is in the program, from start to quit.
        EXPECT_EQ(NotAvailableLines(Logs()), "");
    }

    // The lines of the log that name a part as missing from the program.
    static std::string NotAvailableLines(const std::string& log)
    {
        std::string lines;
        for (size_t at = log.find("Not available in this build"); at != std::string::npos;
             at = log.find("Not available in this build", at + 1)) {
            const size_t start = log.rfind('\n', at);
            const size_t from = start == std::string::npos ? 0 : start + 1;
            const size_t end = log.find('\n', at);
            lines += log.substr(from, end == std::string::npos ? end : end - from) + "\n";
        }
        return lines;
    }

    // The demo's peers (the program `demoPeers`) with its second party
    // (2001), its SIP port in `port`, and the data folder for them with the
    // station's password, the media on an RTP range of its own (narrow, for
    // a capture's filter).
    void StartDemoWithSecondParty(const char* demoPeers, int rtpPortLow, int rtpPortRange)
    {
        std::string error;
        if (!peers.Start(demoPeers, {peers.Folder(), "--second-party"}, error))
            QELTO_PEER_MISSING() << error;
        port = peers.Values("sip").empty() ? std::string() : peers.Values("sip").front();
        ASSERT_FALSE(port.empty()) << peers.Printed();
        ASSERT_TRUE(home.Write(error)) << error;
        ASSERT_TRUE(AddSettings(home.Path() + "/config.xml", {{"RtpPortLow", std::to_string(rtpPortLow)},
                                                              {"RtpPortRange", std::to_string(rtpPortRange)}}));
        ASSERT_TRUE(AppTestKit::StoreStationPassword(home.Path(), kTourStationPassword));
    }

    ScopedEnv noSessionBus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qelto-tour-bus"};
    ScopedEnv noWavAudio{"QELTO_AGENT_WAV_AUDIO", nullptr};
    // The embedded browser's engine cannot run its sandbox as root, and
    // there is no GPU.
    ScopedEnv webEngine{"QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu"};
    CTourPeers peers;
    FirstCallTest::FirstCallHome home;
    TestBus::BusCapture bus;
    UIManager* manager = nullptr;
    // The demo's SIP port.
    std::string port;
};

} // namespace TourSteps

#pragma once
// A RAS client made and initialised for one test case, against a test
// gatekeeper running a scenario file, with the bus's events and the log
// kept; terminated at the end.
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/ras/RASEvent.h"
#include "manager/h323/ras/tests/RASTestStation.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/PduDissector.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/GatekeeperRas.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace RASTest {

constexpr const wchar_t* kPassword = L"Pa55word";
constexpr const char* kClearPassword = "Pa55word";

class CRASStation {
public:
    // With the station's configuration record, when given, which outlives
    // the station.
    explicit CRASStation(bool keyExchange = false, const H323::CH323Config* config = nullptr)
        : gatekeeper(kClearPassword)
    {
        host.encryption = keyExchange;
        host.ListGatekeeper(gatekeeper.Port());
        ras = H323::CRASControl::GetInstance();
        initialised = ras->Initialize(&observer, &host, config);
    }
    ~CRASStation() { ras->terminate(); }
    CRASStation(const CRASStation&) = delete;
    CRASStation& operator=(const CRASStation&) = delete;

    // Starts the gatekeeper on the scenario and the registration; false
    // when the scenario does not read.
    bool Register(const std::string& scenario, std::map<std::string, std::string> variables = {},
                  int stepWaitMs = 15000)
    {
        variables.emplace("extension", "1000");
        variables.emplace("gkid", "1,2");
        std::string error;
        auto steps = TestH323::LoadGatekeeperScript(
            TestTree::SourcePath("testing/h323/scenarios/" + scenario + ".steps"), variables, error);
        if (steps.empty()) {
            ADD_FAILURE() << error;
            return false;
        }
        return Run(std::move(steps), stepWaitMs);
    }
    bool Run(std::vector<TestH323::SGatekeeperStep> steps, int stepWaitMs = 15000)
    {
        gatekeeper.Run(std::move(steps), stepWaitMs);
        com::qelto::sip::ZHSyncLockGuard lock(host.SignalLock());
        ras->startRegistration(L"1000", ScrambledPassword(kPassword), CTestRASHost::Gatekeeper(gatekeeper.Port()));
        return true;
    }

    bool WaitState(int state)
    {
        return TestThreads::WaitUntil([&] { return ras->getState() == state; });
    }
    // The RAS event of the kind posted, or -1 when none came.
    int WaitEvent(int kind)
    {
        int code = -1;
        TestThreads::WaitUntil([&] {
            for (const auto& event : bus.Of<Msg::CH323RASEvent>())
                if (event->rasKind == kind) {
                    code = event->code;
                    return true;
                }
            return false;
        });
        return code;
    }
    // The gatekeeper ran every step without a complaint.
    void ExpectScriptPassed()
    {
        ASSERT_TRUE(gatekeeper.WaitDone(30000));
        for (const std::string& failure : gatekeeper.Failures())
            ADD_FAILURE() << failure;
    }

    // Every datagram both ways as tshark reads it, after checking that each
    // is a sound RasMessage: a line of the fields each. False (noted)
    // without tshark.
    bool Dissected(const std::vector<std::string>& fields, std::vector<std::string>& lines) const
    {
        std::string why;
        if (!TestPeers::CPduDissector::Available(why)) {
            GTEST_LOG_(INFO) << why;
            return false;
        }
        TestPeers::CPduDissector dissector("h225.ras", gatekeeper.Datagrams());
        EXPECT_EQ(dissector.Problems(), "");
        lines = dissector.Fields(fields);
        return true;
    }

    LogCapture log;
    TestBus::BusCapture bus;
    TestH323::CGatekeeperRas gatekeeper;
    CTestRASHost host;
    CTestRASObserver observer;
    H323::CRASControl* ras = nullptr;
    bool initialised = false;
};

} // namespace RASTest

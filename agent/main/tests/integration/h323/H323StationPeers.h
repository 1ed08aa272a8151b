#pragma once
// The H.323 station's peers for the program's end-to-end tests: the test
// gatekeeper's RAS side serving station 1000 of a data folder the demo's
// script wrote, its call-signalling side with the scripted call server,
// and the station's password in the folder's credential store; their
// objections and tshark's reading of the RAS datagrams.
#include "testing/AppStationPassword.h"
#include "testing/PduDissector.h"
#include "testing/h323/GatekeeperService.h"
#include "testing/h323call/SocketCallServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

namespace H323StationTest {

constexpr const char* kStationPassword = "Stat10nPass";
constexpr int kStationWaitMs = 60000;

class H323StationPeers {
public:
    // The password stored in the data folder, the call server and the
    // gatekeeper started; a fatal failure (or a skip) when one cannot be.
    void StartPeers(const std::string& home, bool keyExchange)
    {
        ASSERT_TRUE(AppTestKit::StoreStationPassword(home, kStationPassword));
        // The registration sets the call-signalling channel up to the
        // server before it counts as done.
        ASSERT_TRUE(callServer.Listen());
        TestH323::SGatekeeperServiceOptions options;
        options.callSignalPort = callServer.Port();
        // In key-exchange mode it takes the registration's session.
        options.callSignalling = &callServer.Gatekeeper();
        options.password = kStationPassword;
        options.keyExchange = keyExchange;
        gatekeeper = std::make_unique<TestH323::CGatekeeperService>(options);
        std::string error;
        if (!gatekeeper->Start(error) && geteuid() != 0)
            GTEST_SKIP() << error << ": needs the program's own network namespace";
        ASSERT_TRUE(error.empty()) << error;
    }

    // The gatekeeper's and the call server's objections, one a line.
    std::string Failures()
    {
        std::string text;
        for (const std::string& failure : gatekeeper->Failures())
            text += "gatekeeper: " + failure + "\n";
        for (const std::string& failure : callServer.Script().Failures())
            text += "call server: " + failure + "\n";
        return text;
    }
    // tshark's objections to the RAS datagrams of the run ("" when each
    // reads as a RAS message without a malformed mark).
    std::string RasDissectionProblems() const
    {
        const auto datagrams = gatekeeper->Datagrams();
        TestPeers::CPduDissector dissector("h225.ras", datagrams);
        std::string problems = dissector.Problems();
        if (dissector.Fields({"h225.RasMessage"}).size() != datagrams.size())
            problems += "not every datagram read as RAS\n" + dissector.Verbose();
        return problems;
    }

    h323call::CSocketCallServer callServer;
    std::unique_ptr<TestH323::CGatekeeperService> gatekeeper;
};

} // namespace H323StationTest

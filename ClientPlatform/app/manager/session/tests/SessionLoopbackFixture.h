#pragma once
// The station end to end on loopback (see SessionLoopbackStation.h) as the
// GoogleTest fixture of the session manager's loopback tests: each test
// opens it, and a failing one shows the session manager's last log lines.
#include "manager/session/tests/SessionLoopbackStation.h"

#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

class SessionLoopbackFixture : public ::testing::Test, public CSessionLoopbackStation {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(Open(error)) << error;
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cout << "--- the session manager's last log lines ---\n" << SessionLogTail();
        Close();
    }

    static void SetAutoAnswerMode(int mode) { ASSERT_TRUE(CSessionLoopbackStation::SetAutoAnswerMode(mode)); }

    void StartAlice(int32_t transport = kLoopUdp)
    {
        std::string error;
        ASSERT_TRUE(CSessionLoopbackStation::StartAlice(error, transport)) << error;
    }

    template <class Request>
    void Send(Request request)
    {
        ASSERT_TRUE(CSessionLoopbackStation::Send(request));
    }

    int32_t CallCarol()
    {
        const int32_t call = CSessionLoopbackStation::CallCarol();
        EXPECT_NE(-1, call) << PeerLogs();
        return call;
    }

    // A second call, to dave, created from the bus while the call to carol
    // is up (it is held for it); its connection id once dave answered, or
    // -1.
    int32_t CallDave()
    {
        Msg::CCreateSessionRequest create;
        create.remoteAddress = L"dave";
        Send(create);
        const auto established = Await<Msg::CEstablishedEvent>(2);
        EXPECT_NE(nullptr, established) << PeerLogs();
        return established ? established->connectionId : -1;
    }
};

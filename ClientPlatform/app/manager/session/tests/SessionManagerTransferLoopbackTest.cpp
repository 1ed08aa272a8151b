// Transfers end to end on loopback (see SessionLoopbackFixture.h): alice's
// call with baresip as carol is transferred to a second baresip, dave,
// unattended (to his address) or attended (to alice's call with him); and an
// attended transfer whose target never answers times out.
#include "manager/session/tests/SessionLoopbackFixture.h"

#include "testing/RequirePeer.h"
#include "testing/SipCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The transfer answers' status codes: done, failed to time.
constexpr uint32_t kTransferDone = 0;
constexpr uint32_t kTransferTimedOut = 6;
// The product's fixed wait for an attended transfer to complete, and the
// bound put on waiting for it (generous: a slow, sanitised build).
constexpr std::chrono::milliseconds kTransferTimeOut{8000};
constexpr std::chrono::milliseconds kTransferTimeOutBound{20000};
// The bus counts its timers down in passes of 100 ms: one fires up to a
// pass before its time.
constexpr std::chrono::milliseconds kBusTimerPass{100};
// How long a second report of an end is waited for.
constexpr std::chrono::milliseconds kTransferSettle{1000};

class SessionManagerTransferLoopback : public SessionLoopbackFixture {
protected:
    // dave's address, with kamailio's port: carol calls it herself.
    std::string DaveAddress() const { return "sip:dave@127.0.0.1:" + std::to_string(m_kamailio.Port()); }

    void Transfer(int32_t call, const std::string& target, int32_t targetCall)
    {
        Msg::CTransferSessionRequest transfer;
        transfer.connectionId = call;
        if (!target.empty())
            transfer.transferTarget.Set(Utils::NarrowToWide(target.c_str()));
        transfer.transferTargetConnectionId.Set(targetCall);
        Send(transfer);
    }

    // The REFERs carol got, from a capture of her port.
    std::vector<std::string> RefersToCarol(TestPeers::CSipCapture& capture)
    {
        capture.Stop();
        std::vector<std::string> refers;
        for (const auto& message : capture.Messages())
            if (message.destinationPort == m_carol.Port() && message.text.rfind("REFER ", 0) == 0)
                refers.push_back(message.text);
        return refers;
    }

    // The ended events of the call so far.
    size_t EndedCount(int32_t call) const
    {
        size_t count = 0;
        for (const auto& ended : Taken<Msg::CSessionEndedEvent>())
            count += ended->connectionId == call ? 1 : 0;
        return count;
    }
};

// An unattended transfer of the answered call to dave's address: the call
// is held first, then carol gets the REFER, calls dave, and reports his
// answer by NOTIFY; the transfer is answered done and the call ends here.
TEST_F(SessionManagerTransferLoopback, UnattendedTransferToASecondPartyCompletes)
{
    std::string error;
    TestPeers::CSipCapture capture;
    if (!StartPeersCapturingCarol(capture, error) || !StartDave(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    const int32_t call = CallCarol();
    ASSERT_GT(call, 0);

    Transfer(call, DaveAddress(), -1);
    const auto answer = Await<Msg::CTransferSessionResponse>();
    ASSERT_NE(nullptr, answer) << PeerLogs();
    EXPECT_EQ(kTransferDone, answer->statusCode);
    EXPECT_EQ(call, answer->connectionId);
    EXPECT_TRUE(answer->displayTransferStatus);
    EXPECT_NE(nullptr, Await<Msg::CHeldEvent>()) << "held before the REFER";
    EXPECT_TRUE(DaveLogged("Call established")) << PeerLogs();
    ASSERT_TRUE(AwaitNoCalls()) << PeerLogs();
    EXPECT_EQ(1u, EndedCount(call));

    const auto refers = RefersToCarol(capture);
    ASSERT_EQ(1u, refers.size()) << capture.Problems();
    EXPECT_NE(std::string::npos, refers[0].find("Refer-To: <" + DaveAddress())) << refers[0];
    EXPECT_EQ(std::string::npos, refers[0].find("Replaces")) << refers[0];
}

// An attended transfer: alice calls carol, then dave (carol is held for
// it), and transfers carol to her call with dave. carol gets a REFER whose
// target replaces alice's dialog with dave, calls dave and reports his
// answer; the transfer is answered done and the call with carol ends here.
TEST_F(SessionManagerTransferLoopback, AttendedTransferToTheConsultationCallCompletes)
{
    std::string error;
    TestPeers::CSipCapture capture;
    if (!StartPeersCapturingCarol(capture, error) || !StartDave(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    const int32_t call = CallCarol();
    ASSERT_GT(call, 0);
    const int32_t consultation = CallDave();
    ASSERT_GT(consultation, 0);
    ASSERT_NE(nullptr, Await<Msg::CHeldEvent>()) << "carol held for the call to dave";

    Transfer(call, "", consultation);
    const auto answer = Await<Msg::CTransferSessionResponse>();
    ASSERT_NE(nullptr, answer) << PeerLogs();
    EXPECT_EQ(kTransferDone, answer->statusCode);
    EXPECT_EQ(call, answer->connectionId);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return EndedCount(call) == 1; }, kLoopLimit)) << PeerLogs();

    const auto refers = RefersToCarol(capture);
    ASSERT_EQ(1u, refers.size()) << capture.Problems();
    EXPECT_NE(std::string::npos, refers[0].find("Refer-To: <sip:dave@")) << refers[0];
    EXPECT_NE(std::string::npos, refers[0].find("Replaces=")) << refers[0];
}

// An attended transfer whose target never answers: dave answers alice's
// call by hand, then lets carol's call ring. After the fixed time-out the
// transfer is answered timed out, the consultation call is ended and the
// call with carol stays, held.
TEST_F(SessionManagerTransferLoopback, AttendedTransferTheTargetNeverAnswersTimesOut)
{
    std::string error;
    if (!StartPeers(error) || !StartDave(error, false))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    const int32_t call = CallCarol();
    ASSERT_GT(call, 0);
    Msg::CCreateSessionRequest create;
    create.remoteAddress = L"dave";
    Send(create);
    ASSERT_TRUE(DaveLogged("Incoming call from")) << PeerLogs();
    ASSERT_TRUE(m_dave.Accept());
    const auto established = Await<Msg::CEstablishedEvent>(2);
    ASSERT_NE(nullptr, established) << PeerLogs();
    const int32_t consultation = established->connectionId;

    const auto start = std::chrono::steady_clock::now();
    Transfer(call, "", consultation);
    const auto answer = Await<Msg::CTransferSessionResponse>(1, kTransferTimeOutBound);
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_NE(nullptr, answer) << PeerLogs();
    EXPECT_EQ(kTransferTimedOut, answer->statusCode);
    EXPECT_EQ(call, answer->connectionId);
    EXPECT_GE(waited, kTransferTimeOut - kBusTimerPass);
    // The consultation call is reported ended once, on its idle line
    // appearance; the call with carol is not.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return EndedCount(consultation) == 1; }, kLoopLimit));
    EXPECT_FALSE(TestThreads::WaitUntil([&] { return EndedCount(consultation) > 1; }, kTransferSettle));
    for (const auto& ended : Taken<Msg::CSessionEndedEvent>())
        if (ended->connectionId == consultation) {
            ASSERT_TRUE(ended->lineAppearance.IsSet());
            EXPECT_EQ(kLoopIdle, ended->lineAppearance.Get().state);
        }
    EXPECT_EQ(0u, EndedCount(call));
    m_master.Run([&](CSignalingManager&) {
        EXPECT_EQ(1u, m_sessionList.GetCallSessionCount());
        return 0;
    });
}

} // namespace

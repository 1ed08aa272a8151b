// Against a real registrar: a line's REGISTER is challenged by kamailio, the
// 401 comes back through the started line manager to the line set, which
// sends the REGISTER again with credentials in a new transaction; the
// registrar's final answer reaches the REGISTER's response handler.
#include "sipua/linemgr/tests/LineManagerTesting.h"
#include "sipua/linemgr/tests/UserAgentLoopback.h"

#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/PeerProcess.h"
#include "testing/RequirePeer.h"
#include "testing/WaitUntil.h"
#include "sipua/events/TokenScope.h"
#include "sipua/msg/CSipMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace ZHSIP {
namespace {

constexpr char kKamailioAgent[] = "sip:agent@127.0.0.1";

// Notes the status of the REGISTER's final response; every other handler
// is the line set's own.
class CRegisteringLineSet : public testing::CObservedLineSet {
public:
    using CObservedLineSet::CObservedLineSet;

    void RegisterResponse(CSipMessage*, int32_t, int32_t code, const char*) override { registerStatus = code; }

    std::atomic<int32_t> registerStatus{0};
};

// Sends the line set's first REGISTER to the registrar on a new line.
uint32_t SendRegister(CLineSet& lineSet, int registrarPort, int localPort, int32_t& lineId)
{
    if (lineSet.Reserve(&lineId, nullptr, nullptr) != kSuccessCode)
        return kGeneralFailureCode;
    SessionCtxt* line = lineSet.FindLine(lineId);
    const std::string registrar = "sip:127.0.0.1:" + std::to_string(registrarPort);
    line->mRemoteHost.Assign("127.0.0.1");
    line->mRemotePort = registrarPort;
    line->mRemoteContact.Assign(registrar.c_str());
    line->mCallID.Assign("kamailio-challenge-1");
    line->mLocalTag.Assign("reg-1");
    line->mLocalCSeq = 1;
    line->mLineState = LINESTATE_REGISTRATIONPENDING;

    CSipMessage* request = CSipMessage::NewSipMessage();
    CStr branch;
    if (request->CreateRequest("REGISTER", registrar.c_str(), line->mCallID.GetText(), kKamailioAgent, kKamailioAgent,
                               "127.0.0.1", localPort, kTransportUdp, 1, nullptr) != 1 ||
        !lineSet.GenerateBranch(branch, 1, CLineSet::BranchSuffix("REGISTER"))) {
        CSipMessage::DeleteSipMessage(request);
        return kGeneralFailureCode;
    }
    request->SetFromTag("reg-1");
    request->SetViaParam(0, "branch", branch.GetText());
    if (lineSet.SendRequest(line, request, 1) != 0) {
        CSipMessage::DeleteSipMessage(request);
        return kGeneralFailureCode;
    }
    return kSuccessCode;
}

TEST(LineManagerChallengeKamailioTest, ChallengedRegisterIsAnsweredAndTheFinalResponseReachesItsHandler)
{
    const struct {
        const char* name;
        bool qopAuth;
        const char* login; // null: the anonymous line set
        const char* password;
        int32_t status;
        int answers; // 0 none, 1 answered, 2 answered and the answer refused
    } rows[] = {
        {"qop auth", true, "agent", "agent-Pw-42", 200, 1},
        {"without qop", false, "agent", "agent-Pw-42", 200, 1},
        // The second 401 is not answered: the REGISTER's handler gets it.
        {"wrong password", true, "agent", "not-the-Pw", 401, 2},
        // The first 401 goes to the REGISTER's handler.
        {"anonymous", true, nullptr, "agent-Pw-42", 401, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestPeers::CKamailioPeer kamailio;
        kamailio.AddSubscriber("agent", "agent-Pw-42");
        if (row.qopAuth)
            kamailio.ChallengeWithQopAuth();
        std::string error;
        if (!kamailio.Start(error))
            QELTO_PEER_MISSING() << error;

        LogCapture log;
        int32_t lineId = -1;
        testing::SRunningLineManager running;
        CLineManager& manager = running.manager;
        CRegisteringLineSet* lineSet = nullptr;
        manager.SetLineSetFactory([&lineSet](int32_t index) { return lineSet = new CRegisteringLineSet(index); });
        const int localPort = TestPeers::FreeUdpTcpPort();
        ASSERT_EQ(manager.InitializeLineManager(nullptr, 1, "127.0.0.1", localPort, nullptr, 0, 0), kSuccessCode);
        ASSERT_EQ(
            manager.InitializeLineSet("127.0.0.1", kKamailioAgent, kTransportUdp, "agent", 10203, 0, 0, 0, localPort),
            kSuccessCode);
        ASSERT_EQ(manager.SetLoginInfo(kKamailioAgent, row.login,
                                       UALoopback::CUserAgentRun::Scrambled(row.password).c_str(), 0, nullptr),
                  kSuccessCode);
        {
            // Sent under the token, as the line manager runs a line operation.
            CTokenScope token(manager, true);
            ASSERT_TRUE(token.Held());
            ASSERT_EQ(SendRegister(*manager.FindLineSet(kKamailioAgent, 0), kamailio.Port(), localPort, lineId),
                      kSuccessCode);
        }
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return lineSet->registerStatus.load() != 0; })) << kamailio.Log();
        EXPECT_EQ(lineSet->registerStatus.load(), row.status) << kamailio.Log();
        const std::string line = "for lineID <" + std::to_string(lineId) + "> - ";
        EXPECT_EQ(log.Contains("CLineSet::ProcessChallenge: " + line + "sending authorization data"), row.answers > 0);
        EXPECT_EQ(log.Contains("UA: CLineSet::ProcessChallenge: " + line + "authorization failed"), row.answers == 2);
        EXPECT_EQ(manager.Shutdown(0), kSuccessCode);
    }
}

} // namespace
} // namespace ZHSIP

// Line manager with its own SIP server against kamailio as the registrar:
// a registration through the registration line set of an index is
// challenged, answered with the user's credentials and accepted; its
// removal likewise.
#include "sipua/linemgr/tests/LineManagerTesting.h"

#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "testing/KamailioPeer.h"
#include "testing/PeerProcess.h"
#include "testing/RequirePeer.h"
#include "testing/WaitUntil.h"
#include "sipua/lineset/LineRequests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZHSIP {
namespace {

// Notes the status of every final REGISTER response that reaches the
// handler; the challenges are the line set's own business.
class CRegistrarLineSet : public testing::CObservedLineSet {
public:
    using CObservedLineSet::CObservedLineSet;

    void RegisterResponse(CSipMessage*, int32_t, int32_t code, const char*) override { codes.push_back(code); }

    std::vector<int32_t> codes; // written and read under the processing token
};

std::vector<int32_t> RegisterAnswers(CLineManager& manager, const CRegistrarLineSet& lineSet)
{
    std::vector<int32_t> codes;
    if (IsFailure(manager.StartProcessing(true)))
        return codes;
    codes = lineSet.codes;
    manager.EndProcessing();
    return codes;
}

TEST(LineManagerRegistrarTest, ChallengedRegistrationAndItsRemovalAreAccepted)
{
    TestPeers::CKamailioPeer kamailio;
    kamailio.AddSubscriber("alice", "alice-Pw-9");
    kamailio.ChallengeWithQopAuth();
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;

    testing::SRunningLineManager running;
    CLineManager& manager = running.manager;
    CRegistrarLineSet* lineSet = nullptr;
    manager.SetLineSetFactory([&lineSet](int32_t index) { return lineSet = new CRegistrarLineSet(index); });
    const int port = TestPeers::FreeUdpTcpPort();
    ASSERT_EQ(manager.InitializeLineManager(nullptr, 1, "127.0.0.1", port, nullptr, 0, 0), kSuccessCode);
    ASSERT_EQ(manager.InitializeRegLineSet("127.0.0.1", 10203, 0, 0, 0, port), kSuccessCode);
    ASSERT_NE(lineSet, nullptr);

    Utils::CStringW password(Utils::MultiByteToWideString("alice-Pw-9"));
    Utils::ScrambleText(password);
    const std::string scrambled = Utils::WideToNarrow(password).GetString();
    const std::string proxy = "127.0.0.1:" + std::to_string(kamailio.Port());
    sLMRegAttributes binding{"sip:alice@127.0.0.1", port, nullptr, 60};
    auto registerUser = [&] {
        return manager.RegisterUser("sip:alice@127.0.0.1", "alice", scrambled.c_str(), proxy.c_str(), kTransportUdp,
                                    &binding, nullptr, 0, 0, 0, nullptr);
    };
    ASSERT_EQ(registerUser(), kSuccessCode);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return RegisterAnswers(manager, *lineSet).size() == 1; }))
        << kamailio.Log();

    binding.expires = 0;
    ASSERT_EQ(registerUser(), kSuccessCode);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return RegisterAnswers(manager, *lineSet).size() == 2; }))
        << kamailio.Log();
    EXPECT_EQ(RegisterAnswers(manager, *lineSet), (std::vector<int32_t>{200, 200})) << kamailio.Log();
    EXPECT_EQ(manager.Shutdown(0), kSuccessCode);
}

} // namespace
} // namespace ZHSIP

// Line manager with its own SIP server against kamailio as the registrar:
// a registration and its removal, sent by the registration line set, are
// answered 200 and reach the line set's response handler.
#include "sipua/linemgr/tests/LineManagerDispatchTesting.h"

#include "core/testing/KamailioPeer.h"
#include "core/testing/PeerProcess.h"
#include "core/testing/RequirePeer.h"
#include "core/testing/WaitUntil.h"
#include "sipua/lineset/LineRequests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using testing::CDispatchedLineSet;
using testing::SDispatchBench;

// The status codes of the REGISTER responses the line set was handed, read
// under the processing token the dispatch holds while it records them.
std::vector<int32_t> RegisterAnswers(CLineManager& manager, CDispatchedLineSet& lineSet)
{
    std::vector<int32_t> codes;
    if (IsFailure(manager.StartProcessing(true)))
        return codes;
    for (const CDispatchedLineSet::SCall& call : lineSet.calls) {
        if (call.handler == "RegisterResponse")
            codes.push_back(call.status);
    }
    manager.EndProcessing();
    return codes;
}

TEST(LineManagerRegistrarTest, RegistrationAndItsRemovalAreAccepted)
{
    TestPeers::CKamailioPeer kamailio;
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;

    SDispatchBench bench;
    CLineManager& manager = bench.Manager();
    const int port = TestPeers::FreeUdpTcpPort();
    ASSERT_EQ(manager.InitializeLineManager(nullptr, 1, "127.0.0.1", port, nullptr, 0, 0), kSuccessCode);
    ASSERT_EQ(manager.InitializeRegLineSet("127.0.0.1", 10203, 0, 0, 0, port), kSuccessCode);
    CDispatchedLineSet& lineSet = *bench.lineSets.back();

    const std::string proxy = "127.0.0.1:" + std::to_string(kamailio.Port());
    sLMRegAttributes binding{"sip:alice@127.0.0.1", port, nullptr, 60};
    ASSERT_EQ(manager.RegisterUser("sip:alice@127.0.0.1", "alice", nullptr, proxy.c_str(), kTransportUdp, &binding,
                                   nullptr, 0, 0, 0, nullptr),
              kSuccessCode);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return RegisterAnswers(manager, lineSet).size() == 1; }))
        << kamailio.Log();

    binding.expires = 0;
    ASSERT_EQ(manager.RegisterUser("sip:alice@127.0.0.1", "alice", nullptr, proxy.c_str(), kTransportUdp, &binding,
                                   nullptr, 0, 0, 0, nullptr),
              kSuccessCode);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return RegisterAnswers(manager, lineSet).size() == 2; }))
        << kamailio.Log();
    EXPECT_EQ(RegisterAnswers(manager, lineSet), (std::vector<int32_t>{200, 200})) << kamailio.Log();
    EXPECT_EQ(manager.Shutdown(0), kSuccessCode);
}

} // namespace
} // namespace ZHSIP

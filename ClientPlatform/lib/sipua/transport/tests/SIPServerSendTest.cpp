// The send paths: refusals before anything reaches the stack or a socket,
// and a message sent through the stack with timer values of its own.
#include "TransportTesting.h"

#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/lineset/UATransport.h"

#include "sip/txn/TransactionContext.h"

#include <memory>

namespace {

using namespace TransportTesting;
using ZHSIP::CLineSet;
using ZHSIP::CSipMessage;

using SIPServerSendTest = CTransportTest;

ZHSIP::SessionCtxt* AddLine(CLineSet& lineSet, int32_t lineId, int32_t state)
{
    auto* line = new ZHSIP::SessionCtxt(&lineSet);
    line->mLineID = lineId;
    line->mLineState = state;
    lineSet.AddLine(line);
    return line;
}

// True when a datagram is waiting on the socket within 200 ms.
bool DatagramWaiting(CPeerSocket& socket)
{
    pollfd wait{socket.Handle(), POLLIN, 0};
    return ::poll(&wait, 1, 200) == 1;
}

TEST_F(SIPServerSendTest, SendToNetworkRefusesBadLinesAndAddresses)
{
    CPeerSocket peer;
    const int peerPort = peer.BindLoopback(SOCK_DGRAM);
    CLineSet known(1);
    CLineSet unknown(2);
    m_lines.AddValidLineSet(&known);
    AddLine(known, 5, ZHSIP::LINESTATE_CONNECTED);
    AddLine(known, 6, ZHSIP::LINESTATE_TERMINATED);
    const std::string longHost(ZHSIP::kRemoteAddressSize, '1');

    const struct {
        const char* name;
        CLineSet* lineSet;
        int32_t lineId;
        std::string host;
        int32_t expected;
    } cases[] = {
        {"terminated line", &known, 6, "127.0.0.1", 2},
        {"line set the line manager does not know", &unknown, 5, "127.0.0.1", 2},
        {"no such line", &known, 9, "127.0.0.1", 2},
        {"host name", &known, 5, "pbx.test", 2},
        {"host of 32 characters", nullptr, -1, longHost, 2},
        {"live line", &known, 5, "127.0.0.1", 1},
        {"without a line", nullptr, -1, "127.0.0.1", 1},
    };
    for (const auto& c : cases) {
        ZHSIP::sSipTransportInfo address = Address("", peerPort, 1);
        // Filled without a terminator when the host takes every byte.
        memcpy(address.mRemoteAddress, c.host.c_str(), std::min(c.host.size() + 1, sizeof address.mRemoteAddress));
        EXPECT_EQ(m_server->SendToNetwork("BYE", 3, address, c.lineSet, c.lineId), c.expected) << c.name;
        if (c.expected == 1) {
            EXPECT_EQ(peer.ReceiveWithin(), "BYE") << c.name;
        } else {
            EXPECT_FALSE(DatagramWaiting(peer)) << c.name;
        }
    }
}

TEST_F(SIPServerSendTest, SendMessageRefusesBadDestinationsBeforeTheStack)
{
    const struct {
        const char* host;
        int32_t port;
        int32_t transport;
    } cases[] = {
        {"", 5060, ZHSIP::kTransportUdp},
        {"   ", 5060, ZHSIP::kTransportUdp},
        {nullptr, 5060, ZHSIP::kTransportUdp},
        {"127.0.0.1", 0, ZHSIP::kTransportUdp},
        {"127.0.0.1", 5060, 999},
    };
    for (const auto& c : cases) {
        CSipMessage* message = CSipMessage::NewSipMessage();
        auto context = std::make_unique<ZHSIP::UATransport>();
        EXPECT_EQ(m_server->SendMessage(message, std::move(context), c.host, c.port, c.transport, 0), -1)
            << (c.host ? c.host : "(null)") << ":" << c.port << " " << c.transport;
        // No transaction was made for it.
        EXPECT_EQ(message->GetTransaction(), nullptr);
        CSipMessage::DeleteSipMessage(message);
    }
}

TEST_F(SIPServerSendTest, SentRequestCarriesTheTimerValuesOfItsLineSet)
{
    StartOnFreePort();
    CPeerSocket peer;
    const int peerPort = peer.BindLoopback(SOCK_DGRAM);
    CLineSet lineSet(1);
    lineSet.mFastResponseTime = 7;
    lineSet.mRegistrationValue = 60;
    const com::qelto::sip::TransactionTimers defaults;

    const struct {
        const char* method;
        int32_t timerB;
        int32_t timerF;
    } cases[] = {
        {"INVITE", 7000, defaults.TimerF},
        {"REGISTER", defaults.TimerB, 60000},
        {"OPTIONS", defaults.TimerB, defaults.TimerF},
    };
    for (const auto& c : cases) {
        CSipMessage* message = CSipMessage::NewSipMessage();
        ASSERT_EQ(message->CreateRequest(c.method, "sip:b@127.0.0.1", c.method, "sip:a@127.0.0.1", "sip:b@127.0.0.1",
                                         "127.0.0.1", m_server->GetSipPort(), ZHSIP::kTransportUdp, 1, nullptr),
                  1);
        auto context = std::make_unique<ZHSIP::UATransport>();
        context->lineSet = &lineSet;
        context->method.Assign(c.method);
        EXPECT_EQ(m_server->SendMessage(message, std::move(context), "127.0.0.1", peerPort, ZHSIP::kTransportUdp, 0), 0)
            << c.method;
        EXPECT_EQ(peer.ReceiveWithin().rfind(c.method, 0), 0u) << c.method;
        ASSERT_NE(message->GetTransaction(), nullptr);
        const com::qelto::sip::TransactionTimers& timers = message->GetTransaction()->getTransactionTimers();
        EXPECT_EQ(timers.TimerB, c.timerB) << c.method;
        EXPECT_EQ(timers.TimerF, c.timerF) << c.method;
        CSipMessage::DeleteSipMessage(message);
    }
}

} // namespace

namespace {

using namespace TransportTesting;

using SIPServerSendRecordTest = CTransportTest;

// The address sanitizer tells a record freed twice or never.
TEST_F(SIPServerSendRecordTest, ReplacedRecordIsFreedUnlessItsTimeOutIsBeingHandled)
{
    for (const bool inUse : {false, true}) {
        ZHSIP::CSipMessage* message = ZHSIP::CSipMessage::NewSipMessage();
        auto txn = std::make_shared<com::qelto::sip::TransactionContext>();
        message->SetTransaction(txn);
        auto* old = new ZHSIP::UATransport;
        txn->setApplicationData(old);
        if (inUse)
            m_server->SetTransportInUse(old);
        auto context = std::make_unique<ZHSIP::UATransport>();
        ZHSIP::UATransport* replacement = context.get();
        // Not started: the stack refuses, after the record was replaced.
        EXPECT_EQ(m_server->SendMessage(message, std::move(context), "127.0.0.1", 5060, ZHSIP::kTransportUdp, 0), -2);
        EXPECT_EQ(txn->getApplicationData(), replacement);
        delete replacement;
        txn->setApplicationData(nullptr);
        if (inUse) {
            m_server->SetTransportInUse(nullptr);
            delete old;
        }
        ZHSIP::CSipMessage::DeleteSipMessage(message);
    }
}

} // namespace

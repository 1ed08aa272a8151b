// The receivers: datagrams and stream bytes handed up with their sender,
// and connections released when their peer closes them.
#include "TransportTesting.h"

#include "sipua/transport/ConnectionRecord.h"
#include "sipua/transport/UAReceiver.h"

#include <algorithm>

namespace {

using namespace TransportTesting;

using SIPServerReceiveTest = CTransportTest;

int LocalPort(int handle)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

bool Contains(const std::vector<ConnectionId>& ids, ConnectionId id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST_F(SIPServerReceiveTest, DatagramsFromAnySenderAreHandedUp)
{
    const int port = StartOnFreePort();
    CPeerSocket sender(::socket(AF_INET, SOCK_DGRAM, 0));
    const sockaddr_in address = Loopback(port);
    const auto sendTo = [&](const std::string& bytes) {
        return ::sendto(sender.Handle(), bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                        sizeof address) == static_cast<ssize_t>(bytes.size());
    };
    ASSERT_TRUE(sendTo("OPTIONS sip:a@b SIP/2.0\r\n\r\n"));
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return m_lines.Inputs().size() == 1; }));
    const SInput input = m_lines.Inputs().front();
    EXPECT_EQ(input.bytes, "OPTIONS sip:a@b SIP/2.0\r\n\r\n");
    EXPECT_EQ(input.host, "127.0.0.1");
    EXPECT_EQ(input.port, LocalPort(sender.Handle()));
    EXPECT_EQ(input.transport, ZHSIP::kTransportUdp);
    EXPECT_EQ(input.connection, nullptr);
    EXPECT_EQ(input.id, ZHSIP::CUAReceiver::kUdpSocketConnection);

    // An empty datagram does not end the receiver.
    ASSERT_TRUE(sendTo(""));
    ASSERT_TRUE(SendDatagram(port, "next"));
    EXPECT_TRUE(TestThreads::WaitUntil([this] { return m_lines.Inputs().size() == 2; }));
    EXPECT_EQ(m_lines.Received(), "OPTIONS sip:a@b SIP/2.0\r\n\r\nnext");
}

TEST_F(SIPServerReceiveTest, InboundConnectionIsHandedUpAndReleasedWhenThePeerCloses)
{
    const int port = StartOnFreePort();
    CPeerSocket client;
    ASSERT_TRUE(client.Connect(port));
    ASSERT_EQ(::send(client.Handle(), "REGISTER", 8, 0), 8);
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return m_lines.Received() == "REGISTER"; }));
    const SInput input = m_lines.Inputs().front();
    EXPECT_EQ(input.host, "127.0.0.1");
    EXPECT_EQ(input.port, LocalPort(client.Handle()));
    EXPECT_EQ(input.transport, ZHSIP::kTransportTcp);
    ASSERT_NE(input.connection, nullptr);
    EXPECT_NE(input.id, ZHSIP::CUAReceiver::kUdpSocketConnection);

    client.Close();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Contains(m_lines.Closed(), input.id); }));
    // The record is gone: closing it finds nothing to close.
    m_server->CloseConnection(input.connection);
    EXPECT_EQ(m_lines.Closed().size(), 1u);
}

TEST_F(SIPServerReceiveTest, OutboundConnectionClosedByThePeerReconnectsOnTheNextSend)
{
    StartOnFreePort();
    CPeerSocket peer;
    const int peerPort = peer.BindLoopback(SOCK_STREAM);
    void* context = m_server->OpenConnection("127.0.0.1", peerPort, ZHSIP::kTransportTcp, 3);
    ASSERT_NE(context, nullptr);
    const ConnectionId id = static_cast<ZHSIP::SConnectionRecord*>(context)->id;
    {
        CPeerSocket first(peer.AcceptWithin());
        ASSERT_GE(first.Handle(), 0);
    }
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Contains(m_lines.Closed(), id); }));

    const ZHSIP::sSipTransportInfo address = Address("127.0.0.1", peerPort, 2, context);
    EXPECT_EQ(m_server->SendTCPMessage("INVITE", 6, address), 1);
    CPeerSocket second(peer.AcceptWithin());
    ASSERT_GE(second.Handle(), 0);
    EXPECT_EQ(second.ReceiveWithin(), "INVITE");
    // The new socket has a receiver for the same record.
    ASSERT_EQ(::send(second.Handle(), "SIP/2.0 100", 11, 0), 11);
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return m_lines.Received() == "SIP/2.0 100"; }));
    EXPECT_EQ(m_lines.Inputs().front().connection, context);
    EXPECT_EQ(m_lines.Inputs().front().id, id);

    m_server->CloseConnection(context);
    EXPECT_EQ(m_lines.Closed(), (std::vector<ConnectionId>{id, id}));
    EXPECT_EQ(second.ReceiveWithin(), "");
}

} // namespace

#pragma once
// CGatekeeperChannel: a test's call-signalling channel connected to the
// test gatekeeper's call-signalling side, which answers the Setup; the
// channel host gives the station values and observes, the H.245 side is
// the test's. The H.323 timers go to a listener of the bus while it lives.
#include "testing/WaitUntil.h"
#include "testing/h323/ChannelHost.h"
#include "testing/h323/GatekeeperCallSignalling.h"

#include "manager/h323/H323Timer.h"
#include "manager/h323/callsignal/H225Q931CallControl.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"

namespace h323call {

class CGatekeeperChannel {
public:
    CGatekeeperChannel()
    {
        GetMessageManager()->AddMessageListener(&m_timers);
        H323::CH323Timer::Instance().SetDestinationListenerId(m_timers.GetListenerId());
    }
    ~CGatekeeperChannel()
    {
        channel.terminate();
        GetMessageManager()->UnregisterListener(m_timers.GetListenerId());
    }
    CGatekeeperChannel(const CGatekeeperChannel&) = delete;
    CGatekeeperChannel& operator=(const CGatekeeperChannel&) = delete;

    // Waits until the call is active; false when a step fails.
    bool Connect(H323::IH245Link& h245)
    {
        if (!gatekeeper.Listen() || !channel.initialize(&host, &h245, &host, &host))
            return false;
        gatekeeper.AnswerSetup();
        channel.getCallSigPort();
        channel.setServerAddress(L"127.0.0.1", gatekeeper.Port());
        return channel.establishSignalingChannel() && TestThreads::WaitUntil([this] {
                   return channel.getCallState() == H323::CH225Q931CallControl::kU10Active;
               });
    }

    TestPeers::CGatekeeperCallSignalling gatekeeper;
    CChannelHost host;
    H323::CH225Q931CallControl channel;

private:
    bustest::CRecordingListener m_timers;
};

} // namespace h323call

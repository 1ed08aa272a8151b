#pragma once
// CStationChannelLink: the station's side of the real call-signalling
// channel in the call-control tests, where the registration controller
// that joins them is not there. It is the DLTX processor's transport (the
// framed uplink goes to the channel, which sends each message in an
// Information message), the channel's DLTX receiver (each downlink buffer
// parsed under the station's state lock, on the channel's thread) and the
// call control's view of the channel's state; the channel's other
// neighbours are the kit's channel host.
#include "testing/WaitUntil.h"
#include "testing/h323/ChannelHost.h"

#include "core/base/ZHSyncLock.h"
#include "manager/h323/H323Timer.h"
#include "manager/h323/calls/CallEvents.h"
#include "manager/h323/callsignal/H225Q931CallControl.h"
#include "manager/h323/station/DLTXMsgProcessor.h"
#include "manager/message/BaseMessageListener.h"
#include "manager/message/CoreMsgManager.h"

#include <atomic>

namespace h323call {

class CStationChannelLink : public CChannelHost,
                            public H323Control::IDLTXTransport,
                            public H323Control::ICallChannelState {
public:
    CStationChannelLink(com::qelto::sip::ZHSyncLock& stateLock, H323Control::CDLTXMsgProcessor& processor)
        : m_stateLock(stateLock), m_processor(processor)
    {
    }
    ~CStationChannelLink() override { Close(); }
    CStationChannelLink(const CStationChannelLink&) = delete;
    CStationChannelLink& operator=(const CStationChannelLink&) = delete;

    // Connects to the call server at the loopback port, in the security
    // session when one is given, and waits until the channel is connected
    // (the H.323 timers go to a listener of the bus).
    bool Open(uint16_t serverPort, H323::ICryptoSession* session = nullptr)
    {
        GetMessageManager()->AddMessageListener(&m_timers);
        m_listening = true;
        H323::CH323Timer::Instance().SetDestinationListenerId(m_timers.GetListenerId());
        if (!m_channel.initialize(this, this, this, this) || m_channel.getCallSigPort() == 0)
            return false;
        m_channel.setServerAddress(L"127.0.0.1", serverPort);
        if (session != nullptr)
            m_channel.setSecuritySession(session);
        return m_channel.establishSignalingChannel() &&
               TestThreads::WaitUntil([this] { return GetCallSignallingState() == kChannelConnected; });
    }
    void Close()
    {
        m_channel.terminate();
        if (m_listening.exchange(false)) {
            H323::CH323Timer::Instance().SetDestinationListenerId(-1);
            GetMessageManager()->UnregisterListener(m_timers.GetListenerId());
        }
    }

    // The channel's DLTX receiver.
    void DLTXReceived(const unsigned char* bytes, int length) override
    {
        ZH_LOCK_SCOPE(m_stateLock);
        m_processor.ParseMsg(bytes, length);
    }
    // The processor's transport.
    void sendDLTXMessages(const uint8_t* bytes, int length) override
    {
        m_channel.sendDLTXMessages(bytes, static_cast<size_t>(length));
    }

    // The call control's view of the channel.
    using CChannelHost::IsTTSMode;
    bool HasTTSSocket() const override { return false; }
    bool IsTTSMode() const override { return false; }
    int GetCallSignallingState() const override { return m_channel.getCallState(); }
    void SetLastCallWasConference() override {}
    void InitiateARQRequest() override { ++m_admissions; }
    int Admissions() const { return m_admissions; }

private:
    // Takes the H.323 timers' posts (the channel runs their expiries).
    class CTimerPosts : public CBaseMessageListener {
    public:
        void Post(const Msg::MessagePtr&) override {}
    };

    com::qelto::sip::ZHSyncLock& m_stateLock;
    H323Control::CDLTXMsgProcessor& m_processor;
    CTimerPosts m_timers;
    std::atomic<bool> m_listening{false};
    mutable H323::CH225Q931CallControl m_channel;
    std::atomic<int> m_admissions{0};
};

} // namespace h323call

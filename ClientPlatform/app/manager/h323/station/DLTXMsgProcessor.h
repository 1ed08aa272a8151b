#pragma once
// CDLTXMsgProcessor: between the call-signalling channel and the call
// controller of the H.323 station. Downlink, ParseMsg splits each DLTX
// buffer of the call server's INFO messages into station messages, decodes
// them (keeping the display, DLTXDisplay.h) and hands each to the receiver,
// then deletes it. Uplink, queued messages are framed with a TPKT header
// by the sender thread "tDLTXSendDLTXMsg" and handed to the transport.
//
// Locks: downlink parsing runs on the channel's thread under the station's
// state lock; the sender takes the state lock, then the queue lock, for
// each batch. Bytes past a frame or a message are never read.
#include "manager/h323/station/DLTXDisplay.h"
#include "manager/h323/station/DLTXMessage.h"

#include "core/base/Thread.h"
#include "core/base/ZHSyncLock.h"

#include <cstdint>
#include <memory>

namespace H323Control {

// Carries framed uplink bytes to the call server (the registration
// controller's INFO messages).
class IDLTXTransport {
public:
    virtual ~IDLTXTransport() = default;
    virtual void sendDLTXMessages(const uint8_t* bytes, int length) = 0;
};

// Takes each decoded downlink message (the call controller); the message is
// deleted when the call returns.
class IDLTXMsgReceiver {
public:
    virtual ~IDLTXMsgReceiver() = default;
    virtual void ProcessDLTXMsgReceived(CDLTXMessage& message) = 0;
};

class CDLTXMsgProcessor {
public:
    static constexpr int kSenderPriority = 210;
    static constexpr uint32_t kStopWaitMs = 5000;
    static constexpr int kFrameBufferSize = 500;
    static constexpr uint8_t kStationMessages = 0x11;
    static constexpr const wchar_t* kRegistryPath = L"Software\\Qelto\\Qelto Vyrn Communicator\\Settings";

    // stateLock: the H.323 station's state lock, which outlives the processor.
    explicit CDLTXMsgProcessor(com::qelto::sip::ZHSyncLock& stateLock);
    ~CDLTXMsgProcessor();
    CDLTXMsgProcessor(const CDLTXMsgProcessor&) = delete;
    CDLTXMsgProcessor& operator=(const CDLTXMsgProcessor&) = delete;

    // Starts the sender and reads the display font ("JapaneseFont" in the
    // registry); false without transport or receiver or when the thread
    // does not start.
    bool Initialize(IDLTXTransport* transport, IDLTXMsgReceiver* receiver);
    // Ends the sender; messages still queued stay unsent.
    void Stop();
    bool QueueDLTXMsg(std::unique_ptr<CDLTXMessage> message);

    // One downlink buffer: true when every message in it was read.
    bool ParseMsg(const uint8_t* bytes, int length);

    CDLTXDisplay& Display() { return m_display; }

private:
    struct SSender;
    static int RunSender(const std::shared_ptr<SSender>& sender);

    // The message at bytes, with last the offset of the frame's last byte
    // from it: the bytes it takes, or -1.
    int ProcessDownlink(const uint8_t* bytes, int last);
    int ProcessTransparentDownlink(const uint8_t* bytes, int last);
    int ProcessCallLogEntry(const uint8_t* bytes, int last);
    int ProcessButtonLabel(const uint8_t* bytes, int header, int length);
    int ProcessAlternateButtonLabel(const uint8_t* bytes, int header, int length);
    void DeliverDownlink(CDLTXMessage& message);
    // Delivers a new message without fields; 1 (its byte).
    template <typename Message>
    int DeliverNew();

    const std::shared_ptr<SSender> m_sender;
    Utils::CThread m_thread;
    IDLTXMsgReceiver* m_receiver = nullptr;
    bool m_started = false;
    CDLTXDisplay m_display;
};

} // namespace H323Control

/*
 * Runs the uplink side: it queues messages, frames them and passes them to the transport on a
 * thread of its own. QueueDLTXMsg appends under the queue lock and sets the wake event; RunSender
 * then takes the state lock and lets SendQueued empty the queue. The queue, locks and stop flag
 * live in SSender, which the processor and its thread own jointly. Messages queued before
 * Initialize wait until the thread runs.
 */
#include "manager/h323/station/DLTXMsgProcessor.h"

#include "core/base/Event.h"
#include "core/base/Format.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/RegistryKey.h"
#include "core/base/SharedThreadState.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace H323Control {

namespace {

constexpr int kSenderCategory = Utils::LOG_CAT_SIGNAL;

// "%02x " per byte, a line break after every 20 and an empty line at the end.
Utils::CStringW HexLines(const uint8_t* bytes, int count)
{
    Utils::CStringW text = L"SendDLTXMessage: send buffer:\n";
    for (int i = 0; i < count; ++i) {
        text += Utils::FormatW(L"%02x ", bytes[i]);
        if ((i + 1) % 20 == 0)
            text += L"\n";
    }
    text += L"\n\n";
    return text;
}

} // namespace

// The sender's state, shared with its thread so that a thread that does not
// end in time never touches a destroyed processor.
struct CDLTXMsgProcessor::SSender {
    explicit SSender(com::qelto::sip::ZHSyncLock& lock) : stateLock(lock) {}

    com::qelto::sip::ZHSyncLock& stateLock;
    // Guards stop alone, so Stop can raise the flag without waiting for a batch in progress.
    std::mutex runLock;
    bool stop = false;
    Utils::CEvent wake;
    // Held for a whole batch, transport calls included; other threads that queue a message wait
    // that long.
    com::qelto::sip::ZHSyncLock queueLock;
    std::deque<std::unique_ptr<CDLTXMessage>> queue;
    IDLTXTransport* transport = nullptr;

    bool StopRequested()
    {
        std::lock_guard<std::mutex> guard(runLock);
        return stop;
    }

    // State lock held: frames and sends every queued message.
    void SendQueued()
    {
        ZH_LOCK_SCOPE(queueLock);
        while (!queue.empty()) {
            std::unique_ptr<CDLTXMessage> message = std::move(queue.front());
            queue.pop_front();
            uint8_t frame[kFrameBufferSize] = {};
            // Encoded behind four bytes left free for the header, whose length byte is known only
            // afterwards.
            const int n = message->Encode(frame + 4, kFrameBufferSize - 4);
            frame[0] = 0x03;
            frame[1] = 0x00;
            frame[2] = 0x00;
            // The length counts the header too: a five-byte message gives 03 00 00 09. The high
            // length byte stays 0, so a frame must not exceed 255 bytes.
            frame[3] = static_cast<uint8_t>(n + 4);
            // A message that failed to encode, or that finds no transport, has already left the
            // queue and is dropped.
            if (n >= 0 && transport != nullptr) {
                Utils::Log()->LogDebug(kSenderCategory, L"%s", HexLines(frame, n + 4).GetString());
                transport->sendDLTXMessages(frame, n + 4);
            }
        }
    }
};

CDLTXMsgProcessor::CDLTXMsgProcessor(com::qelto::sip::ZHSyncLock& stateLock)
    : m_sender(std::make_shared<SSender>(stateLock))
{
}

CDLTXMsgProcessor::~CDLTXMsgProcessor()
{
    Stop();
}

bool CDLTXMsgProcessor::Initialize(IDLTXTransport* transport, IDLTXMsgReceiver* receiver)
{
    // Stored before the thread starts, since the sender reads the transport.
    m_sender->transport = transport;
    m_receiver = receiver;
    if (transport == nullptr || receiver == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_sender->runLock);
        // An earlier Stop leaves the flag set, which would end a new thread at once.
        m_sender->stop = false;
    }
    if (Utils::StartWithSharedState<SSender, &CDLTXMsgProcessor::RunSender>(m_thread, L"tDLTXSendDLTXMsg", m_sender,
                                                                            kSenderPriority, 0) != 0) {
        Utils::Log()->LogError(kSenderCategory, L"CDLTXMsgProcessor: could not start SendDLTXMsg thread!\n");
        return false;
    }
    m_display.SetJapaneseFont(CRegistryKey::ReadDword(HKEY_LOCAL_MACHINE, kRegistryPath, L"JapaneseFont", 0) != 0);
    // Set only after a successful start, so Stop does not try to end a thread that never ran.
    m_started = true;
    return true;
}

void CDLTXMsgProcessor::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_sender->runLock);
        // Raised before the wake, so that the thread finds it set when it next tests the flag.
        m_sender->stop = true;
    }
    if (m_started) {
        m_sender->wake.Set();
        m_thread.End(kStopWaitMs);
    }
    m_started = false;
}

// The message must not be null, since the sender calls Encode on it unchecked. The result is
// always true and says nothing about sending.
bool CDLTXMsgProcessor::QueueDLTXMsg(std::unique_ptr<CDLTXMessage> message)
{
    {
        ZH_LOCK_SCOPE(m_sender->queueLock);
        m_sender->queue.push_back(std::move(message));
    }
    m_sender->wake.Set();
    return true;
}

int CDLTXMsgProcessor::RunSender(const std::shared_ptr<SSender>& sender)
{
    // Woken by each queued message and by the stop: no time-out, so an idle
    // station does not wake this thread.
    while (!sender->StopRequested()) {
        if (sender->wake.Wait(0) != Utils::CEvent::WAIT_SIGNALLED)
            continue;
        // Reset before the queue is emptied: a message added meanwhile sets the event again and is
        // not left waiting.
        sender->wake.Reset();
        ZH_LOCK_SCOPE(sender->stateLock);
        sender->SendQueued();
    }
    return 0;
}

} // namespace H323Control

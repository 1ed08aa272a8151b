#include "manager/signal/SipTraceFragments.h"

#include "core/base/HostAddress.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/signal/SipTraceFile.h"
#include "manager/signal/SipTraceMask.h"
#include "manager/signal/SipTraceText.h"

#include <vector>

namespace {

constexpr const wchar_t* kReceivedEntry = L"RECEIVED from %ls Length= %d\n{\n%s}\n\n";
constexpr const wchar_t* kSentEntry = L"SENT to %ls Length= %d\n{\n%s}\n\n";

// Lock held: whether entries are written now.
bool TraceWritable()
{
    return CSipTraceFile::GetFileAdaptor() != nullptr && Utils::Log()->GetLogLevel() >= Utils::LOG_DEBUG;
}

Utils::CStringW PeerText(const char* host, uint16_t port)
{
    return Utils::CHostAddress(Utils::NarrowToWide(host), port).ToString();
}

// Lock held: one entry, the message masked, its length counted before.
void WriteEntry(const wchar_t* format, const Utils::CStringW& peer, const Utils::CStringA& message)
{
    const Utils::CStringA masked = SipTrace::MaskSecrets(message);
    Utils::Log()->LogToAdaptor(Utils::LOG_CAT_SIGNAL, CSipTraceFile::GetFileAdaptor(), format, peer.GetString(),
                               message.GetLength(),
                               Utils::MultiByteToWideString(masked.GetString(), masked.GetLength()).GetString());
}

} // namespace

CSipTraceFragments::~CSipTraceFragments()
{
    ZH_LOCK_SCOPE(CSipTraceFile::GetLock());
    m_pending.clear();
}

void CSipTraceFragments::OnRawSipMessageReceived(const char* text, int32_t /*length*/, const char* peerHost,
                                                 uint16_t peerPort)
{
    ZH_LOCK_SCOPE(CSipTraceFile::GetLock());
    if (!TraceWritable() || !text)
        return;
    const Utils::CStringW peer = PeerText(peerHost, peerPort);
    const std::vector<Utils::CStringA> pieces = SipTrace::SplitMessages(Utils::CStringA(text));
    if (pieces.empty())
        return;

    if (SPending* entry = FindPending(peer)) {
        // The first piece completes what the peer sent before.
        const Utils::CStringA merged = entry->text + pieces.front();
        RemovePending(entry);
        for (const Utils::CStringA& piece : SipTrace::SplitMessages(merged)) {
            if (!SipTrace::IsCompleteMessage(piece)) {
                AddPending(peer, piece);
                break;
            }
            WriteEntry(kReceivedEntry, peer, piece);
        }
    } else if (SipTrace::IsCompleteMessage(pieces.front())) {
        WriteEntry(kReceivedEntry, peer, pieces.front());
    } else {
        // Whatever else this read holds is not written.
        AddPending(peer, pieces.front());
        return;
    }

    if (pieces.size() < 2)
        return;
    // Pieces between two start lines are whole messages.
    for (size_t i = 1; i + 1 < pieces.size(); ++i)
        WriteEntry(kReceivedEntry, peer, pieces[i]);
    if (SipTrace::IsCompleteMessage(pieces.back()))
        WriteEntry(kReceivedEntry, peer, pieces.back());
    else
        AddPending(peer, pieces.back());
}

void CSipTraceFragments::OnRawSipMessageSent(const char* bytes, int32_t length, const char* peerHost, uint16_t peerPort)
{
    ZH_LOCK_SCOPE(CSipTraceFile::GetLock());
    if (!TraceWritable() || !bytes || length < 0)
        return;
    WriteEntry(kSentEntry, PeerText(peerHost, peerPort), Utils::CStringA(bytes, length));
}

size_t CSipTraceFragments::GetPendingCount() const
{
    ZH_LOCK_SCOPE(CSipTraceFile::GetLock());
    return m_pending.size();
}

CSipTraceFragments::SPending* CSipTraceFragments::FindPending(const Utils::CStringW& peer)
{
    for (SPending& entry : m_pending)
        if (entry.peer == peer)
            return &entry;
    return nullptr;
}

void CSipTraceFragments::AddPending(const Utils::CStringW& peer, const Utils::CStringA& text)
{
    if (static_cast<size_t>(text.GetLength()) > kMaxPendingBytes) {
        WriteEntry(kReceivedEntry, peer, text);
        return;
    }
    if (m_pending.size() >= kMaxPendingPeers) {
        WriteEntry(kReceivedEntry, m_pending.front().peer, m_pending.front().text);
        m_pending.pop_front();
    }
    m_pending.push_back(SPending{peer, text});
}

void CSipTraceFragments::RemovePending(const SPending* entry)
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (&*it == entry) {
            m_pending.erase(it);
            return;
        }
    }
}

// Network input: per-connection framing of received bytes.
#include "sipua/linemgr/NetworkInputManager.h"

#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <utility>

namespace ZHSIP {

namespace {

Utils::CLogger& InputLog()
{
    return *Utils::CLogger::GetInstance();
}

// The bytes a peer may send between messages on a stream as a keep-alive
// (a CR LF CR LF ping, a CR LF pong).
bool IsKeepAliveByte(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

CNetworkInputManager::CNetworkInputManager(ISipMessageDecoder& decoder, int32_t maxMessageSize)
    : m_decoder(decoder), m_maxMessageSize(maxMessageSize)
{
}

CNetworkInputManager::~CNetworkInputManager()
{
    InputLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CNetworkInputManager::Shutdown().\n");
    DeletePending();
}

uint32_t CNetworkInputManager::Init()
{
    InputLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CNetworkInputManager::Init().\n");
    return kSuccessCode;
}

uint32_t CNetworkInputManager::Shutdown()
{
    InputLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CNetworkInputManager::Shutdown().\n");
    DeletePending();
    return kSuccessCode;
}

uint32_t CNetworkInputManager::InputNetworkBuffer(const char* bytes, int32_t length, const sSipTransportInfo& source,
                                                  ConnectionId connection)
{
    const uint32_t token = StartProcessing(true);
    if (IsFailure(token))
        return token;
    const int32_t used = ProcessInput(bytes, length, source, connection);
    const bool outOfStep = used != 1 && m_outOfStep.count(connection) != 0;
    EndProcessing();
    if (used == 1)
        return kSuccessCode;
    return outOfStep ? kStreamInputRefused : kParseFailure;
}

uint32_t CNetworkInputManager::ConnectionClosed(ConnectionId connection)
{
    const uint32_t token = StartProcessing(true);
    if (IsFailure(token))
        return token;
    const auto entry = m_pending.find(connection);
    if (entry != m_pending.end()) {
        InputLog().LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CNetworkInputManager::ConnectionClosed(): dropped an incomplete message\n");
        m_pending.erase(entry);
    }
    m_outOfStep.erase(connection);
    EndProcessing();
    return kSuccessCode;
}

int32_t CNetworkInputManager::ProcessInput(const char* bytes, int32_t length, const sSipTransportInfo& source,
                                           ConnectionId connection)
{
    InputLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CNetworkInputManager::ProcessInput()\n");
    if (bytes == nullptr || length < 0) {
        InputLog().LogError(Utils::LOG_CAT_ZHSIP, "CNetworkInputManager::ProcessInput(): no bytes given\n");
        return 0;
    }
    if (m_outOfStep.count(connection) != 0) {
        InputLog().LogError(Utils::LOG_CAT_ZHSIP,
                            "CNetworkInputManager::ProcessInput(): %d bytes of a stream out of step dropped\n", length);
        return 0;
    }
    const bool stream = source.mTransport != kTransportUdp;
    // Between messages, keep-alive bytes are passed over: the framing would
    // refuse a lone CR LF CR LF as a message without Content-Length, and keep
    // a lone CR LF as the start of the next message.
    if (m_pending.count(connection) == 0) {
        while (length > 0 && IsKeepAliveByte(*bytes)) {
            ++bytes;
            --length;
        }
        if (length == 0)
            return 1;
    }
    Utils::CLogger& log = InputLog();
    if (log.IsLogEnabled(Utils::LOG_CAT_SIPMESSAGE, Utils::LOG_INFO)) {
        const char end = CSipMessage::LogSipMessage(bytes, length, false);
        log.LogInfo(Utils::LOG_CAT_SIPMESSAGE, "End of inbound SIP message%c", end);
    }
    // Each round frames the first message of the bytes left; a complete one
    // gives the offset of the next.
    for (;;) {
        CSipMessageFraming framing = TakeFraming(source, connection);
        int32_t next = -1;
        const int32_t result = framing.ParseSipBuffer(bytes, length, m_maxMessageSize, next);
        if (result < 0) {
            log.LogError(Utils::LOG_CAT_ZHSIP, "CNetworkInputManager::ProcessInput(): Parse error. Return code= %d.\n",
                         result);
            if (!stream)
                return 0;
            if (framing.IsFramingLost()) {
                log.LogError(Utils::LOG_CAT_ZHSIP,
                             "CNetworkInputManager::ProcessInput(): stream out of step, its input is dropped\n");
                m_outOfStep.insert(connection);
                return 0;
            }
            if (next <= 0)
                return 1;
            bytes += next;
            length -= next;
            continue;
        }
        if (result == 0) {
            m_pending.emplace(connection, std::move(framing));
            log.LogInfo(Utils::LOG_CAT_ZHSIP, "CNetworkInputManager::ProcessInput(): Buffered incomplete message\n");
            return 1;
        }
        log.LogInfo(Utils::LOG_CAT_ZHSIP, "CNetworkInputManager::ProcessInput(): Added event to queue\n");
        if (next <= 0)
            return 1;
        bytes += next;
        length -= next;
    }
}

CSipMessageFraming CNetworkInputManager::TakeFraming(const sSipTransportInfo& source, ConnectionId connection)
{
    const auto entry = m_pending.find(connection);
    if (entry == m_pending.end())
        return CSipMessageFraming(m_decoder, source);
    CSipMessageFraming framing = std::move(entry->second);
    m_pending.erase(entry);
    return framing;
}

void CNetworkInputManager::DeletePending()
{
    m_pending.clear();
    m_outOfStep.clear();
}

} // namespace ZHSIP

#pragma once
// CNetworkInputManager: turns the bytes the transport receives into whole SIP
// messages. A stream read may end inside a message or hold several; the
// manager keeps, per connection, the start of a message whose end has not
// arrived and hands every complete message to the decoder it was given
// through CSipMessageFraming. A datagram must hold exactly one message.
//
// A stream whose message cannot be framed (too large, no or a bad
// Content-Length) is out of step: nothing more of it is parsed, since its
// following bytes may be the body of that message, until the transport
// reports the connection closed. A framed message that the decoder refuses
// is passed over exactly and the stream goes on after it.
#include "sipua/msg/SipMessageFraming.h"
#include "sipua/support/GenericManager.h"
#include "sipua/support/ModuleTexts.h"
#include "sipua/transport/ConnectionRecord.h"
#include "sipua/transport/UALineManager.h"

#include <cstdint>
#include <map>
#include <set>

namespace ZHSIP {

class CNetworkInputManager : public CGenericManager {
public:
    // Largest message, in bytes, that may be assembled.
    static constexpr int32_t kDefaultMaxMessageSize = 31744;
    // What InputNetworkBuffer reports for bytes that do not parse.
    static constexpr uint32_t kParseFailure = MakeFailureCode(kLineManagerModule, 0, kLineManagerError);

    // Complete messages go to `decoder`, which is borrowed and must outlive
    // the manager.
    explicit CNetworkInputManager(ISipMessageDecoder& decoder, int32_t maxMessageSize = kDefaultMaxMessageSize);
    // Drops the bytes held for every connection.
    ~CNetworkInputManager() override;

    uint32_t Init() override;
    // Drops the bytes held for every connection.
    uint32_t Shutdown() override;

    // Received bytes of a connection under this manager's token: success, the
    // token's refusal when the manager is not running or stops,
    // kParseFailure when a datagram does not parse, or kStreamInputRefused when
    // a stream is or falls out of step (then every byte held for the
    // connection is dropped, and so are its later reads).
    uint32_t InputNetworkBuffer(const char* bytes, int32_t length, const sSipTransportInfo& source,
                                ConnectionId connection);
    // The transport closed the connection: the bytes held for it are dropped
    // and its number may serve a new connection, under this manager's token.
    // Success, or the token's refusal.
    uint32_t ConnectionClosed(ConnectionId connection);

    // How many connections hold the start of an incomplete message.
    int32_t GetPendingCount() const { return static_cast<int32_t>(m_pending.size()); }

private:
    // Frames the bytes, message by message: 1 when they were used (decoded,
    // kept, or a stream's framed message refused), 0 on a parse failure. The
    // caller holds the token.
    int32_t ProcessInput(const char* bytes, int32_t length, const sSipTransportInfo& source, ConnectionId connection);
    // The connection's pending framing taken out of the list, or a new one
    // for the source.
    CSipMessageFraming TakeFraming(const sSipTransportInfo& source, ConnectionId connection);
    void DeletePending();

    ISipMessageDecoder& m_decoder;
    const int32_t m_maxMessageSize;
    // One entry per connection whose last read ended inside a message; the
    // framing keeps the bytes received so far.
    std::map<ConnectionId, CSipMessageFraming> m_pending;
    // The streams out of step, until they close.
    std::set<ConnectionId> m_outOfStep;
};

} // namespace ZHSIP

#pragma once
// IUALineManager: what the transport and the stack glue hand up to the line
// manager: received bytes, closed connections, the parsed messages of the
// stack, the time-outs of the stack's transactions and the line timers'
// events, and the check that a line set still exists.
#include "sipua/support/ModuleTexts.h"
#include "sipua/support/ResultCode.h"
#include "sipua/transport/ConnectionRecord.h"

#include <cstdint>

namespace ZHSIP {

class CLineSet;

// LineStateForSend's answers besides a line state.
constexpr int32_t kLineGone = -1;
constexpr int32_t kLineSetGone = -2;
class CSipMessage;
struct UATransport;
struct sSipTransportInfo;

// What the line manager answers for bytes of a stream whose messages can no
// longer be told apart ("Invalid input from comm server"): the transport
// closes the connection.
constexpr uint32_t kStreamInputRefused = MakeFailureCode(kLineManagerModule, 0, kInvalidServerInput);

class IUALineManager {
public:
    virtual ~IUALineManager() = default;

    // Bytes a receiver read from the connection (one datagram, or any part
    // of a stream): success, or a failure code; kStreamInputRefused when a
    // stream's messages can no longer be told apart and it is to be closed.
    virtual uint32_t InputNetworkBuffer(const char* bytes, int32_t length, const sSipTransportInfo& source,
                                        ConnectionId connection) = 0;
    // The connection ended; bytes held for an incomplete message of it are
    // dropped.
    virtual void ConnectionClosed(ConnectionId connection) = 0;
    // A request or response the stack parsed. 1 when queued (the line manager
    // then owns the message); otherwise the message stays the caller's.
    virtual int32_t AddMessageToQueue(CSipMessage* message) = 0;
    // The transaction the transport record was sent with timed out.
    virtual void LineMessageTimeout(UATransport* transport) = 0;
    // The line timers' events; `timerId` is the id the timed event carried.
    virtual void SubscribeTimeout(uint32_t timerId) = 0;
    virtual void WaitForInviteResponseTimeout(uint32_t timerId) = 0;
    virtual void InviteResponseReTxTimeout(uint32_t timerId) = 0;
    // True while the line set belongs to the line manager.
    virtual bool IsLineSetValid(CLineSet* lineSet) = 0;
    // The state of a line of the line set, read while the line manager
    // cannot destroy that line set: kLineSetGone when the line set is not
    // (any more) the line manager's, kLineGone when it has no such line.
    virtual int32_t LineStateForSend(CLineSet* lineSet, int32_t lineId) = 0;
};

} // namespace ZHSIP

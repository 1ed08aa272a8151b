#pragma once
// Readings of a call's media lines shared by the call session's negotiation
// and video handling: the direction from the transmit and receive states,
// the first line of a kind in a list and the remote address taken back from
// an earlier media session.
// Connections carried by signal events hold the far end's direction as seen
// from this side: a far end that sends only shows as receive-only.
#include "core/base/Array.h"
#include "media/BaseMediaConnection.h"

namespace Utils {
class CMediaSession;
}

namespace Control {

// (transmit, receive): send-receive = (active, active), send-only =
// (active, muted), receive-only = (muted, active), inactive = (muted, muted),
// idle = (idle, idle); any other pair is Other, and so is no connection.
enum class EMediaLineDirection { SendReceive, SendOnly, ReceiveOnly, Inactive, Idle, Other };

EMediaLineDirection MediaDirectionOf(const Utils::CMediaState& state);
EMediaLineDirection MediaDirectionOf(const Utils::CBaseMediaConnection* connection);
// "sendrecv", "sendonly", "recvonly", "inactive", "idle" or "unknown".
const wchar_t* MediaDirectionName(const Utils::CBaseMediaConnection* connection);
// The SetMediaDirection code of the direction (1 send-only, 2 receive-only,
// 3 send-receive, 4 inactive); 0 for idle and the others.
int32_t MediaDirectionCode(EMediaLineDirection direction);
// A remote address is set and is not "0.0.0.0" (the far end's "no address
// yet").
bool HasRemoteMediaHost(const Utils::CBaseMediaConnection& connection);
// Takes the remote address of the same kind of connection in `saved` when
// the connection has none; false when neither has one.
bool RestoreRemoteAddress(Utils::CBaseMediaConnection& connection, const Utils::CMediaSession& saved);
// The first connection of the kind (eMEDIA_CONNECTION_TYPE) in the list;
// null when there is none.
const Utils::CBaseMediaConnection* FirstConnectionOfKind(const Utils::CArray<Utils::CBaseMediaConnection*>& connections,
                                                         int32_t kind);

} // namespace Control

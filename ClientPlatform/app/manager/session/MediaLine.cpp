// Readings of a call's media lines.
#include "manager/session/MediaLine.h"

#include "media/MediaSession.h"

namespace Control {

EMediaLineDirection MediaDirectionOf(const Utils::CMediaState& state)
{
    if (state.IsSendReceive())
        return EMediaLineDirection::SendReceive;
    if (state.IsSendOnly())
        return EMediaLineDirection::SendOnly;
    if (state.IsReceiveOnly())
        return EMediaLineDirection::ReceiveOnly;
    if (state.IsInactive())
        return EMediaLineDirection::Inactive;
    if (state.IsIdle())
        return EMediaLineDirection::Idle;
    return EMediaLineDirection::Other;
}

EMediaLineDirection MediaDirectionOf(const Utils::CBaseMediaConnection* connection)
{
    return connection ? MediaDirectionOf(connection->state) : EMediaLineDirection::Other;
}

const wchar_t* MediaDirectionName(const Utils::CBaseMediaConnection* connection)
{
    switch (MediaDirectionOf(connection)) {
    case EMediaLineDirection::SendReceive:
        return L"sendrecv";
    case EMediaLineDirection::SendOnly:
        return L"sendonly";
    case EMediaLineDirection::ReceiveOnly:
        return L"recvonly";
    case EMediaLineDirection::Inactive:
        return L"inactive";
    case EMediaLineDirection::Idle:
        return L"idle";
    default:
        return L"unknown";
    }
}

int32_t MediaDirectionCode(EMediaLineDirection direction)
{
    switch (direction) {
    case EMediaLineDirection::SendOnly:
        return Utils::MEDIA_DIRECTION_SEND_ONLY;
    case EMediaLineDirection::ReceiveOnly:
        return Utils::MEDIA_DIRECTION_RECEIVE_ONLY;
    case EMediaLineDirection::SendReceive:
        return Utils::MEDIA_DIRECTION_SEND_RECEIVE;
    case EMediaLineDirection::Inactive:
        return Utils::MEDIA_DIRECTION_INACTIVE;
    default:
        return Utils::MEDIA_DIRECTION_NONE;
    }
}

bool HasRemoteMediaHost(const Utils::CBaseMediaConnection& connection)
{
    const Utils::CStringW address = connection.remoteAddress.GetAddress();
    return !address.IsEmpty() && address != L"0.0.0.0";
}

bool RestoreRemoteAddress(Utils::CBaseMediaConnection& connection, const Utils::CMediaSession& saved)
{
    if (HasRemoteMediaHost(connection))
        return true;
    const Utils::CBaseMediaConnection* previous = saved.GetConnection(connection.GetMediaType(), 0);
    if (!previous || !HasRemoteMediaHost(*previous))
        return false;
    connection.remoteAddress = previous->remoteAddress;
    return true;
}

const Utils::CBaseMediaConnection* FirstConnectionOfKind(const Utils::CArray<Utils::CBaseMediaConnection*>& connections,
                                                         int32_t kind)
{
    for (unsigned i = 0; i < connections.GetCount(); ++i) {
        const Utils::CBaseMediaConnection* connection = *connections.GetAt(static_cast<int>(i));
        if (connection && connection->GetMediaType() == kind)
            return connection;
    }
    return nullptr;
}

} // namespace Control

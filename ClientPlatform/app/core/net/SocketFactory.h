#pragma once
// Utils::CSocketFactory: makes the core's plain sockets by type code.
#include "core/net/BaseSocket.h"

#include <memory>

namespace Utils {

class CSocketFactory {
public:
    // The process-wide plain socket factory.
    static CSocketFactory* GetInstance();

    virtual ~CSocketFactory() = default;

    // A new socket of the type (SOCKET_TYPE_UDP, SOCKET_TYPE_TCP or
    // SOCKET_TYPE_IPC), owned by the caller; null for other types.
    virtual std::shared_ptr<CBaseSocket> CreateSocket(int type);

protected:
    CSocketFactory() = default;
};

} // namespace Utils

#pragma once
// SecurityUtils::CSocketFactory: the process-wide default socket factory; it
// makes TLS sockets besides the plain ones.
#include "core/net/SocketFactory.h"

namespace SecurityUtils {

class CSocketFactory : public Utils::CSocketFactory {
public:
    static CSocketFactory* GetInstance();

    // Adds Utils::SOCKET_TYPE_TLS to the plain factory's types.
    std::shared_ptr<Utils::CBaseSocket> CreateSocket(int type) override;

private:
    CSocketFactory() = default;
};

} // namespace SecurityUtils

/*
 * Creates a TLS socket for the TLS type and leaves other types to the plain factory; the shared
 * instance is never deleted.
 */
#include "core/security/SocketFactory.h"

#include "core/security/TLSSocket.h"

namespace SecurityUtils {

CSocketFactory* CSocketFactory::GetInstance()
{
    static CSocketFactory* instance = new CSocketFactory();
    return instance;
}

std::shared_ptr<Utils::CBaseSocket> CSocketFactory::CreateSocket(int type)
{
    if (type == Utils::SOCKET_TYPE_TLS)
        return std::make_shared<CTLSSocket>();
    return Utils::CSocketFactory::CreateSocket(type);
}

} // namespace SecurityUtils

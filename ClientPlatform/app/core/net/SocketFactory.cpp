#include "core/net/SocketFactory.h"

#include "core/net/IPCSocket.h"
#include "core/net/TCPSocket.h"
#include "core/net/UDPSocket.h"

namespace Utils {

CSocketFactory* CSocketFactory::GetInstance()
{
    static CSocketFactory* instance = new CSocketFactory();
    return instance;
}

std::shared_ptr<CBaseSocket> CSocketFactory::CreateSocket(int type)
{
    switch (type) {
    case SOCKET_TYPE_UDP:
        return std::make_shared<CUDPSocket>();
    case SOCKET_TYPE_TCP:
        return std::make_shared<CTCPSocket>();
    case SOCKET_TYPE_IPC:
        return std::make_shared<CIPCSocket>();
    default:
        return nullptr;
    }
}

} // namespace Utils

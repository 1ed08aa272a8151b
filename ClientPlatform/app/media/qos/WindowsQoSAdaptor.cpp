/*
 * Turns host addresses and int codes into calls on the base client, and manages the one shared
 * instance. Each request method logs its arguments, splits both addresses into text and port,
 * narrows the value to one octet and forwards to the base method of the same name. The base's
 * result is returned unchanged, so false also covers a client that never connected.
 */
#include "media/qos/WindowsQoSAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

using Utils::CLogger;
using Utils::LOG_CAT_AUDIO;

namespace {

// Owned here through a raw pointer: Instance() creates the object, Release() deletes it, and null
// means there is none. Without Release() the destructor does not run at process exit.
CWindowsQoSAdaptor* g_instance = nullptr;

// Takes the caller's own code, not an IP protocol number: 1 gives 17, while 17 itself would give
// 6.
uint8_t IpProtocol(int protocol)
{
    return protocol == 1 ? 17 : 6;
}

} // namespace

CWindowsQoSAdaptor::CWindowsQoSAdaptor()
{
    // The base constructor has already run here, so the connection attempt is over.
    CLogger::GetInstance()->LogInfo(LOG_CAT_AUDIO, L"CWindowsQoSAdaptor::CWindowsQoSAdaptor: Enter");
}

CWindowsQoSAdaptor::~CWindowsQoSAdaptor()
{
    CLogger::GetInstance()->LogInfo(LOG_CAT_AUDIO, L"CWindowsQoSAdaptor::~CWindowsQoSAdaptor: Enter");
}

CWindowsQoSAdaptor* CWindowsQoSAdaptor::Instance()
{
    CLogger::GetInstance()->LogInfo(LOG_CAT_AUDIO, L"CWindowsQoSAdaptor::Instance: Enter");
    // An instance that failed to connect is kept and returned as well; a new attempt needs
    // Release() first.
    if (!g_instance)
        g_instance = new CWindowsQoSAdaptor();
    return g_instance;
}

void CWindowsQoSAdaptor::Release()
{
    CLogger::GetInstance()->LogInfo(LOG_CAT_AUDIO, L"CWindowsQoSAdaptor::Release: Enter");
    // Deleting null does nothing, so repeated calls are harmless. Pointers handed out earlier by
    // Instance() dangle from here on.
    delete g_instance;
    g_instance = nullptr;
}

bool CWindowsQoSAdaptor::SetQOSDSCP(const Utils::CHostAddress& source, const Utils::CHostAddress& destination, int dscp,
                                    int protocol)
{
    CLogger::GetInstance()->LogInfo(
        LOG_CAT_AUDIO, L"CWindowsQoSAdaptor::SetQOSDSCP: Enter, srcAddr: %ls descAddr: %ls DSCP: %d Protocol: %d",
        source.ToString().GetString(), destination.ToString().GetString(), dscp, protocol);
    // The methods of this class hide the base's of the same name, so the call is qualified. The
    // log above shows the full int, while the cast sends only its low octet.
    return CPlomaretQoSClient::SetQOSDSCP(source.GetAddress(), source.GetPort(), destination.GetAddress(),
                                          destination.GetPort(), static_cast<uint8_t>(dscp), IpProtocol(protocol));
}

bool CWindowsQoSAdaptor::SetQOS802pTag(const Utils::CHostAddress& source, const Utils::CHostAddress& destination,
                                       int tag, int protocol)
{
    CLogger::GetInstance()->LogInfo(
        LOG_CAT_AUDIO, L"CWindowsQoSAdaptor::SetQOS802pTag: Enter, srcAddr: %ls descAddr: %ls 802p: %d Protocol: %d",
        source.ToString().GetString(), destination.ToString().GetString(), tag, protocol);
    return CPlomaretQoSClient::SetQOS802pTag(source.GetAddress(), source.GetPort(), destination.GetAddress(),
                                             destination.GetPort(), static_cast<uint8_t>(tag), IpProtocol(protocol));
}

bool CWindowsQoSAdaptor::ResetQOS(const Utils::CHostAddress& source, const Utils::CHostAddress& destination)
{
    CLogger::GetInstance()->LogInfo(LOG_CAT_AUDIO, L"CWindowsQoSAdaptor::ResetQOS: Enter, srcAddr: %ls descAddr: %ls",
                                    source.ToString().GetString(), destination.ToString().GetString());
    return CPlomaretQoSClient::ResetQOS(source.GetAddress(), source.GetPort(), destination.GetAddress(),
                                        destination.GetPort());
}

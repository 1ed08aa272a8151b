// Control::CSessionManager: the "sips" form of the addresses the manager
// hands to the user agent when media is encrypted on a TLS transport.
#include "manager/session/SessionManager.h"

#include "core/base/URI.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/signal/ISignalInterface.h"

namespace Control {
namespace {

constexpr int32_t kSecureTransportTls = 2;

} // namespace

bool CSessionManager::IsSecureSignaling() const
{
    return m_pSignalInterface && m_pSignalInterface->GetTransportType() == kSecureTransportTls &&
           Config::CConfigurationManager::GetInstance()->IsSrtpRequested();
}

Utils::CStringW CSessionManager::SecureTarget(const Utils::CStringW& target) const
{
    const Utils::CURI uri(target);
    if (!IsSecureSignaling() || uri.GetScheme() != L"sip")
        return target;
    Utils::CStringW secure;
    secure.Format(L"sips:%ls@%ls", uri.GetUser().GetString(), uri.GetHost().GetString());
    return secure;
}

} // namespace Control

/*
 * Forwards the master's calls to the profile-manager data manager, and sends stops and flags
 * straight to the adaptor that Initialize found. Until Initialize succeeds, and again after
 * Terminate, those adaptor calls do nothing.
 */
#include "manager/signal/MasterQPRDataPort.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ConfigDataAdaptor.h"
#include "manager/qprdata/QPRDataManager.h"

namespace Control {

CMasterQPRDataPort::CMasterQPRDataPort(CQPRDataManager& manager) : m_manager(manager) {}

bool CMasterQPRDataPort::Initialize(void* dataAdaptor, int listenerId)
{
    // A void pointer must go back to the type it came from, so the caller has to pass an
    // IBaseAdaptor; the dynamic cast then finds its other interface, or null.
    auto* adaptor = dynamic_cast<QPR::IQPRDataAdaptorPort*>(static_cast<IBaseAdaptor*>(dataAdaptor));
    if (!adaptor) {
        Utils::Log()->LogError(Utils::LOG_CAT_QPRDATA,
                               L"The data adaptor is no profile-manager adaptor: nothing is downloaded.\n");
        return false;
    }
    m_manager.Initialize(adaptor, listenerId);
    m_adaptor = adaptor;
    return true;
}

void CMasterQPRDataPort::OnMessageReceived(const Msg::CBaseMessage& message)
{
    m_manager.OnHomeServerEvent(message);
}

void CMasterQPRDataPort::StartDownload(const Utils::CStringW& proxyServer)
{
    m_manager.StartQPRDataDownload(proxyServer, kDefaultPort, true);
}

void CMasterQPRDataPort::StartDownload(const Utils::CStringW& address, int port, bool login)
{
    m_manager.StartQPRDataDownload(address, port, login);
}

void CMasterQPRDataPort::StopDownloads()
{
    // Read once into a local, so a Terminate in between cannot turn the tested pointer into null.
    if (QPR::IQPRDataAdaptorPort* adaptor = m_adaptor)
        adaptor->StopQPRDownloads();
}

void CMasterQPRDataPort::SetDownloadFlags(bool first, bool second)
{
    if (QPR::IQPRDataAdaptorPort* adaptor = m_adaptor) {
        adaptor->SetProxyTypeChanged(first);
        adaptor->SetCacheBypass(second);
    }
}

void CMasterQPRDataPort::Terminate()
{
    m_adaptor = nullptr;
    m_manager.Shutdown();
}

} // namespace Control

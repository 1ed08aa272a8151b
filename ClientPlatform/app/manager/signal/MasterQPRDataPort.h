#pragma once
// Control::CMasterQPRDataPort: the master signaling manager's data-manager
// port over the profile-manager data manager. The master hands it the data
// adaptor it was initialised with; the port gives the manager the adaptor's
// profile-manager side and carries the master's download starts, its
// download events and its log-off to the manager and the adaptor.
#include "manager/signal/MasterPorts.h"

#include <atomic>

namespace QPR {
class IQPRDataAdaptorPort;
}

namespace Control {

class CQPRDataManager;

class CMasterQPRDataPort : public IQPRDataManager {
public:
    // The first form's download goes to this port of the server.
    static constexpr int kDefaultPort = 80;

    explicit CMasterQPRDataPort(CQPRDataManager& manager);

    // dataAdaptor: the IBaseAdaptor the master was given; false (logged)
    // when it is no profile-manager adaptor.
    bool Initialize(void* dataAdaptor, int listenerId) override;
    // A home-server answer or a download end; the manager ignores the rest.
    void OnMessageReceived(const Msg::CBaseMessage& message) override;
    void StartDownload(const Utils::CStringW& proxyServer) override;
    void StartDownload(const Utils::CStringW& address, int port, bool login) override;
    void StopDownloads() override;
    // first: the next download goes to the server; second: the adaptor's
    // cache is bypassed.
    void SetDownloadFlags(bool first, bool second) override;
    void Terminate() override;

private:
    CQPRDataManager& m_manager;
    std::atomic<QPR::IQPRDataAdaptorPort*> m_adaptor{nullptr};
};

} // namespace Control

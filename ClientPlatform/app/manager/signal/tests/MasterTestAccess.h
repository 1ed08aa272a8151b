#pragma once
// Test access to the master signaling manager's inner operations, and the
// master test kit's fixture with that access (the master's listener is not
// started: tests call its handlers themselves).
#include "manager/config/SipConfigParameter.h"
#include "manager/signal/tests/MasterTestKit.h"

#include <memory>
#include <set>

namespace Control {

class CMasterSignalingManagerTestAccess {
public:
    explicit CMasterSignalingManagerTestAccess(CMasterSignalingManager& msm) : m(msm) {}

    bool CreateSignalingManagers(int firstIndex) { return m.CreateSignalingManagers(firstIndex); }
    void DestroySignalingManagers() { m.DestroySignalingManagers(); }
    void RemoveDuplicateControllers(Utils::CArray<Config::CSipConfigParameter>& servers)
    {
        m.RemoveDuplicateControllers(servers);
    }
    int GetWindowNumber(int id) { return m.GetWindowNumber(id); }
    int GetNextWindowStart(int id) { return m.GetNextWindowStart(id); }
    void ProcessRedirectContacts(const Utils::CArray<Utils::CStringW>& contacts)
    {
        m.ProcessRedirectContacts(contacts);
    }
    void RestoreControllerList() { m.RestoreControllerList(); }
    void ReadRegistrationPolicy() { m.ReadRegistrationPolicy(); }
    bool OnNetworkEvent(const Msg::MessagePtr& message) { return m.OnNetworkEvent(message); }
    bool OnMaintenanceTrigger(const Msg::MessagePtr& message) { return m.OnMaintenanceTrigger(message); }
    void ProcessPostponedLoginCompleteEvent(Msg::CLoginCompleteRequest* request)
    {
        m.m_ActiveState.ProcessPostponedLoginCompleteEvent(m, request);
    }

    void SetLoginRequest(const Msg::CLoginRequest& request)
    {
        m.m_pLoginRequest = std::make_shared<Msg::CLoginRequest>(request);
    }
    void SetWindowSize(int size) { m.m_nWindowSize = size; }
    int WindowSize() const { return m.m_nWindowSize; }
    bool ControllerListSaved() const { return m.m_bControllerListSaved; }
    int Stage() const { return m.m_nMaintenanceTestStage; }
    int LastStatus() const { return m.m_nLastStatus; }
    void SetFailoverInProgress(bool inProgress) { m.m_bFailoverInProgress = inProgress; }
    // The data manager of the ports in use, as Initialize with a data
    // adaptor makes it.
    void UseDataManager() { m.m_pDataManager = m.m_Ports.dataManager; }
    // No maintenance test and no status reported yet.
    void ResetMaintenance()
    {
        m.m_nMaintenanceTestStage = CMasterSignalingManager::MAINTENANCE_NONE;
        m.m_nLastStatus = -1;
    }
    // Makes the state current without its entry action.
    void EnterActive() { m.m_pState = &m.m_ActiveState; }
    void EnterFailingOver() { m.m_pState = &m.m_FailingOverState; }

private:
    CMasterSignalingManager& m;
};

} // namespace Control

// The test kit's master, reached inside. The kit's server list is cleared, so
// that each test configures its own; a manager id in `failingIds` cannot be
// built.
class MasterFixture : public MasterTestKit {
public:
    void SetUp() override
    {
        MasterTestKit::SetUp();
        ASSERT_EQ(0, m_configuration.ClearParameterSource(Config::Param::SipControllerList, Config::eINTERNAL));
        Build();
        MSM::CPorts ports;
        ports.signalingManagerFactory = [this](int id) { return failingIds.count(id) ? nullptr : BuildServer(id); };
        ports.sharedControl = &m_sharedControl;
        ports.dataManager = &m_dataManager;
        m_msm->SetPorts(std::move(ports));
    }
    void TearDown() override
    {
        Access().DestroySignalingManagers();
        MasterTestKit::TearDown();
    }

    Control::CMasterSignalingManagerTestAccess Access() { return Control::CMasterSignalingManagerTestAccess(*m_msm); }
    CFakeSignalInterface& Signal(int id)
    {
        return static_cast<CFakeSignalInterface&>(*Server(id).GetSignalInterface());
    }

    // Stores the value at one data source (9: the program's own value).
    void SetAt(int32_t number, const wchar_t* value, int source)
    {
        ASSERT_EQ(0, m_configuration.SetParameter(number, Utils::CStringW(value), source, false, true));
    }
    Utils::CStringW ValueAt(int32_t number, int source)
    {
        Utils::CStringW value;
        if (!m_configuration.GetParameterValueFromSource(number, static_cast<Config::etDataSource>(source), value))
            value.Empty();
        return value;
    }
    Utils::CStringW Current(int32_t number) { return m_configuration.GetStringValue(number, L"<none>"); }

    // A login request and managers for the servers of the list.
    bool CreateManagers(const wchar_t* list)
    {
        SetAt(Config::Param::SipControllerList, list, Config::eCONFIG_XML);
        Msg::CLoginRequest login;
        login.username = L"sip:alice@corp.test";
        login.password = L"pw-secret";
        login.HA1Password = L"ha1-secret";
        login.userId.Set(L"alice");
        Access().SetLoginRequest(login);
        return Access().CreateSignalingManagers(0);
    }

    std::set<int> failingIds;
};

#pragma once
// Test access to the master signaling manager's inner operations, and a
// fixture that builds the master with real per-server managers over fake
// sub-managers and fake signal interfaces. The bus's timer thread is stopped
// (stepped clock), so nothing fires unless a test steps it; the master's
// listener is not started, so tests call its handlers themselves.
#include "core/params/ParameterNumbers.h"
#include "core/testing/TestConfiguration.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/SipConfigParameter.h"
#include "manager/message/MessageCategory.h"
#include "manager/signal/MasterSignalingManager.h"
#include "manager/signal/SignalingManager.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/LoginMessages.h"

#include <gtest/gtest.h>

#include <map>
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

// The master over a test configuration; its per-server managers are real,
// built by the factory port with fake parts. A manager id in `failingIds`
// cannot be built.
class MasterFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_configuration));
        m_master.SetConfigurationManager(&m_configuration);
        Control::CMasterSignalingManager::CPorts ports;
        ports.signalingManagerFactory = [this](int id) { return MakeManager(id); };
        m_master.SetPorts(std::move(ports));
    }
    void TearDown() override { access.DestroySignalingManagers(); }

    std::shared_ptr<Control::CSignalingManager> MakeManager(int id)
    {
        if (failingIds.count(id))
            return nullptr;
        Control::CSignalingManager::CSubManagers parts;
        auto signal = std::make_unique<CFakeSignalInterface>();
        signals[id] = signal.get();
        parts.signalInterface = std::move(signal);
        parts.sessions = std::make_unique<CFakeSessionManager>(m_journal);
        parts.features = std::make_unique<CFakeFeatureManager>(m_journal, "features");
        parts.presence = std::make_unique<CFakePresenceManager>(m_journal, "presence");
        parts.mwi = std::make_unique<CFakeMWIManager>(m_journal, "mwi");
        parts.profile = std::make_unique<CFakeProfileManager>(m_journal, "profile");
        parts.remoteSessions = std::make_unique<CFakeRemoteSessionManager>(m_journal, "remotesession");
        parts.master = &m_master;
        auto manager = std::make_shared<Control::CSignalingManager>(id, std::move(parts));
        manager->SetConfigurationManager(&m_configuration);
        return manager;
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
        access.SetLoginRequest(login);
        return access.CreateSignalingManagers(0);
    }

    Config::CConfigurationManager m_configuration;
    CSteppedTimers m_clock{Msg::MSG_CATEGORY_LOGIN};
    std::shared_ptr<CCallJournal> m_journal = std::make_shared<CCallJournal>();
    Control::CMasterSignalingManager m_master;
    Control::CMasterSignalingManagerTestAccess access{m_master};
    std::map<int, CFakeSignalInterface*> signals;
    std::set<int> failingIds;
};

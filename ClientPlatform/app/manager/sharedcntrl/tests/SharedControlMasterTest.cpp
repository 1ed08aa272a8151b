// Shared control on the master signaling manager's real signaling side: the
// active per-server manager's signal interface carries the shared-control
// INVITE once the master reports the service available in desk-phone mode.
#include "manager/sharedcntrl/SharedControlManager.h"
#include "manager/sharedcntrl/SharedControlSession.h"
#include "manager/sharedcntrl/SharedControlSignaling.h"
#include "manager/sharedcntrl/tests/SharedControlFixture.h"
#include "manager/signal/tests/MasterTestKit.h"

namespace scmastertest {

class SharedControlMasterTest : public MasterTestKit {
public:
    void SetUp() override
    {
        MasterTestKit::SetUp();
        SetInt(Config::Param::LoginMode, 2);
        Build();
        m_signaling = std::make_unique<Control::CMasterSCSignaling>(*m_msm);
        Control::CSharedControlSetup setup = Control::MakeSharedControlSetup(m_configuration, *m_signaling);
        setup.sleeper = &m_sleeper;
        m_sc = std::make_unique<Control::CSharedControlManager>(setup);
        ASSERT_TRUE(m_sc->Initialize());
        MSM::CPorts ports;
        ports.signalingManagerFactory = [this](int id) { return BuildServer(id); };
        ports.sharedControl = m_sc.get();
        ports.dataManager = &m_dataManager;
        ports.hasSessions = [] { return false; };
        ports.failbackTimerListenerId = m_clock.ListenerId();
        m_msm->SetPorts(std::move(ports));
    }
    // The manager's listener thread goes first: it reads the master.
    void TearDown() override
    {
        m_sc.reset();
        MasterTestKit::TearDown();
    }

    CFakeSignalInterface& Signal(int id)
    {
        return static_cast<CFakeSignalInterface&>(*Server(id).GetSignalInterface());
    }

    sctest::CSCSleeper m_sleeper;
    std::unique_ptr<Control::CMasterSCSignaling> m_signaling;
    std::unique_ptr<Control::CSharedControlManager> m_sc;
};

TEST_F(SharedControlMasterTest, TheActiveRegisteredServerCarriesTheSharedControlSession)
{
    Login();
    Establish(0);
    Timer(MSM::ACTIVATION_TIMER_ID);
    ASSERT_EQ(MSM::STATE_ACTIVATING, m_msm->GetStateId());
    Control::CSCActiveSignaling active;
    EXPECT_FALSE(m_signaling->GetActive(false, active)) << "no server is active yet";
    EXPECT_TRUE(m_sc->GetSessions().empty());

    Subscribe(0);
    ASSERT_EQ(MSM::STATE_ACTIVE, m_msm->GetStateId());
    ASSERT_TRUE(m_signaling->GetActive(false, active));
    EXPECT_EQ(Server(0).GetSignalInterface(), active.signal);
    EXPECT_TRUE(active.registered);
    // The available service started the session: its INVITE went out
    // through the active server after the pause.
    EXPECT_TRUE(Signal(0).Called("StartSCSession"));
    EXPECT_EQ(std::vector<int32_t>{1000}, m_sleeper.waits);
    ASSERT_EQ(1u, m_sc->GetSessions().size());
    EXPECT_EQ(Control::CSharedControlSession::STATE_CONNECTING, m_sc->GetSessions()[0]->GetState());

    // A server whose subscriptions wait for a switch carries no requests.
    Server(0).SetSubscriptionsDeferred(true);
    EXPECT_FALSE(m_signaling->GetActive(true, active));
    EXPECT_TRUE(m_signaling->GetActive(false, active));
}

} // namespace scmastertest

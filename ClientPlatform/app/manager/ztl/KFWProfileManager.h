#pragma once
// Control::CKFWProfileManager: the configuration-profile subscription
// ("qelto-kfw-profile") of the station's own account, one per signaling
// manager, on its listener thread "tMSM". A configuration server's NOTIFY
// asks to reload provisioned data (a Msg::CRemoteDataDownloadRequest), to
// report the client's status (through the profile-manager data adaptor) or
// to restart (a Msg::CShutdownRequest). Activity events are named
// "kfwprofile".
#include "manager/presence/SubscriptionMgr.h"

namespace Config {
class CConfigurationManager;
}

namespace Control {

// The part of the profile-manager data adaptor this manager uses.
class IKFWProfileDataAdaptor {
public:
    virtual ~IKFWProfileDataAdaptor() = default;
    // The reportStatus request; the call state goes as "On" when idle,
    // else "Off".
    virtual void ReportStatus(const Utils::CStringW& virtualIpAddress, const Utils::CStringW& text,
                              const Utils::CStringW& statusText, bool callStateIdle) = 0;
};

class CKFWProfileManager : public CSubscriptionMgrPort<IKFWProfileManager> {
public:
    enum eTimerId : int { TIMER_RESUBSCRIPTION = 21, TIMER_SUBSCRIBE = 34 };
    static constexpr const wchar_t* kPackage = L"qelto-kfw-profile";

    // The adaptor may be null (no status reports); without a configuration
    // manager the process-wide one is read.
    CKFWProfileManager(int ownerId, IKFWProfileDataAdaptor* dataAdaptor,
                       Config::CConfigurationManager* configuration = nullptr);

    bool Initialize(ISignalInterface* signalInterface, int listenerId) override
    {
        return CSubscriptionMgr::Initialize(signalInterface, listenerId);
    }
    void StartSubscription() override;
    void EndSubscription() override;
    void OnSubscriptionEnded() override;
    void OnTimeoutResubscription() override { StartSubscription(); }
    // The call-state events (idle, active); never consumes.
    bool OnMessageReceived(const Msg::CBaseMessage& message) override;
    bool OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event) override;
    bool OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event) override;
    void InitializeResubscriptionTimer() override;

    bool IsCallStateIdle() const { return m_bCallStateIdle; }
    int32_t GetSubscriptionDuration() const { return m_nSubscriptionDuration; }

private:
    // The data types a reload of the event code asks for; empty for none.
    Utils::CArray<Utils::CStringW> ReloadTypes(int32_t eventCode) const;
    void RequestReload(int32_t eventCode);
    void RequestReboot();
    Config::CConfigurationManager& Configuration() const { return *m_pConfiguration; }

    Config::CConfigurationManager* const m_pConfiguration;
    Utils::CStringW m_sUserName;
    int32_t m_nSubscriptionDuration = 0;
    bool m_bCallStateIdle = true;
    Utils::CStringW m_sStatusText; // the status report's fourth text; stays empty
    IKFWProfileDataAdaptor* const m_pDataAdaptor;
};

} // namespace Control

#pragma once
// Control::CAdvancedConferenceSession: a conference that runs on a
// conference server. The station holds one focus call to it, learns the
// roster from the conference-event subscription and controls participants
// through the kind's participant manager (none for the generic kind, whose
// final kind the server names later). The conference record mirrors the
// server's attributes; CCMP attribute results go to the session manager.
// Runs on the session manager's thread and takes no lock.
#include "adaptor/signal/ccmp/CCMPAdaptorObserver.h"
#include "core/base/HostAddress.h"
#include "manager/conference/ConferenceMergeHelper.h"
#include "manager/conference/ConferenceMergeSplitObservers.h"
#include "manager/conference/ConferenceParticipantManager.h"
#include "manager/conference/ConferenceParticipantManagerObserver.h"
#include "manager/conference/ConferenceSessionBase.h"
#include "manager/conference/ConferenceSplitHelper.h"
#include "manager/conference/ConferenceSubscriptionManager.h"
#include "manager/config/ResultCodes.h"

namespace CCMP {
class CBaseCCMPAdaptor;
}

namespace Control {

// What the factory hands every advanced conference.
struct SAdvancedConferenceSetup {
    CCMP::CBaseCCMPAdaptor* ccmpAdaptor = nullptr;
    Utils::CStringW homeDomain;
    Utils::CStringW schemePrefix;
    Utils::CStringW ownUser;
    Utils::CArray<CUserIdentity> identities;
    int32_t mediaType = 0;
    int32_t callAppearanceId = -1;
    int32_t explicitId = -1;
    int listenerId = -1; // the session manager's, for the timers and helpers
};

class CAdvancedConferenceSession : public CConferenceSessionBase,
                                   public IConferenceMergeObserver,
                                   public IConferenceSplitObserver,
                                   public IConferenceParticipantManagerObserver,
                                   public CCMP::ICCMPAdaptorObserver {
public:
    enum eAdvancedType : int32_t { kGeneric = -1, kKW = 0, kTRQS = 1, kZTLII = 2 };

    // The generic conference of a conference factory URI: mode 2, no
    // participant manager.
    CAdvancedConferenceSession(IConferenceSessionObserver* conferenceObserver, ISessionObserver* sessionObserver,
                               ISessionHelper* sessionHelper, const Utils::CStringW& conferenceURI,
                               const SAdvancedConferenceSetup& setup);
    ~CAdvancedConferenceSession() override;

    // 2 once the focus call is placed (mode 2), 0 once an offered focus
    // call is answered, 1 when the focus call does not start.
    int32_t Start(const Utils::CHostAddress& localMediaAddress) override;
    int32_t End(int32_t dropAllParticipants) override;
    int32_t Hold(int32_t flag) override;
    int32_t Unhold() override;
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event) override;
    bool HasLine(int32_t line) const override;
    Utils::CStringW GetConferenceURI() const override { return m_resource.resourceID; }
    int32_t GetLineAppearanceId() const override { return m_callAppearanceId; }
    bool IsCallPreserved() const override;
    void SetCallPreserved(bool preserved) override;
    void OnEventDigitPressed(int32_t key) override;
    void OnEventDigitReleased(int32_t key) override;
    bool IsAdvanced() const override { return true; }
    int32_t GetAdvancedType() const override { return m_advancedType; }
    CCallSession* GetFocusSession() const override { return m_focusCall; }
    // The generic kind: the server names the final kind when the focus
    // call is answered, and that conference takes the focus call over.
    bool AcceptsPromotion() const override { return m_advancedType == kGeneric; }
    void GiveUpFocusCall() override { m_focusCall = nullptr; }

    int32_t AddParticipant(const Utils::CStringW& phoneNumber) override;
    int32_t JoinParticipant(CCallSession* session, int32_t flag) override;
    int32_t DropParticipant(const Utils::CStringW& participantId) override;
    int32_t MuteParticipants(const Utils::CArray<Utils::CStringW>& participantIds, bool mute) override;
    int32_t PromoteParticipant(const Utils::CStringW& participantId) override;
    int32_t DemoteModerator(const Utils::CStringW& moderatorId) override;
    int32_t GetParticipantList(Utils::CArray<CConferenceParticipant>& participants) override;
    Utils::CArray<Utils::CStringW> GetParticipantIds() const override;
    int32_t MoveParticipants(CBaseConferenceSession& origin,
                             const Utils::CArray<Utils::CStringW>& participantIds) override;
    int32_t Split(const Utils::CArray<Utils::CStringW>& participants) override;
    int32_t Merge(CBaseConferenceSession& origin) override;
    int32_t SetLectureMode(bool on) override { return SetConferenceLectureMode(on); }
    int32_t SetContinueAfterModeratorHangup(bool on) override { return SetConferenceContinueMode(on); }
    int32_t SetLock(bool on) override { return SetConferenceLockMode(on); }
    int32_t SetVideo(bool on) override { return SetConferenceVideoMode(on); }
    int32_t SetEntryExitTones(bool on) override { return SetConferenceTones(on); }

    // --- what the kinds replace ---
    virtual int32_t SetConferenceLectureMode(bool) { return Config::kResultMethodNotSupported; }
    virtual int32_t SetConferenceLockMode(bool) { return Config::kResultMethodNotSupported; }
    virtual int32_t SetConferenceVideoMode(bool) { return Config::kResultMethodNotSupported; }
    virtual int32_t SetConferenceContinueMode(bool) { return Config::kResultMethodNotSupported; }
    virtual int32_t SetConferenceTones(bool) { return Config::kResultMethodNotSupported; }
    // 0 and a copy, 1 when unknown or without a participant manager.
    virtual int32_t GetParticipant(CConferenceParticipant& participant, const Utils::CStringW& participantId) const;
    virtual void OnConferenceSessionEvent(const Msg::CSignalBaseEvent& event);
    // Copies the resource; a URI without ";transport=" gets ";transport=tcp"
    // and empty audio and video ids become "1" and "2".
    virtual void SetConferenceResource(const CConferenceResource& resource);
    virtual void SetUpAsHost(const CConferenceResource& resource);
    virtual void SetUpAsJoined(const CConferenceResource& resource);

    bool LacksParticipantManager() const { return m_participantManager == nullptr; }
    const CConferenceResource& GetConferenceResource() const { return m_resource; }
    // The media address Start was given.
    const Utils::CHostAddress& GetStartAddress() const { return m_startAddress; }
    const CConference& GetConferenceRecord() const { return m_record; }
    const CConferenceSubscriptionManager& GetSubscriptionManager() const { return m_subscription; }

    // --- IConferenceParticipantManagerObserver ---
    void OnLocalUserJoined() override;
    void OnModeratorAccessChanged(const Utils::CStringW& uri, const Utils::CStringW& passcode) override;
    void OnParticipantAccessChanged(const Utils::CStringW& uri, const Utils::CStringW& passcode) override;
    void OnConferenceEntityChanged(const Utils::CStringW& entity) override;
    void OnConferenceStateChanged(const CConference& conference) override;
    void OnSubscriptionFailed() override;

    // --- merge and split ---
    void OnMergeCompleted(int32_t result, int32_t originId, int32_t targetId,
                          const Utils::CArray<Utils::CStringW>& failedIds) override;
    void OnSplitConferenceCreated(int32_t originId, int32_t newId) override;
    void OnSplitCompleted(bool failed, int32_t originId, int32_t newId,
                          const Utils::CArray<Utils::CStringW>& failedIds) override;

    // --- CCMP::ICCMPAdaptorObserver ---
    void OnCCMPLectureModeOnResponse(int32_t result) override;
    void OnCCMPLectureModeOffResponse(int32_t result) override;
    void OnCCMPLockOnResponse(int32_t result) override;
    void OnCCMPLockOffResponse(int32_t result) override;
    void OnCCMPVideoModeOffResponse(int32_t result) override;
    void OnCCMPVideoModeOnResponse(int32_t result) override;
    void OnCCMPTonesOnResponse(int32_t result) override;
    void OnCCMPTonesOffResponse(int32_t result) override;
    void OnCCMPContinueModeOnResponse(int32_t result) override;
    void OnCCMPContinueModeOffResponse(int32_t result) override;

protected:
    // The kinds: mode 0 for their own set-up, their manager attached later.
    CAdvancedConferenceSession(IConferenceSessionObserver* conferenceObserver, ISessionObserver* sessionObserver,
                               ISessionHelper* sessionHelper, const SAdvancedConferenceSetup& setup,
                               int32_t advancedType);
    // A conference taking over another's id, collaborators, focus call and
    // set-up; mode 2.
    CAdvancedConferenceSession(CAdvancedConferenceSession& other, IConferenceSessionObserver* conferenceObserver,
                               CCMP::CBaseCCMPAdaptor* ccmpAdaptor, int32_t advancedType);

    void AttachParticipantManager(CConferenceParticipantManager* manager);
    void BuildOwnAddress();
    void InitParticipantManager();
    void Subscribe();
    void TakeFocusCall(CCallSession* call) { m_focusCall = call; }
    // Takes the call as the focus call: set up as host when this client
    // placed it, else as joined, subscribing once it connects.
    void SetUpAroundCall(CCallSession* call, const CConferenceResource& resource);
    CCallSession* ReleaseFocusCall();
    CCMP::CBaseCCMPAdaptor* Adaptor() const { return m_ccmpAdaptor; }
    CConferenceParticipantManager* ParticipantManager() const { return m_participantManager; }
    void SetSubscribeLater(bool later) { m_subscribeLater = later; }
    void SetConferenceMode(int32_t mode) { m_conferenceMode = mode; }
    void ReportUpdated();
    // A kind's destructor ends what its participant manager still runs,
    // before the manager goes.
    void DetachParticipantManager();
    CConferenceSubscriptionManager& Subscription() { return m_subscription; }

private:
    void TearDown(bool dropAll);
    bool IsSubscriptionLine(int32_t line) const;
    void PrepareFocusCall(bool markConference);
    void ReportCreationFailed();
    void ReportAttributeResult(void (IConferenceSessionObserver::*report)(int32_t, CBaseConferenceSession*),
                               int32_t result);
    void Log(const wchar_t* format) const;

    SAdvancedConferenceSetup m_setup;
    int32_t m_advancedType;
    CCMP::CBaseCCMPAdaptor* m_ccmpAdaptor;
    int32_t m_callAppearanceId;
    Utils::CStringW m_ownAddress;
    Utils::CHostAddress m_startAddress;
    CConferenceParticipantManager* m_participantManager = nullptr;
    CConferenceSubscriptionManager m_subscription;
    CConferenceMergeHelper m_mergeHelper;
    CConferenceSplitHelper m_splitHelper;
    CConference m_record;
    bool m_subscribeLater = false;
    bool m_finished = false;
};

} // namespace Control

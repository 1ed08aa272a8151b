#pragma once
// Control::CBaseSession: what every session of the session manager has (call,
// instant-message and remote sessions): its id from the process-wide session
// counter, the user-agent line reserved for it, its state, the remote
// party's addresses and names, the user-to-user information, the conference
// it is a leg of and its named properties. Sessions live on the master
// signaling manager's thread only; nothing here is locked.
#include "core/base/StringW.h"
#include "core/data/UserToUserInformation.h"
#include "manager/session/SessionProperty.h"
#include "manager/session/SessionState.h"

#include <cstdint>

class ISignalInterface;

namespace Msg {
class CSignalBaseEvent;
}

namespace Control {

class ISessionObserver;
class ISessionHelper;

class CBaseSession {
public:
    enum : int32_t {
        kIncomingCall = 0,
        kOutgoingCall = 1,
        kIncomingIM = 3,
        kOutgoingIM = 4,
    };

    // A new session id, every field at its default.
    CBaseSession();
    // A new session id; the display name is stored without double quotes,
    // the local URL is the configured SIP user account; then the contact
    // lookup runs.
    CBaseSession(const Utils::CStringW& destinationURL, const Utils::CStringW& remoteDisplayName,
                 bool anonymousLineSet);
    // Takes the given id and leaves the counter alone; then the contact
    // lookup runs.
    CBaseSession(const Utils::CStringW& localURL, const Utils::CStringW& destinationURL, int32_t sessionId,
                 const Utils::CStringW& remoteDisplayName);
    CBaseSession(const CBaseSession& other) = default;
    CBaseSession& operator=(const CBaseSession&) = delete;

    virtual ~CBaseSession() = default;
    // Reserves a user-agent line unless one is held: the line, or -1.
    virtual int32_t Start();
    virtual bool HasLine() const { return m_uaLineId >= 0; }
    // Ends the user-agent line (the id is kept); false only when the user
    // agent refused.
    virtual bool End();
    // Ends the line held on the registered line set and takes the new one.
    virtual bool UpdateLineNumber(int32_t lineNumber);
    virtual void OnSignalingEvent(const Msg::CSignalBaseEvent& event);
    virtual void SetConferenceId(int32_t conferenceId) { m_conferenceId = conferenceId; }
    virtual void SetConferenceType(int32_t conferenceType) { m_conferenceType = conferenceType; }
    virtual int32_t GetConferenceType() const { return m_conferenceType; }
    virtual void ClearConferenceId() { m_conferenceId = -1; }
    virtual int32_t GetConferenceId() const { return m_conferenceId; }
    virtual bool IsInConference() const { return m_conferenceId >= 0; }
    virtual void SetDestinationURL(const Utils::CStringW& url) { m_destinationURL = url; }

    // --- the process-wide session counter ---------------------------------------
    // The current value, which the counter then passes (remote sessions draw
    // their ids here too).
    static int32_t TakeNextSessionId();
    // For tests, which share the process: the next id handed out.
    static void ResetSessionIdCounter(int32_t next = 1);

    // --- state ------------------------------------------------------------------
    const CSessionState& GetState() const { return m_state; }
    int32_t GetStateId() const { return m_state.GetState(); }
    CSessionState& SetState(int32_t state) { return m_state.SetState(state); }

    // --- properties ---------------------------------------------------------------
    void SetProperty(const Utils::CStringW& name, const Utils::CStringW& value);
    Utils::CStringW GetProperty(const Utils::CStringW& name, const Utils::CStringW& defaultValue) const;
    bool GetProperty(const Utils::CStringW& name, Utils::CStringW& value) const;
    bool HasProperty(const Utils::CStringW& name) const;
    // Logs an error and answers false when absent.
    bool RemoveProperty(const Utils::CStringW& name);
    const CSessionPropertyList& GetProperties() const { return m_properties; }

    // --- names and contact ----------------------------------------------------------
    void SetPreferredName(const Utils::CStringW& firstName, const Utils::CStringW& lastName);
    // The contact lookup under the handle instead of the destination URL.
    void UpdateContact(const Utils::CStringW& handle);
    // The user part of the preferred name, else of the display name, else
    // the destination URL formatted by the number formatting rules.
    Utils::CStringW GetRemoteUser() const;
    Utils::CStringW GetPreferredOrDisplayUser() const;

    // --- header texts of incoming calls (SessionHeaderText.cpp) -------------------
    // The part after "=" of a text holding "qoext" that splits into exactly
    // two parts; the output is left alone otherwise.
    static void ExtractQoextValue(const Utils::CStringW& text, Utils::CStringW& extension);
    static Utils::CStringW ExtractCollectedDigits(const Utils::CStringW& text);
    static Utils::CStringW ExtractQuotedName(const Utils::CStringW& text);
    static Utils::CStringW ExtractQuotedNameUser(const Utils::CStringW& text);
    // Stores and answers the redirect reason of a "Reason=Redirection;cause="
    // text; -1 (the field unchanged) when it names none.
    int32_t ParseRedirectReason(const Utils::CStringW& text);
    static Utils::CStringW ParseGroupPageCause(const Utils::CStringW& text);
    Utils::CStringW SetRedirectName(const Utils::CStringW& text);
    Utils::CStringW SetRedirectNumber(const Utils::CStringW& text);
    static Utils::CStringW CopyIfNotEmpty(const Utils::CStringW& text) { return text; }
    static bool IsCcRedirect(const Utils::CStringW& text);

    // --- flags with a log line ----------------------------------------------------------
    void SetGenerateEvents(bool generate);
    void SetGenerateCallHistoryRecord(bool generate);

    // --- fields ---------------------------------------------------------------------
    int32_t GetSessionId() const { return m_sessionId; }
    int32_t GetUALineId() const { return m_uaLineId; }
    void SetUALineId(int32_t line) { m_uaLineId = line; }
    const Utils::CStringW& GetDestinationURL() const { return m_destinationURL; }
    const Utils::CStringW& GetLocalURL() const { return m_localURL; }
    void SetLocalURL(const Utils::CStringW& url) { m_localURL = url; }
    const Utils::CStringW& GetRemoteContactURL() const { return m_remoteContactURL; }
    void SetRemoteContactURL(const Utils::CStringW& url) { m_remoteContactURL = url; }
    const Utils::CStringW& GetRemoteDisplayName() const { return m_remoteDisplayName; }
    void SetRemoteDisplayName(const Utils::CStringW& name) { m_remoteDisplayName = name; }
    const Utils::CStringW& GetRemoteUserExtension() const { return m_remoteUserExtension; }
    void SetRemoteUserExtension(const Utils::CStringW& extension) { m_remoteUserExtension = extension; }
    int32_t GetRedirectReason() const { return m_redirectReason; }
    const Utils::CStringW& GetRedirectName() const { return m_redirectName; }
    const Utils::CStringW& GetRedirectNumber() const { return m_redirectNumber; }
    const Utils::CStringW& GetPreferredRemoteDisplayName() const { return m_preferredRemoteDisplayName; }
    const Utils::CStringW& GetDestinationPAIURL() const { return m_destinationPAIURL; }
    void SetDestinationPAIURL(const Utils::CStringW& url) { m_destinationPAIURL = url; }
    const Utils::CStringW& GetCollectedDigits() const { return m_collectedDigits; }
    void SetCollectedDigits(const Utils::CStringW& digits) { m_collectedDigits = digits; }
    const Utils::CStringW& GetUUIInfo() const { return m_uuiInfo; }
    void SetUUIInfo(const Utils::CStringW& info) { m_uuiInfo = info; }
    const Utils::CStringW& GetRawUUIInfo() const { return m_rawUuiInfo; }
    void SetRawUUIInfo(const Utils::CStringW& info) { m_rawUuiInfo = info; }
    const CUserToUserInformation& GetUUIData() const { return m_uuiData; }
    bool HasUUIData() const { return m_hasUuiData; }
    void SetUUIData(const CUserToUserInformation& data)
    {
        m_uuiData = data;
        m_hasUuiData = true;
    }
    int32_t GetContactId() const { return m_contactId; }
    bool GetGenerateEvents() const { return m_generateEvents; }
    bool GetGenerateCallHistoryRecord() const { return m_generateCallHistoryRecord; }
    int32_t GetSessionType() const { return m_sessionType; }
    void SetSessionType(int32_t type) { m_sessionType = type; }
    // Types 0 to 2 are calls.
    bool IsCallSession() const { return m_sessionType >= 0 && m_sessionType <= 2; }

    ISessionObserver* GetSessionObserver() const { return m_observer; }
    void SetSessionObserver(ISessionObserver* observer) { m_observer = observer; }
    ISignalInterface* GetSignalInterface() const { return m_signalInterface; }
    // Test seam: the owner's signal interface, which a session takes when it
    // is made; manager_session_tests give one of their own.
    void SetSignalInterface(ISignalInterface* signalInterface) { m_signalInterface = signalInterface; }
    ISessionHelper* GetOwner() const { return m_owner; }

    bool IsLineAppearanceReservationEnabled() const { return m_lineAppearanceReservation; }
    void SetLineAppearanceReservationEnabled(bool enabled) { m_lineAppearanceReservation = enabled; }
    bool IsEmergencyCall() const { return m_emergencyCall; }
    void SetEmergencyCall(bool emergency) { m_emergencyCall = emergency; }
    bool IsAnonymousLineSet() const { return m_anonymousLineSet; }
    void SetAnonymousLineSet(bool anonymous) { m_anonymousLineSet = anonymous; }
    bool IsPrivacyIdSet() const { return m_privacyIdSet; }
    void SetPrivacyIdSet(bool privacy) { m_privacyIdSet = privacy; }
    bool IsCallPreserved() const { return m_callPreserved; }
    void SetCallPreserved(bool preserved) { m_callPreserved = preserved; }
    bool IsOutOfDialogTransferPending() const { return m_outOfDialogTransferPending; }
    void SetOutOfDialogTransferPending(bool pending) { m_outOfDialogTransferPending = pending; }
    bool IsGroupPageCall() const { return m_groupPageCall; }
    void SetGroupPageCall(bool groupPage) { m_groupPageCall = groupPage; }
    bool IsHotlineCall() const { return m_hotlineCall; }
    void SetHotlineCall(bool hotline) { m_hotlineCall = hotline; }
    int32_t GetPendingControlRequestId() const { return m_pendingControlRequestId; }
    void SetPendingControlRequestId(int32_t id) { m_pendingControlRequestId = id; }
    bool IsControlRequestAnsweredByJoinResult() const { return m_controlRequestAnsweredByJoinResult; }
    void SetControlRequestAnsweredByJoinResult(bool byJoin) { m_controlRequestAnsweredByJoinResult = byJoin; }

protected:
    // The contact lookup under the handle: steps after the empty-URL check.
    void LookUpContact(const Utils::CStringW& handle);

    Utils::CStringW m_destinationURL;
    Utils::CStringW m_localURL;
    Utils::CStringW m_remoteContactURL;
    Utils::CStringW m_remoteDisplayName;
    Utils::CStringW m_remoteUserExtension;
    int32_t m_redirectReason = -1;
    Utils::CStringW m_redirectName;
    Utils::CStringW m_redirectNumber;
    Utils::CStringW m_preferredRemoteDisplayName;
    Utils::CStringW m_destinationPAIURL;
    Utils::CStringW m_collectedDigits;
    Utils::CStringW m_uuiInfo;
    Utils::CStringW m_rawUuiInfo;
    CUserToUserInformation m_uuiData;
    bool m_hasUuiData = false;
    int32_t m_uaLineId = -1;
    int32_t m_sessionId;
    int32_t m_conferenceId = -1;
    int32_t m_conferenceType = 0;
    int32_t m_contactId = -1;
    bool m_generateEvents = true;
    bool m_generateCallHistoryRecord = true;
    int32_t m_sessionType = -1;
    CSessionState m_state;
    CSessionPropertyList m_properties;
    ISessionObserver* m_observer = nullptr;
    ISignalInterface* m_signalInterface = nullptr;
    bool m_lineAppearanceReservation = true;
    bool m_emergencyCall = false;
    bool m_anonymousLineSet = false;
    bool m_privacyIdSet = false;
    ISessionHelper* m_owner = nullptr;
    bool m_callPreserved = false;
    bool m_outOfDialogTransferPending = false;
    bool m_groupPageCall = false;
    bool m_hotlineCall = false;
    int32_t m_pendingControlRequestId = -1;
    bool m_controlRequestAnsweredByJoinResult = false;
};

} // namespace Control

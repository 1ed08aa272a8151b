#pragma once
// CZHSIPAdaptor: the SIP adaptor of one signaling manager, the only place
// where the signaling layer meets the SIP user agent. It brings the user
// agent up (data, event and line managers, the transport, the registration
// line set, the user's and the anonymous line set), registers, refreshes and
// unregisters, and turns the signal adaptor operations into calls of the
// line manager's flat functions. The user agent's events come back through
// the UA event handler as signal events; the adaptor corrects or swallows
// those of pending line reservations and passes the rest to its signal
// observer.
//
// Every line-manager call carries the adaptor id, the id of the owning
// signaling manager, so that one line manager serves the line sets of
// several adaptors.
//
// Threads: the operations run on the signaling thread; OnSipSignalEvent and
// the raw-message operations on the user agent's event thread and on
// transport threads. The adaptor lock, a re-entrant lock, keeps the
// reservation list, the registration state and the network-error state
// consistent between them.
#include "adaptor/signal/zhsip/PendingLineReservations.h"
#include "adaptor/signal/zhsip/SipSignalAdaptor.h"
#include "adaptor/signal/zhsip/UAAdaptorHelper.h"
#include "adaptor/signal/zhsip/UAEventHandlerObserver.h"
#include "adaptor/signal/zhsip/UAMediaConnectionHelper.h"
#include "adaptor/signal/zhsip/UserRecord.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ZHSIP {
class CNameValueList;
}

class CAppEventListener;
class CCallMediaRecords;
class ContentTypeList;
class CUAEventHandler;
class CUANetworkInterface;
class ISipSignalHelper;
class ISipSignalObserver;

namespace Config {
class CConfigurationManager;
}

namespace ZHSIP {
struct sLMContent;
}

namespace Msg {
class CSocketConnectionEvent;
}

class CZHSIPAdaptor : public ISipSignalAdaptor, public IUAEventHandlerObserver, public IUAAdaptorHelper {
public:
    // Registration states.
    static constexpr int32_t kNotRegistered = 0;
    static constexpr int32_t kUnregistering = 3;
    static constexpr int32_t kRegistering = 4;
    static constexpr int32_t kRegistered = 5;

    // Event types of the line sets' events and of the line manager's events.
    static constexpr int32_t kLineSetEventType = 3002;
    static constexpr int32_t kLineManagerEventType = 10203;

    // Bits of the status flags handed to the line manager with the
    // unregister and unsubscribe requests.
    static constexpr uint32_t kStatusRegisteredBit = 0x01;
    static constexpr uint32_t kStatusLogoffBit = 0x10;

    // Only stores its arguments; nothing is started.
    CZHSIPAdaptor(ISipSignalObserver* observer, ISipSignalHelper* helper, int32_t adaptorId);
    ~CZHSIPAdaptor() override;
    CZHSIPAdaptor(const CZHSIPAdaptor&) = delete;
    CZHSIPAdaptor& operator=(const CZHSIPAdaptor&) = delete;

    // ---- the signal adaptor operations ----
    int32_t Discover() override;
    int32_t StartRegistration() override;
    int32_t StartUnregistration() override;
    int32_t SendOptions(int32_t lineId) override;
    void Activate() override;
    void DeActivate() override;
    void ClearDialogs() override;
    int32_t Initialize(int32_t transportStartValue) override;
    int32_t Terminate() override;
    int32_t StartSession(bool anonymous) override;
    int32_t ReserveLineAppearance(int32_t lineAppearanceId, const CStringW& ownerUri, int32_t requestingSessionId,
                                  int32_t expiry, const CStringW& requestHeaders,
                                  const CStringW& requestValue) override;
    int32_t CancelLineReservation(int32_t requestingSessionId) override;
    int32_t GetLineDialogInfo(int32_t lineId, CStringW& callId, CStringW& localTag, CStringW& remoteTag) override;
    int32_t StartCallSession(const CStringW& remoteUser, int32_t lineId, int32_t bandwidth,
                             Utils::CMediaSession* mediaSession, bool partOfConference, int32_t useLineId,
                             int32_t privacy, int32_t answerModeAuto, bool anonymous, const CStringW& requestHeaders,
                             const CStringW& requestValue, int32_t adjunctOrigination) override;
    int32_t EndSession(int32_t lineId, bool anonymous) override;
    int32_t SetSessionObserver(int32_t observedLineId, int32_t observingLineId) override;
    int32_t SetCorrelatedSessionLineID(int32_t lineId, int32_t correlatedLineId) override;
    int32_t AcceptControlRequest(int32_t lineId, int32_t isFinal, int32_t code) override;
    int32_t NotifyController(int32_t lineId, int32_t code, const CStringW& text) override;
    int32_t CallHold(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                     int32_t holdReason, const CStringW& requestHeaders, const CStringW& requestValue) override;
    int32_t CallUnhold(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                       const CStringW& requestHeaders, const CStringW& requestValue) override;
    int32_t AnswerCallSession(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                              int32_t lineIdParam, const CStringW& responseId) override;
    void GetLocalAddress(Utils::CHostAddress& address) override;
    void GetServerAddress(Utils::CHostAddress& address) override;
    void GetSipAddressUser(CStringW& user, const CStringW& address) override;
    void NormalizeSipAddress(CStringW& normalized, const CStringW& address, bool keepParameters) override;
    int32_t JoinCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t lineId,
                            const CStringW& joinCallId, const CStringW& joinFromTag, const CStringW& joinToTag,
                            int32_t lineAppearanceId, const CStringW& ownerUri, int32_t bandwidth,
                            Utils::CMediaSession* mediaSession, int32_t keepMediaProcessor,
                            const CStringW& requestHeaders, const CStringW& requestValue) override;
    int32_t AnswerCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t lineId,
                              const CStringW& replacesCallId, const CStringW& replacesFromTag,
                              const CStringW& replacesToTag, int32_t lineAppearanceId, const CStringW& ownerUri,
                              int32_t bandwidth, Utils::CMediaSession* mediaSession) override;
    int32_t AcceptSubscriptionPending(int32_t lineId, int32_t duration, bool authorizationPending) override;
    int32_t DenySubscription(int32_t lineId) override;
    int32_t StartSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration, int32_t& lineId,
                              const CStringW& contentType, const CStringW& secondBody, const CStringW& body) override;
    int32_t StartUnsubscription(const CStringW& remoteUser, const CStringW& package, int32_t lineId) override;
    int32_t RefreshSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                int32_t lineId) override;
    int32_t CancelPresenceSubscription(int32_t lineId) override;
    int32_t DestroyLine(int32_t lineId) override;
    int32_t SendPresenceNotification(int32_t lineId, int32_t subscriptionState, const CStringW& presentity,
                                     const CStringW& remoteUser, int32_t presenceState) override;
    int32_t SendPublish(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                        const CStringW& contentType, const CStringW& body, int32_t& lineId, int32_t kind) override;
    int32_t InvokeZTLFeature(const CStringW& featureUri, int32_t targetLineId) override;
    int32_t StartSCSession(const CStringW& featureUri) override;
    int32_t SendMsg(const CStringW& body, const CStringW& remoteUser, int32_t lineId, bool pageMode,
                    bool html) override;
    int32_t UnattendedTransfer(int32_t lineId, const CStringW& remoteUser) override;
    int32_t Redirect(int32_t lineId, const CStringW& target) override;
    int32_t AttendedTransfer(int32_t throughLineId, int32_t transferToLineId, bool join) override;
    int32_t ReferFromRefer(int32_t lineId) override;
    int32_t CallRinging(int32_t lineId, Utils::CMediaSession* mediaSession) override;
    int32_t CallRinging(int32_t lineId) override;
    int32_t Refer(const SReferRequest& request) override;
    int32_t MediaAccept(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                        int32_t firstValue, int32_t secondValue) override;
    void GetContactAddress(CStringW& contact) override;
    int32_t GetTransportType() override;
    int32_t AcceptUnattendedTransfer(const CStringW& remoteUser, int32_t newLineId, int32_t originatingLineId,
                                     int32_t bandwidth, Utils::CMediaSession* mediaSession, int32_t lineIdParam,
                                     const CStringW& requestHeaders, const CStringW& requestValue) override;
    int32_t AcceptRedirect(const CStringW& target, int32_t originatingLineId, int32_t bandwidth,
                           Utils::CMediaSession* mediaSession) override;
    int32_t AcceptAttendedTransfer(const CStringW& remoteUser, int32_t newLineId, int32_t originatingLineId,
                                   const CStringW& data, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                   bool join, int32_t isFocus, int32_t lineIdParam, const CStringW& requestHeaders,
                                   const CStringW& requestValue, bool plainSip) override;
    int32_t AcceptOODAttendedTransfer(const CStringW& remoteUser, int32_t newLineId, int32_t observingLineId,
                                      const CStringW& data, int32_t bandwidth,
                                      Utils::CMediaSession* mediaSession) override;
    int32_t AcceptCallManagementScreening(const CStringW& target, int32_t originatingLineId, int32_t bandwidth,
                                          Utils::CMediaSession* mediaSession) override;
    int32_t AcceptQeltoActionOODRefer(int32_t lineId) override;
    int32_t RenegotiateMedia(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession, int32_t firstValue,
                             int32_t secondValue) override;
    int32_t MediaQuery(int32_t lineId) override;
    int32_t InviteToLocalConference(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession) override;
    int32_t SendData(int32_t lineId, const CStringW& body, int32_t contentKind, int32_t& cseq) override;
    int32_t DenySession(int32_t lineId, int32_t statusCode, const CStringW& reason) override;
    int32_t ProcessRegistrationUpdate(const Msg::CSignalRegisterResponseEvent& event) override;
    int32_t PostUnregistration() override;
    void GetUserAgentVersion(CStringW& version) override;
    int32_t GetAdaptorId() override;
    int32_t StopOutboundNetworkServices() override;
    void ProcessFastResponseEvent(const Msg::CBaseMessage& message) override;
    int32_t ClearLineAppearance(int32_t lineAppearanceId, const CStringW& text) override;
    void GetContactAddressForLine(CStringW& contact, int32_t lineId) override;

    // ---- IUAEventHandlerObserver ----
    void OnSipSignalEvent(Msg::CSignalBaseEvent& event) override;
    void OnRawSipMessageSent(const char* bytes, int32_t length, const char* peerHost, uint16_t peerPort) override;
    void OnRawSipMessageReceived(const char* text, int32_t length, const char* peerHost, uint16_t peerPort) override;
    ISipSignalObserver* GetSignalObserver() override;

    // ---- IUAAdaptorHelper ----
    CUserRecord* GetUserRecord() override;
    int32_t GetRegistrationState() override;
    IUAEventHandlerObserver* GetEventHandlerObserver() override;

    // The configuration the adaptor and its user record read: the
    // process-wide manager unless one is set.
    void SetConfigurationManager(Config::CConfigurationManager* configuration);

    // Whether the link to the server is considered broken.
    bool IsNetworkErrorDetected() const { return m_networkErrorDetected.load() != 0; }

protected:
    // The pending line reservations; the adaptor lock guards them.
    CPendingLineReservations& PendingLineReservations() { return m_pendingReservations; }

private:
    Config::CConfigurationManager& Configuration() const;
    static CUANetworkInterface& Transport();

    // Start-up of the line manager and of the line sets.
    void InitializeLineManager();
    uint32_t ConfigureLineset();
    uint32_t ConfigureAnonymousLineset();
    // What tells the user's and the anonymous line set apart.
    struct SLineSetSetup {
        const char* lineSetName;
        const char* loginUser;  // null for none
        CStringW alternateUser; // user part of the alternate line set names
        bool logSteps;          // the user's line set logs its steps
    };
    // Creates the line set (or finds it again), logs it in, adds its
    // alternate names and sets the server as its default proxy.
    uint32_t ConfigureLineSet(const SLineSetSetup& setup);
    // Both line-set configurations, each failure logged.
    void ConfigureLinesets();
    void ProcessConnectEvent(const Msg::CSocketConnectionEvent& event);

    int32_t InternalRegister();
    // The contact of a REGISTER: the line set name with the shared-control
    // parameter unless the login mode excludes it.
    Utils::CStringA RegistrationContact();
    struct SRegistrationTexts;
    // The registration record (contact, local port, q-value, expires) and
    // the texts of a REGISTER or OPTIONS request.
    void PrepareRegistration(SRegistrationTexts& texts, const Utils::CStringA& contact, int32_t expires,
                             bool withContactParameters);
    void SetRegistrationState(int32_t state);
    // Logs the user record, without its passwords.
    void DumpUserRecord();
    // The user record's user name as NormalizeSipAddress gives it without
    // parameters.
    CStringW NormalizedUserName();

    // Stores the flag and hands it to the line manager for both line sets
    // when it changes.
    void SetNetworkErrorDetected(bool detected);
    // Passes the event to the signal observer when there is one.
    void PassOn(Msg::CSignalBaseEvent& event);
    // The reservation work of the user agent's line events; false when the
    // event is not to be passed on.
    bool ProcessReservationEvent(Msg::CSignalBaseEvent& event);
    void RaiseLineReservationEvent(const CReservingSessionInformation& reservation, const CStringW& lineSetName,
                                   int32_t status);

    // Undoes the creations of Initialize after a failure.
    void AbandonInitialize();

    // ---- helpers of the call and line operations ----
    // The anonymous line set's name when asked for, else the user's.
    const char* LineSetName(bool anonymous) const;
    // Login mode 3: the line sets keep the media proxy in the contact of
    // their calls and re-INVITEs.
    bool KeepMediaProxy();
    // Reserves a line in the user's or the anonymous line set; the line, or
    // -1.
    int32_t InternalReserveLine(bool anonymous);
    // In peer-to-peer mode, gives the line (of the user's or the anonymous
    // line set) the far end's host and port taken from the address; true at
    // once otherwise. False (logged) on failure.
    bool InternalProvisionConnection(const CStringW& address, int32_t lineId, bool anonymous = false);
    // The session bandwidth attributes of the bandwidth on the line; false,
    // with the line manager's error text, when the line manager refuses.
    bool SetSessionBandwidthAttributes(int32_t lineId, int32_t bandwidth, bool anonymous, const char*& error);
    // Builds the media records of the media session and sets the session
    // bandwidth on the line; false, logged with the operation's lines, when
    // either fails.
    bool PrepareCallMedia(CCallMediaRecords& media, Utils::CMediaSession* mediaSession, int32_t bandwidthLineId,
                          int32_t bandwidth, bool anonymous, const char* noMediaLine, const char* bandwidthLine);
    // The contact parameters of a line appearance (appearance id, owner
    // user, owner domain); false for a negative id or an owner URI without
    // a user part.
    bool BuildContactParameters(int32_t lineAppearanceId, const CStringW& ownerUri,
                                Utils::CArray<CStringW>& parameters);
    // A feature call on a newly reserved line; the line, or -1.
    int32_t InternalInvokeFeature(const CStringW& featureUri, int32_t targetLineId,
                                  const Utils::CArray<CStringW>& contactParameters, int32_t expiry);
    int32_t InternalSendSIPErrorResponse(int32_t lineId, int32_t status, const CStringW& reason);
    // A hold or resume re-INVITE with the reason code; `operation` and
    // `action` ("hold", "resume") name it in the log.
    int32_t RenegotiateHold(const char* operation, const char* action, int32_t lineId, int32_t bandwidth,
                            Utils::CMediaSession* mediaSession, bool anonymous, int32_t reason,
                            const CStringW& requestHeaders, const CStringW& requestValue);
    // The shared steps of answering with a replacement and of joining:
    // peer-to-peer provisioning, media and bandwidth on the user's line set,
    // and the contact parameters when the line appearance id is 1 or more;
    // false (logged under the operation's name) when one fails.
    bool PrepareDialogCall(const char* operation, const CStringW& requestUri, int32_t lineId, int32_t bandwidth,
                           Utils::CMediaSession* mediaSession, int32_t lineAppearanceId, const CStringW& ownerUri,
                           CCallMediaRecords& media, Utils::CArray<CStringW>& contactParameters);
    // A redirected or screened call taken on a newly reserved line: the
    // line manager's operation, the line whose bandwidth is set, and the
    // operation's log lines.
    struct SRedirectedCall {
        uint32_t (*accept)(const char* lineSetName, int32_t lineId, int32_t newLineId, const char* target,
                           const ZHSIP::sLMMediaConnection* media, int32_t mediaCount,
                           ZHSIP::CNameValueList* callAttributes, int32_t index);
        bool bandwidthOnOriginatingLine;
        const char* noMediaLine;
        const char* bandwidthLine;
        const char* failureLine;
    };
    // The new line, or -1 (logged).
    int32_t AcceptRedirectedCall(const SRedirectedCall& call, const CStringW& target, int32_t originatingLineId,
                                 int32_t bandwidth, Utils::CMediaSession* mediaSession);
    // The heading and one line per pending line reservation.
    void LogPendingReservations(const char* heading) const;

    // ---- helpers of the subscription, presence and message operations ----
    // The scheme ("sip:" or "sips:") of subscription targets, from the media
    // encryption, the transport and the subscribe security setting; logged.
    CStringW GetSubscribePrefix();
    // The target of a refresh or an unsubscription: the remote user, with
    // the subscribe prefix in front when it carries no scheme.
    CStringW ExistingSubscriptionTarget(const CStringW& remoteUser);
    // LineSubscribe on the user's line set with the accept list of the
    // content types; the line manager's result.
    uint32_t LineSubscribe(int32_t lineId, const CStringW& target, const CStringW& package,
                           const ZHSIP::sLMContent& body, int32_t duration, ContentTypeList& accept, int32_t maxUsers,
                           uint32_t flags);

    std::unique_ptr<CUAEventHandler> m_eventHandler;
    std::unique_ptr<CAppEventListener> m_eventListener;
    CUserRecord m_userRecord;
    // The contact of the last REGISTER sent, which the unregistration names
    // so that the registrar removes that very binding.
    Utils::CStringA m_registeredContact;
    CStringW m_userAgentVersion;
    CStringW m_userAgentName;
    uint8_t m_lineManagerInitialized = 0;
    CUAMediaConnectionHelper m_mediaConnectionHelper;
    CPendingLineReservations m_pendingReservations;
    com::qelto::sip::ZHSyncLock m_lock;
    std::atomic<ISipSignalObserver*> m_signalObserver;
    ISipSignalHelper* m_signalHelper;
    std::atomic<uint8_t> m_networkErrorDetected{0};
    uint32_t m_statusFlags = 0;
    int32_t m_adaptorId;
    int32_t m_transportStartValue = -1;
    Config::CConfigurationManager* m_configuration = nullptr;
};

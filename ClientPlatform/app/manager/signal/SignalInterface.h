#pragma once
// CSignalInterface: the signal interface one per-server signaling manager
// embeds. It owns the manager's SIP adaptor (created by InitializeSip,
// deleted by Terminate) and forwards almost every operation to it
// (SignalInterfaceForwarding.cpp); without an adaptor each operation answers
// its fixed result. Towards the adaptor it is the observer that posts the
// adaptor's signal events on the bus and feeds the raw SIP message trace,
// and the helper that gives the adaptor its configuration
// (SignalInterfaceConfig.cpp).
//
// The forwarded operations take no lock here; they run on their callers'
// threads. Log lines go to the "SIGNAL" category; the passwords are held
// only to be handed to the adaptor and are never logged.
#include "adaptor/signal/zhsip/SipSignalAdaptor.h"
#include "adaptor/signal/zhsip/SipSignalObserver.h"
#include "manager/signal/ISignalInterface.h"
#include "manager/signal/SipTraceFragments.h"

#include <functional>
#include <memory>

namespace Config {
class CConfigurationManager;
}

class CSignalInterface : public ISignalInterface, public ISipSignalObserver, public ISipSignalHelper {
public:
    // Makes the adaptor InitializeSip initializes: the signal interface as
    // its observer and helper, and the manager id.
    using AdaptorFactory = std::function<std::unique_ptr<ISipSignalAdaptor>(
        ISipSignalObserver& observer, ISipSignalHelper& helper, int32_t managerId)>;

    CSignalInterface();
    // Does not touch the adaptor: its owner calls Terminate first.
    ~CSignalInterface() override;
    CSignalInterface(const CSignalInterface&) = delete;
    CSignalInterface& operator=(const CSignalInterface&) = delete;

    // The configuration read, by this interface and by the adaptor it makes
    // next: the process-wide manager unless one is set (the signaling
    // manager passes on the one it was given).
    void SetConfigurationManager(Config::CConfigurationManager* configuration) { m_configuration = configuration; }
    // The adaptor maker.
    // Test seam: MakeZHSIPAdaptor with this interface's configuration
    // unless set; manager_signal_tests (SignalInterfaceTest) give their own.
    void SetAdaptorFactory(AdaptorFactory factory) { m_adaptorFactory = std::move(factory); }
    // A new CZHSIPAdaptor reading the configuration (the process-wide
    // manager when null).
    static std::unique_ptr<ISipSignalAdaptor> MakeZHSIPAdaptor(ISipSignalObserver& observer, ISipSignalHelper& helper,
                                                               int32_t managerId,
                                                               Config::CConfigurationManager* configuration);

    // --- ISignalInterface, in slot order ------------------------------------
    int32_t InitializeSip(const CStringW& userName, const CStringW& password, const CStringW& userId, bool defer,
                          int32_t managerId, const CStringW& proxyServer, int32_t transportType, int32_t transportPort,
                          bool peerToPeer, int32_t adaptorStartValue, const CStringW& ha1Password) override;
    int32_t UnsupportedOperation(int32_t operation) override;
    int32_t Terminate() override;
    int32_t StartRegistration() override;
    int32_t StartUnregistration() override;
    int32_t SendOptions(int32_t lineId) override;
    void NormalizeSipAddress(CStringW& normalized, const CStringW& address, bool keepParameters) override;
    void GetSipAddressUser(CStringW& user, CStringW address) override;
    int32_t ReserveLineAppearance(int32_t lineAppearanceId, const CStringW& ownerUri, int32_t requestingSessionId,
                                  int32_t expiry, const CStringW& requestHeaders,
                                  const CStringW& requestValue) override;
    int32_t CancelLineReservation(int32_t requestingSessionId) override;
    int32_t GetLineDialogInfo(int32_t lineId, CStringW& callId, CStringW& localTag, CStringW& remoteTag) override;
    int32_t JoinCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t sessionId,
                            const CStringW& joinCallId, const CStringW& joinFromTag, const CStringW& joinToTag,
                            int32_t lineAppearanceId, const CStringW& ownerUri, int32_t bandwidth,
                            Utils::CMediaSession* mediaSession, int32_t keepMediaProcessor,
                            const CStringW& requestHeaders, const CStringW& requestValue) override;
    int32_t AnswerCallSession(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                              int32_t lineIdParam, const CStringW& responseId) override;
    int32_t AnswerCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t sessionId,
                              const CStringW& replacesCallId, const CStringW& replacesFromTag,
                              const CStringW& replacesToTag, int32_t lineAppearanceId, const CStringW& ownerUri,
                              int32_t bandwidth, Utils::CMediaSession* mediaSession) override;
    int32_t StartCallSession(const CStringW& remoteUser, int32_t sessionId, int32_t bandwidth,
                             Utils::CMediaSession* mediaSession, bool partOfConference, int32_t useLineId,
                             int32_t privacy, int32_t answerModeAuto, bool anonymous, const CStringW& requestHeaders,
                             const CStringW& requestValue, int32_t adjunctOrigination) override;
    int32_t AcceptSubscriptionPending(int32_t sessionId, int32_t duration, bool authorizationPending) override;
    int32_t DenySubscription(int32_t sessionId) override;
    int32_t StartSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration, int32_t& lineId,
                              const CStringW& contentType, const CStringW& secondBody, const CStringW& body) override;
    int32_t StartUnsubscription(const CStringW& remoteUser, const CStringW& package, int32_t sessionId) override;
    int32_t RefreshSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                int32_t lineId) override;
    int32_t InvokeZTLFeature(const CStringW& featureUri, int32_t targetLineId) override;
    int32_t StartSCSession(const CStringW& featureUri) override;
    int32_t Discover() override;
    void GetLocalAddress(Utils::CHostAddress& address) override;
    void GetServerAddress(Utils::CHostAddress& address) override;
    void GetContactAddress(CStringW& contact) override;
    int32_t GetTransportType() override;
    int32_t ProcessRegistrationUpdate(const Msg::CSignalRegisterResponseEvent& event) override;
    int32_t PostUnregistration() override;
    int32_t CancelPresenceSubscription(int32_t sessionId) override;
    int32_t DestroyLine(int32_t lineId) override;
    int32_t SendPresenceNotification(int32_t sessionId, int32_t subscriptionState, const CStringW& presentity,
                                     const CStringW& remoteUser, int32_t presenceState) override;
    int32_t SendPublish(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                        const CStringW& contentType, const CStringW& body, int32_t& lineId, int32_t kind) override;
    int32_t EndSession(int32_t sessionId, bool anonymous) override;
    int32_t StartSession(bool anonymous) override;
    int32_t SendMsg(const CStringW& body, const CStringW& remoteUser, int32_t sessionId, bool pageMode,
                    bool html) override;
    int32_t CallHold(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                     int32_t holdReason, const CStringW& requestHeaders, const CStringW& requestValue) override;
    int32_t CallUnhold(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                       const CStringW& requestHeaders, const CStringW& requestValue) override;
    int32_t Refer(const SReferRequest& request) override;
    int32_t UnattendedTransfer(int32_t sessionId, const CStringW& remoteUser) override;
    int32_t Redirect(int32_t sessionId, const CStringW& target) override;
    int32_t AttendedTransfer(int32_t transferToLineId, int32_t throughSessionId, bool join) override;
    int32_t ReferFromRefer(int32_t sessionId) override;
    int32_t CallRinging(int32_t sessionId, Utils::CMediaSession* mediaSession) override;
    int32_t CallRinging(int32_t sessionId) override;
    int32_t MediaAccept(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                        int32_t firstValue, int32_t secondValue) override;
    int32_t MediaQuery(int32_t sessionId) override;
    int32_t AcceptUnattendedTransfer(const CStringW& remoteUser, int32_t transferLineId, int32_t originatingLineId,
                                     int32_t bandwidth, Utils::CMediaSession* mediaSession, int32_t lineIdParam,
                                     const CStringW& requestHeaders, const CStringW& requestValue) override;
    int32_t AcceptAttendedTransfer(const CStringW& remoteUser, int32_t transferLineId, int32_t originatingLineId,
                                   const CStringW& data, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                   bool join, int32_t isFocus, int32_t lineIdParam, const CStringW& requestHeaders,
                                   const CStringW& requestValue, bool plainSip) override;
    int32_t AcceptOODAttendedTransfer(const CStringW& remoteUser, int32_t transferLineId, int32_t observingLineId,
                                      const CStringW& data, int32_t bandwidth,
                                      Utils::CMediaSession* mediaSession) override;
    int32_t AcceptRedirect(const CStringW& target, int32_t originatingLineId, int32_t bandwidth,
                           Utils::CMediaSession* mediaSession) override;
    int32_t AcceptCallManagementScreening(const CStringW& target, int32_t originatingLineId, int32_t bandwidth,
                                          Utils::CMediaSession* mediaSession) override;
    int32_t RenegotiateMedia(int32_t sessionId, int32_t notPassedA, int32_t notPassedB, int32_t bandwidth,
                             Utils::CMediaSession* mediaSession) override;
    int32_t RenegotiateMedia(int32_t sessionId, int32_t notPassed, int32_t bandwidth,
                             Utils::CMediaSession* mediaSession, int32_t firstValue, int32_t secondValue) override;
    int32_t InviteToLocalConference(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession) override;
    int32_t SendData(int32_t sessionId, const CStringW& body, int32_t contentKind, int32_t& cseq) override;
    int32_t DenySession(int32_t sessionId, int32_t statusCode, const CStringW& reason) override;
    int32_t SetSessionObserver(int32_t observedSessionId, int32_t observingSessionId) override;
    int32_t SetCorrelatedSessionLineID(int32_t lineId, int32_t correlatedLineId) override;
    int32_t AcceptControlRequest(int32_t sessionId, int32_t isFinal, int32_t code) override;
    int32_t NotifyController(int32_t sessionId, int32_t code, const CStringW& text) override;
    int32_t StopOutboundNetworkServices() override;
    void ProcessFastResponseEvent(const Msg::CBaseMessage& message) override;
    void GetContactAddressForLine(CStringW& contact, int32_t lineId) override;
    ISipSignalAdaptor* GetSipAdaptor() override { return m_adaptor.get(); }
    int32_t AcceptQeltoActionOODRefer(int32_t sessionId) override;
    int32_t ClearLineAppearance(int32_t lineAppearanceId, const CStringW& text) override;

    // --- ISipSignalObserver ----------------------------------------------------
    // Posts the event to every interested listener, except the socket
    // connected and closed events (922, 923), which stay with the adaptor.
    void OnSignalEvent(Msg::CSignalBaseEvent& event) override;
    void OnRawSipMessageSent(const char* bytes, int32_t length, const char* peerHost, uint16_t peerPort) override;
    void OnRawSipMessageReceived(const char* text, int32_t length, const char* peerHost, uint16_t peerPort) override;

    // --- ISipSignalHelper ------------------------------------------------------
    // Fills the record from the members, the configuration and the network
    // manager; false (logged) when UDP finds no local address toward the
    // server, the rest of the record then unchanged.
    bool GetConfigInformation(CSipConfigInformation& info) override;
    // SipUserAccount; true.
    bool GetSipUserAccount(Utils::CStringW& account) override;

private:
    Config::CConfigurationManager& Configuration() const;
    // Runs the call on the adaptor, or answers `none` without one.
    template <class Result, class Call>
    Result Forward(Result none, Call call)
    {
        return m_adaptor ? call(*m_adaptor) : none;
    }

    CStringW m_userName;
    CStringW m_password;
    CStringW m_userId;
    CStringW m_ha1Password;
    // Address text of the SIP server (proxy) this manager serves.
    CStringW m_proxyServer;
    std::unique_ptr<ISipSignalAdaptor> m_adaptor;
    // 0 UDP, 1 TCP, 2 TLS.
    int32_t m_transportType = -1;
    // Only the low 16 bits are used.
    int32_t m_transportPort = 0;
    bool m_peerToPeer = false;
    CSipTraceFragments m_pendingFragments;
    Config::CConfigurationManager* m_configuration = nullptr;
    AdaptorFactory m_adaptorFactory;
};

#pragma once
// CLineManager: the one object through which the rest of the system drives
// the SIP user agent. It owns every line set (the named ones, one per SIP
// identity, and the registration line sets, one per line-set index), the
// SIP server, the network input manager and the input queue of parsed
// inbound messages with the thread (tEventQueueProcessor) that empties it.
//
// Every operation on a line set runs under the manager's processing token,
// whether it comes from a user call, from the inbound message thread or from
// a timer. The token is exclusive and not re-entrant; timer call-backs take
// it ahead of waiting user calls.
//
// The operations are defined by job: LineManager.cpp (start, stop, queue
// and processor thread), LineManagerLineSets.cpp (line sets and settings),
// LineManagerLines.cpp (user operations on lines), LineManagerTimers.cpp
// (timer call-backs), LineManagerDispatch*.cpp (inbound requests and
// responses). Results are the user agent's result codes: success
// kSuccessCode, failures of this module LineManagerFailure(reason) with the
// reasons of the module's text table.
#include "sipua/linemgr/NetworkInputManager.h"
#include "sipua/transport/NetworkCallbacks.h"
#include "sipua/transport/UALineManager.h"

#include "sipua/sdp/OwnedList.h"
#include "sipua/support/BlockingQueue.h"
#include "sipua/support/GenericManager.h"
#include "sipua/support/ModuleTexts.h"
#include "sipua/support/MutexList.h"
#include "sipua/support/ResultCode.h"
#include "sipua/support/Str.h"

#include "core/base/Event.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace ZHSIP {

class CLineSet;
class CNameValueList;
class CSIPServer;
class CSipMessage;
class ISIPServer;
class ISignalBus;
class IUASettings;
class SessionCtxt;
struct sLMAttachment;
struct sLMContent;
struct sLMMediaConnection;
struct sLMRegAttributes;
struct sLMSubscribeRequest;

constexpr uint32_t LineManagerFailure(uint32_t reason)
{
    return MakeFailureCode(kLineManagerModule, 0, reason);
}

// Index of a lookup that matches a line set of any index.
constexpr int32_t kAnyLineSetIndex = -2;

class CLineManager : public CGenericManager, public IUALineManager {
public:
    // The event type the SIP adaptor gives at start-up.
    static constexpr int32_t kAdaptorEventType = 10203;
    static constexpr int32_t kMaxUser = 31;

    CLineManager();
    // Stops processing; frees what a Shutdown left.
    ~CLineManager() override;

    // Logs "CLineManager::Init().\n": success.
    uint32_t Init() override;
    // The obsolete form without a user: logs and answers kGeneralFailureCode.
    uint32_t Shutdown() override;

    // ---- start and stop (LineManager.cpp) ----

    // Starts the queue, its thread, the network input manager and the SIP
    // server on the address and port, with the external network interface
    // when given; a later user only adds its bit. kGeneralFailureCode for a
    // user above 31, LineManagerFailure(0) when the SIP server cannot start
    // (the partial start is undone).
    uint32_t InitializeLineManager(const char* userAgent, int32_t eventType, const char* localAddress,
                                   int32_t localPort, const SNetworkCallbacks* callbacks, int32_t reserved,
                                   int32_t user);
    // Clears the user's bit; the last user tears everything down: success.
    // kGeneralFailureCode while other users remain.
    uint32_t Shutdown(int32_t user);

    // What the line sets and the SIP server are given. Set before the start.
    void SetSettings(std::shared_ptr<IUASettings> settings);
    void SetSignalBus(std::shared_ptr<ISignalBus> signalBus);
    // Makes the line sets InitializeLineSet and InitializeRegLineSet create.
    // Test seam: a plain CLineSet unless set; sipua_linemgr_tests give their
    // own.
    void SetLineSetFactory(std::function<CLineSet*(int32_t index)> factory);
    // The transport line sets and the inbound dispatch send through;
    // InitializeLineManager installs its CSIPServer here.
    void UseSipServer(std::shared_ptr<ISIPServer> server);

    // ---- line sets and their settings (LineManagerLineSets.cpp) ----

    uint32_t InitializeLineSet(const char* localAddress, const char* lineSetName, int32_t transport,
                               const char* userAgent, int32_t eventType, int32_t fastResponseTimeout,
                               int32_t waitForInviteResponseTime, int32_t index, int32_t localPort);
    uint32_t InitializeRegLineSet(const char* localAddress, int32_t eventType, int32_t fastResponseTimeout,
                                  int32_t waitForInviteResponseTime, int32_t index, int32_t localPort);
    uint32_t DestroyLineSet(const char* lineSetName, int32_t index);
    uint32_t DestroyRegLineSet(int32_t index);
    uint32_t DestroyLine(const char* lineSetName, int32_t lineId, int32_t index);
    uint32_t AddAlternateLineSetName(const char* lineSetName, const char* alternateName, int32_t index);
    uint32_t SetDefaultLineSet(const char* lineSetName, int32_t index);
    uint32_t SetDefaultProxy(const char* lineSetName, const char* proxyDomain, const char* proxyAddress, int32_t index);
    uint32_t SetLoginInfo(const char* lineSetName, const char* user, const char* password, int32_t index,
                          const char* ha1);
    uint32_t SetFastResponseTimeout(int32_t value, const char* lineSetName, int32_t index);
    uint32_t SetQeltoEnvironment(uint8_t flag, const char* lineSetName, int32_t index);
    uint32_t UpdateLinkRecovered(const char* lineSetName, int32_t index, uint8_t linkDown);
    uint32_t SetDNSServer(const char* address);
    void SetNullHoldAddress(uint8_t flag) { m_nullHoldAddress = flag; }
    uint8_t GetNullHoldAddress() const { return m_nullHoldAddress; }

    // The line set of that name and index (kAnyLineSetIndex: any index), or
    // null. The caller holds the token.
    CLineSet* FindLineSet(const char* lineSetName, int32_t index);
    // The language tag of LanguageInUse, or null for none.
    const char* GetLanguageTag();

    // ---- user operations on lines (LineManagerLines.cpp) ----

    uint32_t LineReserve(const char* lineSetName, int32_t* lineId, const char* uri, const char* displayName,
                         int32_t index);
    // 1 when the line was found in any line set (its Call-ID, local and
    // remote tag copied), else 0. Takes no token.
    int32_t GetLineDialogInfo(int32_t lineId, CStr& callId, CStr& localTag, CStr& remoteTag);
    uint32_t LineGetMediaConnection(const char* lineSetName, int32_t lineId, int32_t mediaIndex,
                                    sLMMediaConnection* connection, int32_t mediaRetrieval, int32_t index);
    uint32_t LineGetSessionBandwidthAttrs(const char* lineSetName, int32_t lineId, int32_t mediaRetrieval,
                                          COwnedList<Utils::CStringW>* attributes, int32_t index);
    // A line that another line set holds is moved into the named one, and
    // the attributes are set there.
    uint32_t LineSetSessionBandwidthAttrs(const char* lineSetName, int32_t lineId,
                                          const COwnedList<Utils::CStringW>* attributes, int32_t index);
    uint32_t LineGetAttachment(const char* lineSetName, int32_t lineId, const char* attachmentId,
                               sLMAttachment* attachment, int32_t index);
    uint32_t LineSetObservingLine(const char* lineSetName, int32_t observedLineId, int32_t observingLineId,
                                  int32_t index);
    uint32_t LineSetCorrelatedLineID(const char* lineSetName, int32_t lineId, int32_t correlatedLineId, int32_t index);

    // ---- registration, subscriptions and publications (LineManagerSubscriptions.cpp) ----

    // Registers through the registration line set of the index, with the
    // language tag: LineManagerFailure(0) without waiting for the token
    // when the index names no registration line set.
    uint32_t RegisterUser(const char* registrar, const char* user, const char* password, const char* proxyAddress,
                          int32_t transport, const sLMRegAttributes* attributes, const char* const* contactParams,
                          int32_t contactParamCount, int32_t registrationValue, int32_t index, const char* ha1);
    uint32_t LineSubscribe(const char* lineSetName, const sLMSubscribeRequest* request, int32_t index);
    uint32_t LineSubscribeAccept(const char* lineSetName, int32_t lineId, int32_t code, int32_t expires, int32_t index);
    uint32_t LineNotify(const char* lineSetName, int32_t lineId, const char* state, const char* reason,
                        const sLMContent* bodies, int32_t count, int32_t index);
    uint32_t LinePublish(const char* lineSetName, int32_t lineId, const char* destination, int32_t expires,
                         const char* package, const sLMContent* bodies, int32_t count, uint8_t kind, int32_t index);

    // ---- instant messages, INFO and OPTIONS on lines (LineManagerMessaging.cpp) ----
    // Each logs its entry (OPTIONS excepted) and runs the line set's
    // operation of the same purpose under the token.

    uint32_t LineInfo(const char* lineSetName, int32_t lineId, const sLMContent* bodies, int32_t count, int32_t* cseq,
                      int32_t index);
    uint32_t LinePageMessage(const char* lineSetName, int32_t lineId, const char* destination, const sLMContent* bodies,
                             int32_t count, int32_t index);
    uint32_t LineSessionMessage(const char* lineSetName, int32_t lineId, const char* destination,
                                const sLMContent* bodies, int32_t count, int32_t index);
    uint32_t LineIMSessionAccept(const char* lineSetName, int32_t lineId, int32_t index);
    // On the named line set; LineManagerFailure(0) without waiting for the
    // token when the index names no registration line set.
    uint32_t LineSendOptions(int32_t lineId, const char* lineSetName, const char* userName, const char* serverAddress,
                             int32_t protocol, int32_t index, const sLMRegAttributes* attributes,
                             const char* const* contactParams, int32_t contactParamCount);

    // ---- calls on lines (LineManagerCalls.cpp) ----
    // Each logs its entry and runs the line set's call operation under the
    // token. The call-making and answering ones add the language tag in use.

    // The line-ID parameter is not given (-1).
    uint32_t LineMakeCall(const char* lineSetName, int32_t lineId, const char* requestUri,
                          const sLMMediaConnection* media, int32_t mediaCount, CNameValueList* callAttributes,
                          uint8_t isFocus, const char* callId, const char* fromTag, const char* const* contactParams,
                          int32_t contactParamCount, int32_t expires, uint8_t privacy, uint8_t answerModeAuto,
                          const char* extraHeaders, const char* uriParams, uint8_t adjunctOrigination,
                          uint8_t keepMediaProcessor, int32_t index);
    uint32_t LineJoinCall(const char* lineSetName, int32_t lineId, const char* requestUri, const char* toUri,
                          const char* joinCallId, const char* joinFromTag, const char* joinToTag,
                          const char* const* contactParams, int32_t contactParamCount, const sLMMediaConnection* media,
                          int32_t mediaCount, const char* extraHeaders, const char* uriParams,
                          uint8_t keepMediaProcessor, int32_t index);
    uint32_t LineReplaceCall(const char* lineSetName, int32_t lineId, const char* requestUri, const char* toUri,
                             const char* replacesCallId, const char* replacesFromTag, const char* replacesToTag,
                             const char* const* contactParams, int32_t contactParamCount,
                             const sLMMediaConnection* media, int32_t mediaCount, int32_t index);
    uint32_t LineAnswer(const char* lineSetName, int32_t lineId, const char* toDisplayName,
                        const sLMMediaConnection* media, int32_t mediaCount, CNameValueList* callAttributes,
                        int32_t lineIdParam, uint8_t keepMediaProcessor, const char* responseId, int32_t index);
    uint32_t LineAlerting(const char* lineSetName, int32_t lineId, const char* toDisplayName, int32_t index);
    uint32_t LineAlerting(const char* lineSetName, int32_t lineId, const char* toDisplayName,
                          const sLMMediaConnection* media, int32_t mediaCount, int32_t index);
    // A 305 names the default line set's proxy as the Contact.
    uint32_t LineDeny(const char* lineSetName, int32_t lineId, int32_t status, const char* reasonPhrase, int32_t index);
    uint32_t LineHangup(const char* lineSetName, int32_t lineId, uint8_t localOnly, int32_t index);
    uint32_t LineRedirect(const char* lineSetName, int32_t lineId, const char* contactUri, int32_t index);
    uint32_t LineConnectDirect(const char* lineSetName, int32_t lineId, const char* host, int32_t port, int32_t index);
    // The call to where the call on lineId was redirected, made on the
    // reserved newLineId.
    uint32_t LineAcceptRedirectTransfer(const char* lineSetName, int32_t lineId, int32_t newLineId, const char* target,
                                        const sLMMediaConnection* media, int32_t mediaCount,
                                        CNameValueList* callAttributes, int32_t index);
    // The call a screening service lets through, made on the reserved
    // newLineId.
    uint32_t LineAcceptCallManagementScreening(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                               const char* target, const sLMMediaConnection* media, int32_t mediaCount,
                                               CNameValueList* callAttributes, int32_t index);

    // ---- transfers and REFER (LineManagerTransfers.cpp) ----
    // Each logs its entry and runs the line set's operation of the same
    // purpose under the token.

    uint32_t LineTransfer(const char* lineSetName, int32_t lineId, const char* targetUri, int32_t index);
    // Lines of two line sets are transferred with both line records.
    uint32_t LineTransfer(const char* lineSetName, int32_t lineId, int32_t targetLineId, uint8_t useJoin,
                          int32_t index);
    uint32_t LineRefer(const char* lineSetName, int32_t lineId, const char* requestUri, const char* referToUri,
                       const char* targetDialog, const char* referredBy, const char* replacesData, int32_t index);
    uint32_t LineReferFromRefer(const char* lineSetName, int32_t lineId, int32_t index);
    uint32_t LineAcceptAttendedTransfer(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                        const char* requestUri, const char* dialogData, const sLMMediaConnection* media,
                                        int32_t mediaCount, CNameValueList* callAttributes, uint8_t useJoin,
                                        uint8_t isFocus, int32_t lineIdParam, const char* extraHeaders,
                                        const char* uriParams, uint8_t acceptSent, int32_t index);
    uint32_t LineAcceptUnattendedTransfer(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                          const char* requestUri, const sLMMediaConnection* media, int32_t mediaCount,
                                          CNameValueList* callAttributes, int32_t lineIdParam, const char* extraHeaders,
                                          const char* uriParams, int32_t index);
    uint32_t LineAcceptOODAttendedTransfer(const char* lineSetName, int32_t observingLineId, int32_t newLineId,
                                           const char* requestUri, const char* replacesData,
                                           const sLMMediaConnection* media, int32_t mediaCount,
                                           CNameValueList* callAttributes, int32_t index);
    uint32_t LineAcceptControlRequest(const char* lineSetName, int32_t lineId, uint8_t final, int32_t code,
                                      int32_t index);
    uint32_t LineAcceptQeltoActionOODRefer(const char* lineSetName, int32_t lineId, int32_t index);
    // Runs in the line set that owns the line when the named one does not.
    uint32_t LineNotifyController(const char* lineSetName, int32_t lineId, int32_t code, const char* phrase,
                                  int32_t index);

    // ---- media of calls on lines (LineManagerMedia.cpp) ----
    // Each logs its entry and runs the line set's operation of the same
    // purpose under the token.

    uint32_t LineMediaAccept(const char* lineSetName, int32_t lineId, const sLMMediaConnection* media,
                             int32_t mediaCount, CNameValueList* callAttributes, uint8_t keepMediaProcessor,
                             const char* conferenceData, uint8_t withConferenceData, int32_t index);
    uint32_t LineMediaQuery(const char* lineSetName, int32_t lineId, int32_t index);
    uint32_t LineRenegotiateMedia(const char* lineSetName, int32_t lineId, const sLMMediaConnection* media,
                                  int32_t mediaCount, CNameValueList* callAttributes, uint8_t keepMediaProcessor,
                                  uint8_t force, int32_t callPurpose, const char* extraHeaders, const char* uriParams,
                                  int32_t index);
    uint32_t LineRenegotiateMediaForConference(const char* lineSetName, int32_t lineId, const sLMMediaConnection* media,
                                               int32_t mediaCount, CNameValueList* callAttributes,
                                               const char* conferenceData, int32_t index);
    uint32_t LineSendInviteOnhookFNU(const char* lineSetName, int32_t lineId, const char* requestUri,
                                     int32_t lineAppearance, const char* target, int32_t index);

    // ---- IUALineManager ----

    uint32_t InputNetworkBuffer(const char* bytes, int32_t length, const sSipTransportInfo& source,
                                ConnectionId connection) override;
    void ConnectionClosed(ConnectionId connection) override;
    int32_t AddMessageToQueue(CSipMessage* message) override;
    void LineMessageTimeout(UATransport* transport) override;
    void SubscribeTimeout(uint32_t timerId) override;
    void WaitForInviteResponseTimeout(uint32_t timerId) override;
    void InviteResponseReTxTimeout(uint32_t timerId) override;
    bool IsLineSetValid(CLineSet* lineSet) override;
    int32_t LineStateForSend(CLineSet* lineSet, int32_t lineId) override;

    // ---- inbound dispatch (LineManagerDispatch*.cpp), under the token ----

    void DispatchIncomingRequest(CSipMessage* request);
    void DispatchIncomingResponse(CSipMessage* response);
    CLineSet* FindLineSetForRequest(const char* requestUri, const char* callId, const char* toTag, const char* fromTag,
                                    int32_t& lineId, const char* sourceAddress);
    SessionCtxt* FindLineInAnyLineSet(int32_t lineId);
    bool VerifyOriginatingAddress(CSipMessage* request);
    bool ValidateUnsolicitedNotify(CSipMessage* request);
    void GenerateResponse(CSipMessage* request, int32_t status, const char* reasonPhrase);
    int32_t RouteOrphanResponse(CSipMessage* response);

    CSIPServer* GetSipServer() const { return m_transport.get(); }

private:
    static int EventQueueProcessor(void* manager);
    // Stops the thread, empties and frees the queue.
    void StopProcessor();
    // What the last user's Shutdown does after the manager stopped: the
    // network input manager stops, the processor ends, every line set goes,
    // then the SIP server shuts down.
    void TearDown();
    void DestroyAllLineSets();
    // Forgets every reference to the line set other than the list's.
    void ForgetLineSet(CLineSet* lineSet);
    // Called once a line set has left the list, before it is cleaned up:
    // waits until no thread still reads it (LineStateForSend).
    void AwaitLineSetReaders();
    // A new line set of the factory with the signal bus; reads the
    // reliable-provisional flag for it.
    CLineSet* CreateLineSet(int32_t index);
    // "Reg_" and a number no other line set's name carries. Under the token.
    std::string NewRegLineSetName();
    // Runs the operation on the line set of that name and index under the
    // token: its result, or the token's refusal, or reason 4.
    uint32_t WithLineSet(const char* lineSetName, int32_t index, const std::function<uint32_t(CLineSet&)>& operation);
    // The same for the registration line set of the index; an index that
    // names none fails with reason 0 before the token is asked for.
    uint32_t WithRegLineSet(int32_t index, const std::function<uint32_t(CLineSet&)>& operation);

    // ---- inbound dispatch helpers (LineManagerDispatch*.cpp) ----

    // The first line set of lineSets, in list order, that passes the test;
    // null for none.
    CLineSet* FindLineSetWhere(const std::function<bool(CLineSet&)>& test);
    // A checked request that a line set claims, handed over by its method.
    void DispatchToLineSet(CSipMessage* request, CLineSet& lineSet, int32_t lineId);
    void DispatchOutOfDialogRefer(CSipMessage* request, CLineSet& lineSet);
    void DispatchNotify(CSipMessage* request, CLineSet& lineSet, int32_t lineId);
    // A request that no line set claims: 305 to the default line set's
    // proxy with a suspicious event, or dropped.
    void RedirectUnclaimedRequest(CSipMessage* request);
    // Builds the response to the request (with a Contact of the line set's
    // proxy when given) and sends it where the request came from.
    void SendGeneratedResponse(CSipMessage* request, int32_t status, const char* reasonPhrase,
                               const CLineSet* proxyContact);
    // Tells the line's observing line, when it has one, of the response.
    void ReportToObservingLine(CSipMessage* response, CLineSet& lineSet, int32_t lineId, int32_t status);
    // True when the host and port name the configured proxy of a line set.
    bool IsConfiguredProxy(const char* host, int32_t port);

    std::atomic<uint32_t> m_users{0};
    CMutexList m_lineSets;                // CLineSet elements, newest first
    // Held shared while another thread reads a line set it was handed (the
    // transport's sends); taken exclusively, alone, by AwaitLineSetReaders.
    std::shared_mutex m_lineSetLife;
    std::vector<CLineSet*> m_regLineSets; // by line-set index, null for none
    CLineSet* m_defaultLineSet = nullptr;
    int32_t m_eventType = -1;
    std::unique_ptr<CBlockingQueue> m_inputQueue;
    std::unique_ptr<Utils::CEvent> m_processorExited;
    com::qelto::sip::ZHSyncLock m_processorLock;
    std::atomic<int32_t> m_processorRunning{0};
    std::unique_ptr<CNetworkInputManager> m_networkInput;
    // Held shared while a transport thread hands bytes or a closed connection
    // to the network input; taken exclusively to delete it, so a receiver
    // still leaving the input (or about to enter it) never meets it deleted.
    std::shared_mutex m_networkInputLife;
    uint8_t m_nullHoldAddress = 0;
    uint8_t m_prackSupport = 0;
    std::shared_ptr<CSIPServer> m_transport; // the SIP server this manager started
    std::shared_ptr<ISIPServer> m_sipServer; // what line sets and dispatch send through
    std::shared_ptr<IUASettings> m_settings;
    std::shared_ptr<ISignalBus> m_signalBus;
    std::function<CLineSet*(int32_t)> m_lineSetFactory;
};

} // namespace ZHSIP

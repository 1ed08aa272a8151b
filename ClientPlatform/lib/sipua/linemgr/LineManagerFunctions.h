#pragma once
// The flat functions through which the SIP adaptor and the transport drive
// the line manager, a process-wide singleton.
//
// LineMgr_InitializeLineManager creates the line manager when missing and
// starts it; LineMgr_Shutdown forwards the user's stop and deletes the
// manager once the last user's stop succeeded. Every other function needs a
// started line manager: without one it returns kGeneralFailureCode
// (0x41000000), or does nothing when it has no result (noted where it
// differs). Results of the line manager pass through unchanged. Line sets
// are named by their address of record and their line-set index (-2: any).
//
// The functions take no lock of their own: callers keep starts and stops
// apart from the other calls; everything else is serialised inside the
// line manager.
#include "core/base/StringW.h"
#include "sipua/sdp/OwnedList.h"

#include <cstdint>
#include <memory>

namespace ZHSIP {
class CNameValueList;
class CStr;
struct SNetworkCallbacks;
struct sLMAttachment;
struct sLMContent;
struct sLMMediaConnection;
struct sLMRegAttributes;
struct sLMSubscribeRequest;
struct sSipTransportInfo;
class IUASettings;
class ISignalBus;
} // namespace ZHSIP

// The settings and the signal bus the line manager starts with; creates the
// line manager when missing. Only a line manager that is not started takes
// them (true): a started one keeps those it runs on, which its threads read,
// so every later user shares the first user's (false).
bool LineMgr_UseSettings(std::shared_ptr<ZHSIP::IUASettings> settings, std::shared_ptr<ZHSIP::ISignalBus> signalBus);

extern "C" {

// `user` is a bit number, 0 to 31. The user agent text and `reserved` are
// not used; `callbacks`, when given, replace the transport's own sockets.
uint32_t LineMgr_InitializeLineManager(const char* userAgent, int32_t eventType, const char* localAddress,
                                       int32_t localPort, const ZHSIP::SNetworkCallbacks* callbacks, int32_t reserved,
                                       int32_t user);
uint32_t LineMgr_Shutdown(int32_t user);
// Empties a message-content record of the line operations: no type, no
// data, length 0. Needs no line manager.
void LineMgr_InitContent(ZHSIP::sLMContent* content);

uint32_t LineMgr_InitializeLineSet(const char* localAddress, const char* lineSetName, int32_t transport,
                                   const char* userAgent, int32_t eventType, int32_t fastResponseTimeout,
                                   int32_t waitForInviteResponseTime, int32_t index, int32_t localPort);
uint32_t LineMgr_InitializeRegLineSet(const char* localAddress, int32_t eventType, int32_t fastResponseTimeout,
                                      int32_t waitForInviteResponseTime, int32_t index, int32_t localPort);
uint32_t LineMgr_DestroyLineSet(const char* lineSetName, int32_t index);
uint32_t LineMgr_DestroyLine(const char* lineSetName, int32_t lineId, int32_t index);
uint32_t LineMgr_DestroyRegLineSet(int32_t index);
void LineMgr_AddAlternateLineSetName(const char* lineSetName, const char* alternateName, int32_t index);
uint32_t LineMgr_SetDefaultLineSet(const char* lineSetName, int32_t index);
uint32_t LineMgr_SetDefaultProxy(const char* lineSetName, const char* proxyDomain, const char* proxyAddress,
                                 int32_t index);
uint32_t LineMgr_SetLoginInfo(const char* lineSetName, const char* user, const char* password, int32_t index,
                              const char* ha1);
void LineMgr_SetFastResponseTimeout(int32_t value, const char* lineSetName, int32_t index);
void LineMgr_SetQeltoEnvironment(uint8_t flag, const char* lineSetName, int32_t index);
void LineMgr_UpdateLinkRecovered(const char* lineSetName, int32_t index, uint8_t linkDown);
// Needs only that the line manager exists (it answers the token's refusal
// when it is not started).
uint32_t LineMgr_SetDNSServer(const char* address);
// Media hold then gives the connection address "0.0.0.0".
void LineMgr_SetNullHoldAddress(uint8_t flag);

// 1 when the line was found (its identifiers copied); 0 otherwise, also
// without a started line manager.
int32_t LineMgr_GetLineDialogInfo(int32_t lineId, ZHSIP::CStr& callId, ZHSIP::CStr& localTag, ZHSIP::CStr& remoteTag);
// Bytes received outside the user agent's own sockets; bytes of one stream
// share the address record's connection. ZHSIP::kStreamInputRefused
// (UALineManager.h) for a stream whose messages can no longer be told apart:
// the caller closes that connection.
uint32_t LineMgr_InputNetworkBuffer(const char* bytes, int32_t length, const ZHSIP::sSipTransportInfo& address);
// The outside interface's connection (the address records' connection) is
// gone: the bytes held for it are dropped, and a new connection may come
// with the same handle.
uint32_t LineMgr_ConnectionClosed(const void* connection);

uint32_t LineMgr_LineReserve(const char* lineSetName, int32_t* lineId, const char* uri, const char* displayName,
                             int32_t index);
uint32_t LineMgr_LineGetMediaConnection(const char* lineSetName, int32_t lineId, int32_t mediaIndex,
                                        ZHSIP::sLMMediaConnection* connection, int32_t mediaRetrieval, int32_t index);
uint32_t LineMgr_LineGetSessionBandwidthAttrs(const char* lineSetName, int32_t lineId, int32_t mediaRetrieval,
                                              ZHSIP::COwnedList<Utils::CStringW>* attributes, int32_t index);
uint32_t LineMgr_LineSetSessionBandwidthAttrs(const char* lineSetName, int32_t lineId,
                                              const ZHSIP::COwnedList<Utils::CStringW>* attributes, int32_t index);
uint32_t LineMgr_LineGetAttachment(const char* lineSetName, int32_t lineId, const char* attachmentId,
                                   ZHSIP::sLMAttachment* attachment, int32_t index);
uint32_t LineMgr_LineSetObservingLine(const char* lineSetName, int32_t observedLineId, int32_t observingLineId,
                                      int32_t index);
uint32_t LineMgr_LineSetCorrelatedLineID(const char* lineSetName, int32_t lineId, int32_t correlatedLineId,
                                         int32_t index);

// Through the registration line set of the index.
uint32_t LineMgr_RegisterUser(const char* registrar, const char* user, const char* password, const char* proxyAddress,
                              int32_t transport, const ZHSIP::sLMRegAttributes* attributes,
                              const char* const* contactParams, int32_t contactParamCount, int32_t registrationValue,
                              int32_t index, const char* ha1);
uint32_t LineMgr_LineSubscribe(const char* lineSetName, const ZHSIP::sLMSubscribeRequest* request, int32_t index);
uint32_t LineMgr_LineSubscribeAccept(const char* lineSetName, int32_t lineId, int32_t code, int32_t expires,
                                     int32_t index);
uint32_t LineMgr_LineNotify(const char* lineSetName, int32_t lineId, const char* state, const char* reason,
                            const ZHSIP::sLMContent* bodies, int32_t count, int32_t index);
uint32_t LineMgr_LinePublish(const char* lineSetName, int32_t lineId, const char* destination, int32_t expires,
                             const char* package, const ZHSIP::sLMContent* bodies, int32_t count, uint8_t kind,
                             int32_t index);

// Calls on lines. The call-making and answering functions add the language
// tag in use; a 305 from LineMgr_LineDeny (ManagerFunctions.h) names the
// default line set's proxy.
uint32_t LineMgr_LineMakeCall(const char* lineSetName, int32_t lineId, const char* requestUri,
                              const ZHSIP::sLMMediaConnection* media, int32_t mediaCount,
                              ZHSIP::CNameValueList* callAttributes, uint8_t isFocus, const char* callId,
                              const char* fromTag, const char* const* contactParams, int32_t contactParamCount,
                              int32_t expires, uint8_t privacy, uint8_t answerModeAuto, const char* extraHeaders,
                              const char* uriParams, uint8_t adjunctOrigination, uint8_t keepMediaProcessor,
                              int32_t index);
uint32_t LineMgr_LineJoinCall(const char* lineSetName, int32_t lineId, const char* requestUri, const char* toUri,
                              const char* joinCallId, const char* joinFromTag, const char* joinToTag,
                              const char* const* contactParams, int32_t contactParamCount,
                              const ZHSIP::sLMMediaConnection* media, int32_t mediaCount, const char* extraHeaders,
                              const char* uriParams, uint8_t keepMediaProcessor, int32_t index);
uint32_t LineMgr_LineReplaceCall(const char* lineSetName, int32_t lineId, const char* requestUri, const char* toUri,
                                 const char* replacesCallId, const char* replacesFromTag, const char* replacesToTag,
                                 const char* const* contactParams, int32_t contactParamCount,
                                 const ZHSIP::sLMMediaConnection* media, int32_t mediaCount, int32_t index);
uint32_t LineMgr_LineAnswer(const char* lineSetName, int32_t lineId, const char* toDisplayName,
                            const ZHSIP::sLMMediaConnection* media, int32_t mediaCount,
                            ZHSIP::CNameValueList* callAttributes, int32_t lineIdParam, uint8_t keepMediaProcessor,
                            const char* responseId, int32_t index);
uint32_t LineMgr_LineAlerting(const char* lineSetName, int32_t lineId, const char* toDisplayName, int32_t index);
uint32_t LineMgr_LineAlertingWithMedia(const char* lineSetName, int32_t lineId, const char* toDisplayName,
                                       const ZHSIP::sLMMediaConnection* media, int32_t mediaCount, int32_t index);
// `localOnly` ends the line without telling the far end.
uint32_t LineMgr_LineHangup(const char* lineSetName, int32_t lineId, int32_t index, uint8_t localOnly);
uint32_t LineMgr_LineRedirect(const char* lineSetName, int32_t lineId, const char* contactUri, int32_t index);
uint32_t LineMgr_LineConnectDirect(const char* lineSetName, int32_t lineId, const char* host, int32_t port,
                                   int32_t index);
uint32_t LineMgr_LineAcceptRedirectTransfer(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                            const char* target, const ZHSIP::sLMMediaConnection* media,
                                            int32_t mediaCount, ZHSIP::CNameValueList* callAttributes, int32_t index);
uint32_t LineMgr_LineAcceptCallManagementScreening(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                                   const char* target, const ZHSIP::sLMMediaConnection* media,
                                                   int32_t mediaCount, ZHSIP::CNameValueList* callAttributes,
                                                   int32_t index);

// Transfers and REFER.
uint32_t LineMgr_LineTransferUnattended(const char* lineSetName, int32_t lineId, const char* targetUri, int32_t index);
uint32_t LineMgr_LineTransferAttended(const char* lineSetName, int32_t lineId, int32_t targetLineId, uint8_t useJoin,
                                      int32_t index);
uint32_t LineMgr_LineRefer(const char* lineSetName, int32_t lineId, const char* requestUri, const char* referToUri,
                           const char* targetDialog, const char* referredBy, const char* replacesData, int32_t index);
uint32_t LineMgr_LineReferFromRefer(const char* lineSetName, int32_t lineId, int32_t index);
uint32_t LineMgr_LineAcceptAttendedTransfer(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                            const char* requestUri, const char* dialogData,
                                            const ZHSIP::sLMMediaConnection* media, int32_t mediaCount,
                                            ZHSIP::CNameValueList* callAttributes, uint8_t useJoin, uint8_t isFocus,
                                            int32_t lineIdParam, const char* extraHeaders, const char* uriParams,
                                            uint8_t acceptSent, int32_t index);
uint32_t LineMgr_LineAcceptUnattendedTransfer(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                              const char* requestUri, const ZHSIP::sLMMediaConnection* media,
                                              int32_t mediaCount, ZHSIP::CNameValueList* callAttributes,
                                              int32_t lineIdParam, const char* extraHeaders, const char* uriParams,
                                              int32_t index);
uint32_t LineMgr_LineAcceptOODAttendedTransfer(const char* lineSetName, int32_t observingLineId, int32_t newLineId,
                                               const char* requestUri, const char* replacesData,
                                               const ZHSIP::sLMMediaConnection* media, int32_t mediaCount,
                                               ZHSIP::CNameValueList* callAttributes, int32_t index);
uint32_t LineMgr_LineAcceptControlRequest(const char* lineSetName, int32_t lineId, uint8_t final, int32_t code,
                                          int32_t index);
uint32_t LineMgr_LineAcceptQeltoActionOODRefer(const char* lineSetName, int32_t lineId, int32_t index);
uint32_t LineMgr_LineNotifyController(const char* lineSetName, int32_t lineId, int32_t code, const char* phrase,
                                      int32_t index);

// Media of calls on lines and the on-hook feature call.
uint32_t LineMgr_LineMediaAccept(const char* lineSetName, int32_t lineId, const ZHSIP::sLMMediaConnection* media,
                                 int32_t mediaCount, ZHSIP::CNameValueList* callAttributes, uint8_t keepMediaProcessor,
                                 const char* conferenceData, uint8_t withConferenceData, int32_t index);
uint32_t LineMgr_LineMediaQuery(const char* lineSetName, int32_t lineId, int32_t index);
uint32_t LineMgr_LineRenegotiateMedia(const char* lineSetName, int32_t lineId, const ZHSIP::sLMMediaConnection* media,
                                      int32_t mediaCount, ZHSIP::CNameValueList* callAttributes,
                                      uint8_t keepMediaProcessor, uint8_t force, int32_t callPurpose,
                                      const char* extraHeaders, const char* uriParams, int32_t index);
// The conference data comes after the index here.
uint32_t LineMgr_LineRenegotiateMediaForConference(const char* lineSetName, int32_t lineId,
                                                   const ZHSIP::sLMMediaConnection* media, int32_t mediaCount,
                                                   ZHSIP::CNameValueList* callAttributes, int32_t index,
                                                   const char* conferenceData);
uint32_t LineMgr_LineSendInviteOnhookFNU(const char* lineSetName, int32_t lineId, const char* requestUri,
                                         int32_t lineAppearance, const char* target, int32_t index);

// Instant messages, INFO and OPTIONS on lines. `cseq`, when given, receives
// the INFO's CSeq number. Both accept functions accept the line's incoming
// instant-message dialog. LineMgr_LineSendOptions needs a registration line
// set at the index.
uint32_t LineMgr_LineInfo(const char* lineSetName, int32_t lineId, const ZHSIP::sLMContent* bodies, int32_t count,
                          int32_t* cseq, int32_t index);
uint32_t LineMgr_LinePageMessage(const char* lineSetName, int32_t lineId, const char* destination,
                                 const ZHSIP::sLMContent* bodies, int32_t count, int32_t index);
uint32_t LineMgr_LineSessionMessage(const char* lineSetName, int32_t lineId, const char* destination,
                                    const ZHSIP::sLMContent* bodies, int32_t count, int32_t index);
void LineMgr_LineIMSessionAccept(const char* lineSetName, int32_t lineId, int32_t index);
void LineMgr_LinePageMessageAccept(const char* lineSetName, int32_t lineId, int32_t index);
uint32_t LineMgr_LineSendOptions(int32_t lineId, const char* lineSetName, const char* userName,
                                 const char* serverAddress, int32_t protocol, int32_t index,
                                 const ZHSIP::sLMRegAttributes* attributes, const char* const* contactParams,
                                 int32_t contactParamCount);

} // extern "C"

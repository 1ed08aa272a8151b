#include "sipua/linemgr/LineManagerFunctions.h"

#include "sipua/events/ManagerFunctions.h"
#include "sipua/linemgr/LineManager.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/SignalBus.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/ModuleRegistry.h"
#include "sipua/transport/UASettings.h"

#include <atomic>

using ZHSIP::CLineManager;
using ZHSIP::kGeneralFailureCode;

namespace {

std::atomic<CLineManager*> lineManager{nullptr};

// The line manager when it exists and is started, else null.
CLineManager* Started()
{
    CLineManager* manager = lineManager.load();
    return manager != nullptr && manager->IsRunning() ? manager : nullptr;
}

// The line manager, created when missing.
CLineManager* Created()
{
    CLineManager* manager = lineManager.load();
    if (manager == nullptr) {
        // The manager's result texts need the registry to land in.
        ZHSIP::CreateModuleRegistry();
        manager = new CLineManager;
        lineManager.store(manager);
    }
    return manager;
}

} // namespace

bool LineMgr_UseSettings(std::shared_ptr<ZHSIP::IUASettings> settings, std::shared_ptr<ZHSIP::ISignalBus> signalBus)
{
    CLineManager* manager = Created();
    if (manager->IsRunning())
        return false;
    manager->SetSettings(std::move(settings));
    manager->SetSignalBus(std::move(signalBus));
    return true;
}

uint32_t LineMgr_InitializeLineManager(const char* userAgent, int32_t eventType, const char* localAddress,
                                       int32_t localPort, const ZHSIP::SNetworkCallbacks* callbacks, int32_t reserved,
                                       int32_t user)
{
    return Created()->InitializeLineManager(userAgent, eventType, localAddress, localPort, callbacks, reserved, user);
}

uint32_t LineMgr_Shutdown(int32_t user)
{
    CLineManager* manager = lineManager.load();
    if (manager == nullptr)
        return kGeneralFailureCode;
    const uint32_t result = manager->Shutdown(user);
    if (!ZHSIP::IsFailure(result)) {
        lineManager.store(nullptr);
        delete manager;
    }
    return result;
}

void LineMgr_InitContent(ZHSIP::sLMContent* content)
{
    if (content != nullptr)
        *content = ZHSIP::sLMContent{};
}

uint32_t LineMgr_InitializeLineSet(const char* localAddress, const char* lineSetName, int32_t transport,
                                   const char* userAgent, int32_t eventType, int32_t fastResponseTimeout,
                                   int32_t waitForInviteResponseTime, int32_t index, int32_t localPort)
{
    CLineManager* manager = Started();
    return manager != nullptr
               ? manager->InitializeLineSet(localAddress, lineSetName, transport, userAgent, eventType,
                                            fastResponseTimeout, waitForInviteResponseTime, index, localPort)
               : kGeneralFailureCode;
}

uint32_t LineMgr_InitializeRegLineSet(const char* localAddress, int32_t eventType, int32_t fastResponseTimeout,
                                      int32_t waitForInviteResponseTime, int32_t index, int32_t localPort)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->InitializeRegLineSet(localAddress, eventType, fastResponseTimeout,
                                                              waitForInviteResponseTime, index, localPort)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_DestroyLineSet(const char* lineSetName, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->DestroyLineSet(lineSetName, index) : kGeneralFailureCode;
}

uint32_t LineMgr_DestroyLine(const char* lineSetName, int32_t lineId, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->DestroyLine(lineSetName, lineId, index) : kGeneralFailureCode;
}

uint32_t LineMgr_DestroyRegLineSet(int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->DestroyRegLineSet(index) : kGeneralFailureCode;
}

void LineMgr_AddAlternateLineSetName(const char* lineSetName, const char* alternateName, int32_t index)
{
    if (CLineManager* manager = Started())
        manager->AddAlternateLineSetName(lineSetName, alternateName, index);
}

uint32_t LineMgr_SetDefaultLineSet(const char* lineSetName, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->SetDefaultLineSet(lineSetName, index) : kGeneralFailureCode;
}

uint32_t LineMgr_SetDefaultProxy(const char* lineSetName, const char* proxyDomain, const char* proxyAddress,
                                 int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->SetDefaultProxy(lineSetName, proxyDomain, proxyAddress, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_SetLoginInfo(const char* lineSetName, const char* user, const char* password, int32_t index,
                              const char* ha1)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->SetLoginInfo(lineSetName, user, password, index, ha1) : kGeneralFailureCode;
}

void LineMgr_SetFastResponseTimeout(int32_t value, const char* lineSetName, int32_t index)
{
    if (CLineManager* manager = Started())
        manager->SetFastResponseTimeout(value, lineSetName, index);
}

void LineMgr_SetQeltoEnvironment(uint8_t flag, const char* lineSetName, int32_t index)
{
    if (CLineManager* manager = Started())
        manager->SetQeltoEnvironment(flag, lineSetName, index);
}

void LineMgr_UpdateLinkRecovered(const char* lineSetName, int32_t index, uint8_t linkDown)
{
    if (CLineManager* manager = Started())
        manager->UpdateLinkRecovered(lineSetName, index, linkDown);
}

uint32_t LineMgr_SetDNSServer(const char* address)
{
    CLineManager* manager = lineManager.load();
    return manager != nullptr ? manager->SetDNSServer(address) : kGeneralFailureCode;
}

void LineMgr_SetNullHoldAddress(uint8_t flag)
{
    if (CLineManager* manager = Started())
        manager->SetNullHoldAddress(flag);
}

int32_t LineMgr_GetLineDialogInfo(int32_t lineId, ZHSIP::CStr& callId, ZHSIP::CStr& localTag, ZHSIP::CStr& remoteTag)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->GetLineDialogInfo(lineId, callId, localTag, remoteTag) : 0;
}

uint32_t LineMgr_InputNetworkBuffer(const char* bytes, int32_t length, const ZHSIP::sSipTransportInfo& address)
{
    CLineManager* manager = Started();
    if (manager == nullptr)
        return kGeneralFailureCode;
    // The outside interface's connection handle keys the stream's framing.
    const auto connection = static_cast<ZHSIP::ConnectionId>(reinterpret_cast<uintptr_t>(address.mConnection));
    return manager->InputNetworkBuffer(bytes, length, address, connection);
}

uint32_t LineMgr_ConnectionClosed(const void* connection)
{
    CLineManager* manager = Started();
    if (manager == nullptr)
        return kGeneralFailureCode;
    manager->ConnectionClosed(static_cast<ZHSIP::ConnectionId>(reinterpret_cast<uintptr_t>(connection)));
    return ZHSIP::kSuccessCode;
}

uint32_t LineMgr_LineReserve(const char* lineSetName, int32_t* lineId, const char* uri, const char* displayName,
                             int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineReserve(lineSetName, lineId, uri, displayName, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineGetMediaConnection(const char* lineSetName, int32_t lineId, int32_t mediaIndex,
                                        ZHSIP::sLMMediaConnection* connection, int32_t mediaRetrieval, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr
               ? manager->LineGetMediaConnection(lineSetName, lineId, mediaIndex, connection, mediaRetrieval, index)
               : kGeneralFailureCode;
}

uint32_t LineMgr_LineGetSessionBandwidthAttrs(const char* lineSetName, int32_t lineId, int32_t mediaRetrieval,
                                              ZHSIP::COwnedList<Utils::CStringW>* attributes, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr
               ? manager->LineGetSessionBandwidthAttrs(lineSetName, lineId, mediaRetrieval, attributes, index)
               : kGeneralFailureCode;
}

uint32_t LineMgr_LineSetSessionBandwidthAttrs(const char* lineSetName, int32_t lineId,
                                              const ZHSIP::COwnedList<Utils::CStringW>* attributes, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineSetSessionBandwidthAttrs(lineSetName, lineId, attributes, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineGetAttachment(const char* lineSetName, int32_t lineId, const char* attachmentId,
                                   ZHSIP::sLMAttachment* attachment, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineGetAttachment(lineSetName, lineId, attachmentId, attachment, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineSetObservingLine(const char* lineSetName, int32_t observedLineId, int32_t observingLineId,
                                      int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineSetObservingLine(lineSetName, observedLineId, observingLineId, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineSetCorrelatedLineID(const char* lineSetName, int32_t lineId, int32_t correlatedLineId,
                                         int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineSetCorrelatedLineID(lineSetName, lineId, correlatedLineId, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_RegisterUser(const char* registrar, const char* user, const char* password, const char* proxyAddress,
                              int32_t transport, const ZHSIP::sLMRegAttributes* attributes,
                              const char* const* contactParams, int32_t contactParamCount, int32_t registrationValue,
                              int32_t index, const char* ha1)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->RegisterUser(registrar, user, password, proxyAddress, transport, attributes,
                                                      contactParams, contactParamCount, registrationValue, index, ha1)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineSubscribe(const char* lineSetName, const ZHSIP::sLMSubscribeRequest* request, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineSubscribe(lineSetName, request, index) : kGeneralFailureCode;
}

uint32_t LineMgr_LineSubscribeAccept(const char* lineSetName, int32_t lineId, int32_t code, int32_t expires,
                                     int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineSubscribeAccept(lineSetName, lineId, code, expires, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineNotify(const char* lineSetName, int32_t lineId, const char* state, const char* reason,
                            const ZHSIP::sLMContent* bodies, int32_t count, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineNotify(lineSetName, lineId, state, reason, bodies, count, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LinePublish(const char* lineSetName, int32_t lineId, const char* destination, int32_t expires,
                             const char* package, const ZHSIP::sLMContent* bodies, int32_t count, uint8_t kind,
                             int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr
               ? manager->LinePublish(lineSetName, lineId, destination, expires, package, bodies, count, kind, index)
               : kGeneralFailureCode;
}

uint32_t LineMgr_LineMakeCall(const char* lineSetName, int32_t lineId, const char* requestUri,
                              const ZHSIP::sLMMediaConnection* media, int32_t mediaCount,
                              ZHSIP::CNameValueList* callAttributes, uint8_t isFocus, const char* callId,
                              const char* fromTag, const char* const* contactParams, int32_t contactParamCount,
                              int32_t expires, uint8_t privacy, uint8_t answerModeAuto, const char* extraHeaders,
                              const char* uriParams, uint8_t adjunctOrigination, uint8_t keepMediaProcessor,
                              int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineMakeCall(lineSetName, lineId, requestUri, media, mediaCount,
                                                      callAttributes, isFocus, callId, fromTag, contactParams,
                                                      contactParamCount, expires, privacy, answerModeAuto, extraHeaders,
                                                      uriParams, adjunctOrigination, keepMediaProcessor, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineJoinCall(const char* lineSetName, int32_t lineId, const char* requestUri, const char* toUri,
                              const char* joinCallId, const char* joinFromTag, const char* joinToTag,
                              const char* const* contactParams, int32_t contactParamCount,
                              const ZHSIP::sLMMediaConnection* media, int32_t mediaCount, const char* extraHeaders,
                              const char* uriParams, uint8_t keepMediaProcessor, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineJoinCall(lineSetName, lineId, requestUri, toUri, joinCallId, joinFromTag,
                                                      joinToTag, contactParams, contactParamCount, media, mediaCount,
                                                      extraHeaders, uriParams, keepMediaProcessor, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineReplaceCall(const char* lineSetName, int32_t lineId, const char* requestUri, const char* toUri,
                                 const char* replacesCallId, const char* replacesFromTag, const char* replacesToTag,
                                 const char* const* contactParams, int32_t contactParamCount,
                                 const ZHSIP::sLMMediaConnection* media, int32_t mediaCount, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr
               ? manager->LineReplaceCall(lineSetName, lineId, requestUri, toUri, replacesCallId, replacesFromTag,
                                          replacesToTag, contactParams, contactParamCount, media, mediaCount, index)
               : kGeneralFailureCode;
}

uint32_t LineMgr_LineAnswer(const char* lineSetName, int32_t lineId, const char* toDisplayName,
                            const ZHSIP::sLMMediaConnection* media, int32_t mediaCount,
                            ZHSIP::CNameValueList* callAttributes, int32_t lineIdParam, uint8_t keepMediaProcessor,
                            const char* responseId, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineAnswer(lineSetName, lineId, toDisplayName, media, mediaCount,
                                                    callAttributes, lineIdParam, keepMediaProcessor, responseId, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineAlerting(const char* lineSetName, int32_t lineId, const char* toDisplayName, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineAlerting(lineSetName, lineId, toDisplayName, index) : kGeneralFailureCode;
}

uint32_t LineMgr_LineAlertingWithMedia(const char* lineSetName, int32_t lineId, const char* toDisplayName,
                                       const ZHSIP::sLMMediaConnection* media, int32_t mediaCount, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineAlerting(lineSetName, lineId, toDisplayName, media, mediaCount, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineDeny(const char* lineSetName, int32_t lineId, int32_t status, const char* reasonPhrase,
                          int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineDeny(lineSetName, lineId, status, reasonPhrase, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineHangup(const char* lineSetName, int32_t lineId, int32_t index, uint8_t localOnly)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineHangup(lineSetName, lineId, localOnly, index) : kGeneralFailureCode;
}

uint32_t LineMgr_LineRedirect(const char* lineSetName, int32_t lineId, const char* contactUri, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineRedirect(lineSetName, lineId, contactUri, index) : kGeneralFailureCode;
}

uint32_t LineMgr_LineConnectDirect(const char* lineSetName, int32_t lineId, const char* host, int32_t port,
                                   int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineConnectDirect(lineSetName, lineId, host, port, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineAcceptRedirectTransfer(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                            const char* target, const ZHSIP::sLMMediaConnection* media,
                                            int32_t mediaCount, ZHSIP::CNameValueList* callAttributes, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineAcceptRedirectTransfer(lineSetName, lineId, newLineId, target, media,
                                                                    mediaCount, callAttributes, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineAcceptCallManagementScreening(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                                   const char* target, const ZHSIP::sLMMediaConnection* media,
                                                   int32_t mediaCount, ZHSIP::CNameValueList* callAttributes,
                                                   int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineAcceptCallManagementScreening(lineSetName, lineId, newLineId, target,
                                                                           media, mediaCount, callAttributes, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineTransferUnattended(const char* lineSetName, int32_t lineId, const char* targetUri, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineTransfer(lineSetName, lineId, targetUri, index) : kGeneralFailureCode;
}

uint32_t LineMgr_LineTransferAttended(const char* lineSetName, int32_t lineId, int32_t targetLineId, uint8_t useJoin,
                                      int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineTransfer(lineSetName, lineId, targetLineId, useJoin, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineRefer(const char* lineSetName, int32_t lineId, const char* requestUri, const char* referToUri,
                           const char* targetDialog, const char* referredBy, const char* replacesData, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineRefer(lineSetName, lineId, requestUri, referToUri, targetDialog,
                                                   referredBy, replacesData, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineReferFromRefer(const char* lineSetName, int32_t lineId, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineReferFromRefer(lineSetName, lineId, index) : kGeneralFailureCode;
}

uint32_t LineMgr_LineAcceptAttendedTransfer(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                            const char* requestUri, const char* dialogData,
                                            const ZHSIP::sLMMediaConnection* media, int32_t mediaCount,
                                            ZHSIP::CNameValueList* callAttributes, uint8_t useJoin, uint8_t isFocus,
                                            int32_t lineIdParam, const char* extraHeaders, const char* uriParams,
                                            uint8_t acceptSent, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr
               ? manager->LineAcceptAttendedTransfer(lineSetName, lineId, newLineId, requestUri, dialogData, media,
                                                     mediaCount, callAttributes, useJoin, isFocus, lineIdParam,
                                                     extraHeaders, uriParams, acceptSent, index)
               : kGeneralFailureCode;
}

uint32_t LineMgr_LineAcceptUnattendedTransfer(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                              const char* requestUri, const ZHSIP::sLMMediaConnection* media,
                                              int32_t mediaCount, ZHSIP::CNameValueList* callAttributes,
                                              int32_t lineIdParam, const char* extraHeaders, const char* uriParams,
                                              int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr
               ? manager->LineAcceptUnattendedTransfer(lineSetName, lineId, newLineId, requestUri, media, mediaCount,
                                                       callAttributes, lineIdParam, extraHeaders, uriParams, index)
               : kGeneralFailureCode;
}

uint32_t LineMgr_LineAcceptOODAttendedTransfer(const char* lineSetName, int32_t observingLineId, int32_t newLineId,
                                               const char* requestUri, const char* replacesData,
                                               const ZHSIP::sLMMediaConnection* media, int32_t mediaCount,
                                               ZHSIP::CNameValueList* callAttributes, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr
               ? manager->LineAcceptOODAttendedTransfer(lineSetName, observingLineId, newLineId, requestUri,
                                                        replacesData, media, mediaCount, callAttributes, index)
               : kGeneralFailureCode;
}

uint32_t LineMgr_LineAcceptControlRequest(const char* lineSetName, int32_t lineId, uint8_t final, int32_t code,
                                          int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineAcceptControlRequest(lineSetName, lineId, final, code, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineAcceptQeltoActionOODRefer(const char* lineSetName, int32_t lineId, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineAcceptQeltoActionOODRefer(lineSetName, lineId, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineNotifyController(const char* lineSetName, int32_t lineId, int32_t code, const char* phrase,
                                      int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineNotifyController(lineSetName, lineId, code, phrase, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineMediaAccept(const char* lineSetName, int32_t lineId, const ZHSIP::sLMMediaConnection* media,
                                 int32_t mediaCount, ZHSIP::CNameValueList* callAttributes, uint8_t keepMediaProcessor,
                                 const char* conferenceData, uint8_t withConferenceData, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineMediaAccept(lineSetName, lineId, media, mediaCount, callAttributes,
                                                         keepMediaProcessor, conferenceData, withConferenceData, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineMediaQuery(const char* lineSetName, int32_t lineId, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineMediaQuery(lineSetName, lineId, index) : kGeneralFailureCode;
}

uint32_t LineMgr_LineRenegotiateMedia(const char* lineSetName, int32_t lineId, const ZHSIP::sLMMediaConnection* media,
                                      int32_t mediaCount, ZHSIP::CNameValueList* callAttributes,
                                      uint8_t keepMediaProcessor, uint8_t force, int32_t callPurpose,
                                      const char* extraHeaders, const char* uriParams, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr
               ? manager->LineRenegotiateMedia(lineSetName, lineId, media, mediaCount, callAttributes,
                                               keepMediaProcessor, force, callPurpose, extraHeaders, uriParams, index)
               : kGeneralFailureCode;
}

uint32_t LineMgr_LineRenegotiateMediaForConference(const char* lineSetName, int32_t lineId,
                                                   const ZHSIP::sLMMediaConnection* media, int32_t mediaCount,
                                                   ZHSIP::CNameValueList* callAttributes, int32_t index,
                                                   const char* conferenceData)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineRenegotiateMediaForConference(lineSetName, lineId, media, mediaCount,
                                                                           callAttributes, conferenceData, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineSendInviteOnhookFNU(const char* lineSetName, int32_t lineId, const char* requestUri,
                                         int32_t lineAppearance, const char* target, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr
               ? manager->LineSendInviteOnhookFNU(lineSetName, lineId, requestUri, lineAppearance, target, index)
               : kGeneralFailureCode;
}

uint32_t LineMgr_LineInfo(const char* lineSetName, int32_t lineId, const ZHSIP::sLMContent* bodies, int32_t count,
                          int32_t* cseq, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineInfo(lineSetName, lineId, bodies, count, cseq, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LinePageMessage(const char* lineSetName, int32_t lineId, const char* destination,
                                 const ZHSIP::sLMContent* bodies, int32_t count, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LinePageMessage(lineSetName, lineId, destination, bodies, count, index)
                              : kGeneralFailureCode;
}

uint32_t LineMgr_LineSessionMessage(const char* lineSetName, int32_t lineId, const char* destination,
                                    const ZHSIP::sLMContent* bodies, int32_t count, int32_t index)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineSessionMessage(lineSetName, lineId, destination, bodies, count, index)
                              : kGeneralFailureCode;
}

void LineMgr_LineIMSessionAccept(const char* lineSetName, int32_t lineId, int32_t index)
{
    if (CLineManager* manager = Started())
        manager->LineIMSessionAccept(lineSetName, lineId, index);
}

void LineMgr_LinePageMessageAccept(const char* lineSetName, int32_t lineId, int32_t index)
{
    // A page-mode MESSAGE is accepted as any other: the line knows its mode.
    LineMgr_LineIMSessionAccept(lineSetName, lineId, index);
}

uint32_t LineMgr_LineSendOptions(int32_t lineId, const char* lineSetName, const char* userName,
                                 const char* serverAddress, int32_t protocol, int32_t index,
                                 const ZHSIP::sLMRegAttributes* attributes, const char* const* contactParams,
                                 int32_t contactParamCount)
{
    CLineManager* manager = Started();
    return manager != nullptr ? manager->LineSendOptions(lineId, lineSetName, userName, serverAddress, protocol, index,
                                                         attributes, contactParams, contactParamCount)
                              : kGeneralFailureCode;
}

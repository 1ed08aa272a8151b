#include "adaptor/signal/zhsip/UAEventHandler.h"

#include "adaptor/signal/zhsip/SipAddressText.h"
#include "adaptor/signal/zhsip/UAEventHandlerObserver.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "message/SignalBaseEvent.h"
#include "sipua/events/LMEvents.h"

#include <cstring>

namespace {

constexpr int32_t kHandlerDenyStatus = 488;
constexpr char kHandlerDenyReason[] = "Not Acceptable Here";
// The user agent instance of a refusal: any.
constexpr int32_t kHandlerAnyInstance = -2;

struct SHandlerOperation {
    const char* eventName;
    int32_t (CUAEventHandler::*operation)(const char*, int32_t, const char*, int32_t);
};

// The events of the hand-written operations, by their exact name; the
// generated operations have their own table (sMappedOperations). Names in
// neither (TRANSFER_RESPONSE among them) are logged and dropped.
// REMOTE_PUBLISH, which has no record of its own, is read as a
// PUBLISH_RESPONSE.
const SHandlerOperation kHandlerOperations[] = {
    {"INCOMING_CALL", &CUAEventHandler::OnInvite},
    {"REMOTE_ALERT", &CUAEventHandler::OnRemoteAlert},
    {"REMOTE_CONNECT", &CUAEventHandler::OnRemoteConnect},
    {"REMOTE_CONNECT_ACK", &CUAEventHandler::OnRemoteConnectAck},
    {"REMOTE_DISCONNECT", &CUAEventHandler::OnRemoteDisconnect},
    {"LOCAL_DISCONNECT", &CUAEventHandler::OnLocalDisconnect},
    {"REMOTE_ERROR", &CUAEventHandler::OnRemoteError},
    {"REMOTE_MEDIAOFFER", &CUAEventHandler::OnRemoteMediaOffer},
    {"REMOTE_MEDIACHANGE", &CUAEventHandler::OnRemoteMediaChange},
    {"REMOTE_INFO", &CUAEventHandler::OnRemoteInfo},
    {"INFO_RESPONSE", &CUAEventHandler::OnInfoResponse},
    {"REGISTER_RESPONSE", &CUAEventHandler::OnRegisterResponse},
    {"REMOTE_PUBLISH", &CUAEventHandler::OnPublishResponse},
    {"REMOTE_SUBSCRIBE", &CUAEventHandler::OnRemoteSubscribe},
    {"REMOTE_NOTIFICATION", &CUAEventHandler::OnRemoteNotification},
    {"REMOTE_UNSOLICITED_NOTIFY", &CUAEventHandler::OnRemoteUnSolicitedNotification},
    {"INCOMING_IMSESSION", &CUAEventHandler::OnIncomingIMSession},
    {"SESSION_MESSAGE", &CUAEventHandler::OnSessionIM},
    {"PAGE_MESSAGE", &CUAEventHandler::OnPageIM},
    {"REMOTE_REGISTER", &CUAEventHandler::OnRemoteRegister},
    {"REMOTE_CANCEL", &CUAEventHandler::OnRemoteCancel},
    {"UPDATE_RESPONSE", &CUAEventHandler::OnUpdateResponse},
    {"REMOTE_OPTIONS", &CUAEventHandler::OnRemoteOptions},
    {"REGISTRATION_TERMINATED", &CUAEventHandler::OnRegistrationTerminated},
    {"LOCAL_ERROR", &CUAEventHandler::OnLocalError},
    {"TRANSFER_STATUS", &CUAEventHandler::OnTransferStatus},
};

const char* HandlerText(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

CUAEventHandler::CUAEventHandler(IUAEventHandlerObserver* observer, IUAAdaptorHelper* adaptorHelper,
                                 int32_t signalingManagerId, IUAEventLineCalls* lineManager)
    : m_observer(observer), m_adaptorHelper(adaptorHelper), m_signalingManagerId(signalingManagerId),
      m_lineManager(lineManager)
{
    if (m_lineManager == nullptr) {
        m_ownLineManager = std::make_unique<CUAEventLineCalls>();
        m_lineManager = m_ownLineManager.get();
    }
}

CUAEventHandler::~CUAEventHandler() = default;

int32_t CUAEventHandler::Dispatch(const char* name, int32_t eventType, const char* payload, int32_t length)
{
    return HandleEvent(name, eventType, payload, length);
}

int32_t CUAEventHandler::HandleEvent(const char* eventName, int32_t eventType, const char* data, int32_t dataLength)
{
    LogEvent(eventName, eventType, data, dataLength);
    if (eventName == nullptr)
        return 0;
    for (const SHandlerOperation& entry : kHandlerOperations) {
        if (std::strcmp(entry.eventName, eventName) == 0)
            return (this->*entry.operation)(eventName, eventType, data, dataLength);
    }
    for (int32_t i = 0; i < sMappedOperationCount; ++i) {
        if (std::strcmp(sMappedOperations[i].eventName, eventName) == 0)
            return (this->*sMappedOperations[i].operation)(eventName, eventType, data, dataLength);
    }
    return 0;
}

int32_t CUAEventHandler::PostSignalEvent(Msg::CSignalBaseEvent& event)
{
    if (m_observer != nullptr)
        m_observer->OnSipSignalEvent(event);
    return 1;
}

// --- Refused and ignored events ---------------------------------------------

int32_t CUAEventHandler::RefuseRequest(const char* operation, const char* eventName, int32_t eventType,
                                       const char* data, int32_t dataLength, CLMEvent& record)
{
    if (!BeginOperation(operation, eventName, eventType, data, dataLength, record))
        return 0;
    m_lineManager->LineDeny(record.lineSetName.GetText(), record.lineNumber, kHandlerDenyStatus, kHandlerDenyReason,
                            kHandlerAnyInstance);
    return 1;
}

int32_t CUAEventHandler::OnRemoteRegister(const char* eventName, int32_t eventType, const char* data,
                                          int32_t dataLength)
{
    CRemoteRegisterEvent record;
    return RefuseRequest("OnRemoteRegister", eventName, eventType, data, dataLength, record);
}

int32_t CUAEventHandler::OnRemoteCancel(const char* eventName, int32_t eventType, const char* data, int32_t dataLength)
{
    CRemoteCancelEvent record;
    return RefuseRequest("OnRemoteCancel", eventName, eventType, data, dataLength, record);
}

int32_t CUAEventHandler::OnUpdateResponse(const char* eventName, int32_t eventType, const char* data,
                                          int32_t dataLength)
{
    CUpdateResponseEvent record;
    return RefuseRequest("OnUpdateResponse", eventName, eventType, data, dataLength, record);
}

int32_t CUAEventHandler::OnRemoteOptions(const char* eventName, int32_t eventType, const char* data, int32_t dataLength)
{
    CRemoteOptionsEvent record;
    return RefuseRequest("OnRemoteOptions", eventName, eventType, data, dataLength, record);
}

int32_t CUAEventHandler::OnRegistrationTerminated(const char*, int32_t, const char*, int32_t)
{
    return 0;
}

int32_t CUAEventHandler::OnLocalError(const char*, int32_t, const char*, int32_t)
{
    return 0;
}

int32_t CUAEventHandler::OnTransferStatus(const char*, int32_t, const char*, int32_t)
{
    return 0;
}

// --- Common steps -------------------------------------------------------------

void CUAEventHandler::LogEntry(const char* operation, const char* eventName, int32_t eventType) const
{
    Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_SIPEVENTS, "%s(event name= %s, type= %d).\n",
                                           HandlerText(operation), HandlerText(eventName), eventType);
}

void CUAEventHandler::LogEntryWithId(const char* operation, const char* eventName, int32_t eventType) const
{
    Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_SIPEVENTS, "%s(id = %d, event name= %s, type= %d).\n",
                                           HandlerText(operation), m_signalingManagerId, HandlerText(eventName),
                                           eventType);
}

void CUAEventHandler::LogEntryWithPayload(const char* operation, const char* eventName, int32_t eventType,
                                          const char* data, int32_t dataLength, bool closed) const
{
    Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_SIPEVENTS,
                                           closed ? "%s(event name= %s, type= %d, data= ).\n"
                                                  : "%s(event name= %s, type= %d, data= ",
                                           HandlerText(operation), HandlerText(eventName), eventType);
    LogRawPayload(data, dataLength);
}

void CUAEventHandler::LogParseFailure(const char* operation, const char* data, int32_t dataLength,
                                      EFailureLine line) const
{
    if (!MayLogPayload(data, dataLength))
        return;
    Utils::CLogger* logger = Utils::CLogger::GetInstance();
    const char* name = HandlerText(operation);
    switch (line) {
    case EFailureLine::ePattern:
        logger->LogError(Utils::LOG_CAT_SIPEVENTS, "%s: Unable to parse the received data:\t(%s)\n", name,
                         PayloadText(data, dataLength).c_str());
        break;
    case EFailureLine::eParenthesised:
        logger->LogError(Utils::LOG_CAT_SIPEVENTS, "%s: Unable to parse the received data:\t(%s).\n", name,
                         PayloadText(data, dataLength).c_str());
        break;
    case EFailureLine::eRawPayload:
        logger->LogError(Utils::LOG_CAT_SIPEVENTS, "%s: Unable to parse the received data:\t", name);
        LogRawPayload(data, dataLength);
        break;
    }
}

bool CUAEventHandler::BeginOperation(const char* operation, const char* eventName, int32_t eventType, const char* data,
                                     int32_t dataLength, CLMEvent& record, EFailureLine failureLine)
{
    LogEntry(operation, eventName, eventType);
    if (ParseRecord(record, data, dataLength))
        return true;
    LogParseFailure(operation, data, dataLength, failureLine);
    return false;
}

bool CUAEventHandler::BeginPayloadOperation(const char* operation, const char* eventName, int32_t eventType,
                                            const char* data, int32_t dataLength, bool closed, CLMEvent& record)
{
    LogEntryWithPayload(operation, eventName, eventType, data, dataLength, closed);
    if (ParseRecord(record, data, dataLength))
        return true;
    LogParseFailure(operation, data, dataLength, EFailureLine::eRawPayload);
    return false;
}

void CUAEventHandler::StampLineEvent(Msg::CSignalLineEvent& event, const CLMEvent& record) const
{
    event.targetId = m_signalingManagerId;
    event.lineSetName = CStrToWide(record.lineSetName.GetText());
    event.lineNumber = record.lineNumber;
}

int32_t CUAEventHandler::DeliverEvent(const char* operation, Msg::CSignalBaseEvent& event, int32_t lineNumber)
{
    Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_SIPEVENTS, "%s: event received. Line number= %d.\n",
                                            HandlerText(operation), lineNumber);
    return PostSignalEvent(event);
}

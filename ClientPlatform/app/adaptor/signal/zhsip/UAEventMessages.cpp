// Instant messages: a new message session, pager-mode and in-session
// messages (the answer to the client's own MESSAGE is mapped from the event
// table, UAEventMappings.cpp).
#include "adaptor/signal/zhsip/UAEventHandler.h"

#include "adaptor/signal/zhsip/SipAddressText.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "message/SignalRequestEvents.h"
#include "sipua/events/LMEvents.h"

namespace {

// The fields the three message events share: the parties, the sender's
// display name and the text of the first body.
template <class Record, class Event>
void SetMessageFields(CUAEventHandler& handler, const Record& record, Event& event)
{
    event.from = FormatAddress(record.from.GetText(), true);
    event.to = FormatAddress(record.to.GetText(), true);
    event.fromName = CUAEventHandler::DecodeDisplayText(record.fromName.GetText());
    if (CUAEventHandler::GetListCount(record.attachments.GetText()) < 1)
        return;
    Utils::CArray<Utils::CStringW> bodies;
    handler.GetText(record.lineSetName.GetText(), record.lineNumber, record.attachments.GetText(), bodies, nullptr);
    if (bodies.GetSize() > 0)
        event.body = CUAEventHandler::DecodeWidenedText(*bodies.GetAt(0));
}

} // namespace

int32_t CUAEventHandler::OnIncomingIMSession(const char* eventName, int32_t eventType, const char* data,
                                             int32_t dataLength)
{
    CIncomingIMSessionEvent record;
    if (!BeginOperation("OnIncomingIMSession", eventName, eventType, data, dataLength, record,
                        EFailureLine::eParenthesised))
        return 0;
    m_lineManager->LineIMSessionAccept(record.lineSetName.GetText(), record.lineNumber, m_signalingManagerId);
    Msg::CSignalIncomingIMSessionEvent event;
    StampLineEvent(event, record);
    SetMessageFields(*this, record, event);
    Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_SIPEVENTS,
                                            "OnIncomingIMSession: Event line number:\t(%d).\n", record.lineNumber);
    return PostSignalEvent(event);
}

int32_t CUAEventHandler::OnPageIM(const char* eventName, int32_t eventType, const char* data, int32_t dataLength)
{
    CPageMessageEvent record;
    if (!BeginOperation("OnPageIM", eventName, eventType, data, dataLength, record, EFailureLine::eParenthesised))
        return 0;
    Msg::CSignalPageMessageEvent event;
    StampLineEvent(event, record);
    SetMessageFields(*this, record, event);
    Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_SIPEVENTS, "OnPageIM: Event line number:\t(%d).\n",
                                            record.lineNumber);
    m_lineManager->LineIMSessionAccept(record.lineSetName.GetText(), record.lineNumber, m_signalingManagerId);
    return PostSignalEvent(event);
}

int32_t CUAEventHandler::OnSessionIM(const char* eventName, int32_t eventType, const char* data, int32_t dataLength)
{
    // The session is already accepted: nothing is answered on the line.
    CSessionMessageEvent record;
    if (!BeginPayloadOperation("OnSessionIM", eventName, eventType, data, dataLength, false, record))
        return 0;
    Msg::CSignalSessionMessageEvent event;
    StampLineEvent(event, record);
    SetMessageFields(*this, record, event);
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (MayLogPayload(data, dataLength))
        log->LogDebug(Utils::LOG_CAT_SIPEVENTS, L"OnSessionIM: sipEvent.m_sBody= %ls\n", event.body.GetString());
    log->LogDebug(Utils::LOG_CAT_SIPEVENTS, "OnSessionIM: Event line number:\t(%d).\n", record.lineNumber);
    return PostSignalEvent(event);
}

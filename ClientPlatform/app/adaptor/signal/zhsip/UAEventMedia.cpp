// The UA event handler's operations for changes inside an established call:
// media offers and changes, INFO requests and the responses to the client's
// own INFO requests (media queries, UPDATE and the INFO's new sequence
// number are mapped from the event table, UAEventMappings.cpp).
#include "adaptor/signal/zhsip/UAEventHandler.h"

#include "adaptor/signal/zhsip/ContentTypes.h"
#include "adaptor/signal/zhsip/SipAddressText.h"
#include "adaptor/signal/zhsip/UAEventCallParts.h"
#include "core/base/TextConversion.h"
#include "message/SignalRequestEvents.h"
#include "message/SignalSessionEvents.h"
#include "sipua/events/LMEvents.h"

#include <memory>

namespace {

// A media offer is always read with this media retrieval mode: its record
// carries none.
constexpr int32_t kUAEventMediaOfferRetrieval = 1;

} // namespace

int32_t CUAEventHandler::OnRemoteMediaOffer(const char* eventName, int32_t eventType, const char* data,
                                            int32_t dataLength)
{
    CRemoteMediaOfferEvent record;
    if (!BeginPayloadOperation("OnRemoteMediaOffer", eventName, eventType, data, dataLength, false, record))
        return 0;
    Msg::CSignalRemoteMediaOfferEvent event;
    AddSessionMedia(*this, "OnRemoteMediaOffer", record, record.media, kUAEventMediaOfferRetrieval, false, event);
    StampLineEvent(event, record);
    event.toDisplayText = CStrToWide(record.toDisplayText.GetText());
    GetURLDataList(record.contacts.GetText(), event.contacts);
    GetURLDataList(record.pais.GetText(), event.pais);
    GetConferenceToken(record.conferenceUri.GetText(), event.conferenceUri);
    return DeliverEvent("OnRemoteMediaOffer", event, event.lineNumber);
}

int32_t CUAEventHandler::OnRemoteMediaChange(const char* eventName, int32_t eventType, const char* data,
                                             int32_t dataLength)
{
    CRemoteMediaChangeEvent record;
    if (!BeginPayloadOperation("OnRemoteMediaChange", eventName, eventType, data, dataLength, false, record))
        return 0;
    Msg::CSignalRemoteMediaChangeEvent event;
    AddSessionMedia(*this, "OnRemoteMediaChange", record, record.media, record.mediaRetrieval, false, event);
    StampLineEvent(event, record);
    if (!record.collectedDigits.IsEmpty())
        event.collectedDigits = CStrToWide(record.collectedDigits.GetText());
    event.SetUserToUser(CStrToWide(record.usertouser.GetText()));
    ReadFromAddress(record.from, event.from, event.fromDisplayText);
    GetURLDataList(record.contacts.GetText(), event.contacts);
    GetURLDataList(record.pais.GetText(), event.pais);
    GetCommaList(record.alertInfoParams.GetText(), event.alertInfoParams);
    if (!GetConferenceToken(record.conferenceUri.GetText(), event.conferenceUri)) {
        const Msg::CURLData* firstContact = event.contacts.GetAt(0);
        if (firstContact != nullptr && firstContact->parameters.Contains(L"token="))
            event.conferenceUri = firstContact->url + L";" + firstContact->parameters;
    }
    return DeliverEvent("OnRemoteMediaChange", event, event.lineNumber);
}

// The INFO's first body and its content code; under shared control the
// body alone, with content code 0.
int32_t CUAEventHandler::OnRemoteInfo(const char* eventName, int32_t eventType, const char* data, int32_t dataLength)
{
    CRemoteInfoEvent record;
    if (!BeginOperation("OnRemoteInfo", eventName, eventType, data, dataLength, record))
        return 0;
    const bool sharedControl = HasSharedControlMarker(record.to) || HasSharedControlMarker(record.from);
    std::unique_ptr<Msg::CSignalRemoteInfoEvent> event;
    if (sharedControl)
        event = std::make_unique<Msg::CSignalSCRemoteInfoEvent>();
    else
        event = std::make_unique<Msg::CSignalRemoteInfoEvent>();
    StampLineEvent(*event, record);
    if (GetListCount(record.attachments.GetText()) >= 1) {
        Utils::CArray<Utils::CStringW> bodies;
        Utils::CArray<Utils::CStringW> types;
        GetText(record.lineSetName.GetText(), record.lineNumber, record.attachments.GetText(), bodies, &types);
        if (bodies.GetCount() > 0 && types.GetCount() > 0) {
            event->body = DecodeWidenedText(*bodies.GetAt(0));
            if (!sharedControl)
                event->contentType = ContentTypeToCode(Utils::WideToNarrow(*types.GetAt(0)).GetString());
        }
    }
    return PostSignalEvent(*event);
}

int32_t CUAEventHandler::OnInfoResponse(const char* eventName, int32_t eventType, const char* data, int32_t dataLength)
{
    CInfoResponseEvent record;
    if (!BeginOperation("OnInfoResponse", eventName, eventType, data, dataLength, record))
        return 0;
    std::unique_ptr<Msg::CSignalInfoResponseEvent> event;
    if (HasSharedControlMarker(record.to) || HasSharedControlMarker(record.from)) {
        event = std::make_unique<Msg::CSignalSCInfoResponseEvent>();
    } else if (record.contentType.IsEqual("application/ccmp+xml")) {
        auto ccmp = std::make_unique<Msg::CSignalCCMPResponseEvent>();
        if (GetListCount(record.attachments.GetText()) >= 1) {
            Utils::CArray<Utils::CStringW> bodies;
            Utils::CArray<Utils::CStringW> types;
            GetText(record.lineSetName.GetText(), record.lineNumber, record.attachments.GetText(), bodies, &types);
            for (unsigned i = 0; i < bodies.GetCount() && i < types.GetCount(); ++i) {
                const int index = static_cast<int>(i);
                ccmp->bodies.Add(DecodeAttachment(*types.GetAt(index), *bodies.GetAt(index)));
            }
        }
        event = std::move(ccmp);
    } else {
        event = std::make_unique<Msg::CSignalInfoResponseEvent>();
    }
    StampLineEvent(*event, record);
    event->responseCode = record.responseCode;
    event->reason = CStrToWide(record.reason.GetText());
    event->CSeqNum = record.CSeqNum;
    return PostSignalEvent(*event);
}

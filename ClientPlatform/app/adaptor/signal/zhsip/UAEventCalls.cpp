// The UA event handler's operations for a call's life: a new incoming call
// (plain, from a conference focus, or a desk phone's call under shared
// control), the progress of an outgoing call (alerting, answered,
// acknowledged), its end from either side and error responses (redirection
// and call screening are mapped from the event table, UAEventMappings.cpp).
//
// A call under shared control is recognised by the marker text in its "to"
// (for some events also its "from") value; its events go to the
// shared-control manager (category 26) and carry no media.
#include "adaptor/signal/zhsip/UAEventHandler.h"

#include "adaptor/signal/zhsip/SipAddressText.h"
#include "adaptor/signal/zhsip/UAEventCallParts.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "message/SignalLineEvents.h"
#include "message/SignalSessionEvents.h"
#include "sipua/events/LMEvents.h"
#include "sipua/support/Text.h"

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

namespace {

// Whether the comma list holds the item "conference".
bool UAEventCallsAllowsConference(const ZHSIP::CStr& allow)
{
    Utils::CArray<Utils::CStringW> items;
    if (!CUAEventHandler::GetCommaList(allow.GetText(), items))
        return false;
    for (unsigned i = 0; i < items.GetCount(); ++i) {
        if (*items.GetAt(static_cast<int>(i)) == L"conference")
            return true;
    }
    return false;
}

// The conference id and media that the referrer's URI parameters name
// ("qz-conference-id=" and "qz-conference-media=" anywhere in a piece; a
// later piece overrides an earlier one).
struct SUAEventCallsConferenceHints {
    bool hasId = false;
    bool hasMedia = false;
    Utils::CStringW id;
    Utils::CStringW media;
};

SUAEventCallsConferenceHints UAEventCallsReadConferenceHints(const ZHSIP::CStr& referredBy)
{
    SUAEventCallsConferenceHints hints;
    Msg::CURLData referrer;
    if (referredBy.IsEmpty() || !CUAEventHandler::GetURLData(referredBy.GetText(), referrer) ||
        referrer.parameters.IsEmpty())
        return hints;
    const Utils::CStringW& parameters = referrer.parameters;
    int start = 0;
    while (start < parameters.GetLength()) {
        int end = parameters.Find(L';', start);
        if (end < 0)
            end = parameters.GetLength();
        const Utils::CStringW piece = parameters.Mid(start, end - start);
        start = end + 1;
        static const wchar_t kId[] = L"qz-conference-id=";
        static const wchar_t kMedia[] = L"qz-conference-media=";
        int at = piece.Find(kId);
        if (at >= 0) {
            hints.hasId = true;
            hints.id = piece.Mid(at + static_cast<int>(wcslen(kId)));
        }
        at = piece.Find(kMedia);
        if (at >= 0) {
            hints.hasMedia = true;
            hints.media = piece.Mid(at + static_cast<int>(wcslen(kMedia)));
        }
    }
    return hints;
}

// The call server's line number that follows "+qelto-zq-line=" at the start
// of the accept-contact parameter, up to the next ";"; -1 without one or for
// a number that is not above 0.
int32_t UAEventCallsReadZqLineId(const ZHSIP::CStr& acceptContact)
{
    static const char kPrefix[] = "+qelto-zq-line";
    const char* text = acceptContact.GetText();
    if (std::strncmp(text, kPrefix, sizeof(kPrefix) - 1) != 0)
        return -1;
    // The number starts after the prefix and the character that follows it.
    const size_t numberStart = sizeof(kPrefix);
    if (std::strlen(text) <= numberStart)
        return -1;
    std::string number(text + numberStart);
    number = number.substr(0, number.find(';'));
    const int32_t value = ZHSIP::TextToInt(number.c_str());
    return value > 0 ? value : -1;
}

} // namespace

int32_t CUAEventHandler::OnInvite(const char* eventName, int32_t eventType, const char* data, int32_t dataLength)
{
    CIncomingCallEvent record;
    if (!BeginPayloadOperation("OnInvite", eventName, eventType, data, dataLength, true, record))
        return 0;

    Utils::CArray<Msg::CURLData> contacts;
    GetURLDataList(record.contacts.GetText(), contacts);
    const Msg::CURLData* firstContact = contacts.GetAt(0);

    std::unique_ptr<Msg::CSignalIncomingConferenceEvent> conference;
    if (firstContact != nullptr && firstContact->isfocus) {
        conference = std::make_unique<Msg::CSignalIncomingConferenceEvent>();
        conference->conferenceMedia = -1;
        conference->conferenceAllowed = false;
    }
    if (conference) {
        const SUAEventCallsConferenceHints hints = UAEventCallsReadConferenceHints(record.referredby);
        if (hints.hasId) {
            conference->conferenceId = hints.id;
            Utils::Log()->LogInfo(Utils::LOG_CAT_SIPEVENTS, L"OnInvite (conference). conference id= %s \n",
                                  hints.id.GetString());
            if (hints.hasMedia) {
                Utils::Log()->LogInfo(Utils::LOG_CAT_SIPEVENTS, L"OnInvite (conference). conference media= %s \n",
                                      hints.media.GetString());
                conference->conferenceMedia = hints.media == L"video"
                                                  ? Msg::CSignalIncomingConferenceEvent::CONFERENCE_MEDIA_VIDEO
                                                  : Msg::CSignalIncomingConferenceEvent::CONFERENCE_MEDIA_AUDIO;
            }
        }
        if (!GetConferenceToken(record.conferenceUri.GetText(), conference->conferenceUri) && firstContact != nullptr) {
            static const wchar_t kOuri[] = L"qz-ouri=";
            const int at = firstContact->parameters.Find(kOuri);
            if (at >= 0) {
                Utils::CStringW uri = firstContact->parameters.Mid(at + static_cast<int>(wcslen(kOuri)));
                const int end = uri.Find(L';');
                if (end >= 0)
                    uri = uri.Left(end);
                conference->conferenceUri = PercentDecode(uri);
            }
        }
        if (UAEventCallsAllowsConference(record.allow)) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SIPEVENTS, L"OnInvite (conference). conference is allowed \n");
            conference->conferenceAllowed = true;
            conference->conferenceMedia = Msg::CSignalIncomingConferenceEvent::CONFERENCE_MEDIA_AUDIO;
        }
    }

    std::unique_ptr<Msg::CSignalIncomingCallEvent> event;
    if (HasSharedControlMarker(record.to)) {
        // The desk phone's call: its own event, never a conference, no media.
        event = std::make_unique<Msg::CSignalSCIncomingSessionEvent>();
        event->zqLineID = -1;
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIPEVENTS, L"OnInvite (for SC event) - init \n");
    } else {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIPEVENTS, L"OnInvite - init \n");
        if (conference) {
            event = std::move(conference);
        } else {
            event = std::make_unique<Msg::CSignalIncomingCallEvent>();
            Utils::Log()->LogInfo(Utils::LOG_CAT_SIPEVENTS, L"OnInvite - init \n");
        }
        AddSessionMedia(*this, "OnInvite", record, record.media, record.mediaRetrieval, false, *event);
        const int32_t zqLineId = UAEventCallsReadZqLineId(record.acceptContactExtendedParameter);
        if (zqLineId > 0)
            event->zqLineID = zqLineId;
    }

    StampLineEvent(*event, record);
    event->to = FormatAddress(record.to.GetText(), true);
    event->autoAnswer = record.autoAnswer;
    event->autoAnswerSO = record.autoAnswerSo;
    event->privAutoAnswer = record.privAutoAnswer;
    event->replacesLineID = record.replacesLineID;
    event->privacy = record.privacy;
    event->inviteKeepMpro = record.keepMpro;
    if (!record.collectedDigits.IsEmpty())
        event->collectedDigits = CStrToWide(record.collectedDigits.GetText());
    ReadFromAddress(record.from, event->from, event->fromDisplayText);
    event->contacts = contacts;
    GetURLDataList(record.pais.GetText(), event->pais);
    event->historyInfo = CStrToWide(record.historyInfo.GetText());
    event->SetUserToUser(CStrToWide(record.usertouser.GetText()));
    event->isSAVPInSDP = record.isSAVPInSDP;

    Utils::Log()->LogInfo(Utils::LOG_CAT_SIPEVENTS,
                          L"OnInvite : Event line number:\t(%d). isSipSecure = \t(%d).\n .ZQlineID = %d",
                          event->lineNumber, event->isSAVPInSDP ? 1 : 0, event->zqLineID);
    GetCommaList(record.alertInfoParams.GetText(), event->alertInfoParams);
    GetTextList(record.qeltoTramelFeatures.GetText(), event->qeltoTramelFeatures);
    event->reasonText = CStrToWide(record.reasonText.GetText());
    return PostSignalEvent(*event);
}

int32_t CUAEventHandler::OnRemoteAlert(const char* eventName, int32_t eventType, const char* data, int32_t dataLength)
{
    CRemoteAlertEvent record;
    if (!BeginOperation("OnRemoteAlert", eventName, eventType, data, dataLength, record, EFailureLine::eParenthesised))
        return 0;
    std::unique_ptr<Msg::CSignalRemoteAlertEvent> event;
    if (HasSharedControlMarker(record.to)) {
        event = std::make_unique<Msg::CSignalSCRemoteAlertEvent>();
    } else {
        event = std::make_unique<Msg::CSignalRemoteAlertEvent>();
        AddSessionMedia(*this, "OnRemoteAlert", record, record.media, record.mediaRetrieval, true, *event);
    }
    StampLineEvent(*event, record);
    event->responseCode = record.responseCode;
    GetAddress(record.to.GetText(), false, true, event->to);
    GetURLDataList(record.contacts.GetText(), event->contacts);
    GetURLDataList(record.pais.GetText(), event->pais);
    event->callID = CStrToWide(record.callID.GetText());
    event->fromTag = CStrToWide(record.fromTag.GetText());
    event->privacy = record.privacy;
    return DeliverEvent("OnRemoteAlert", *event, event->lineNumber);
}

int32_t CUAEventHandler::OnRemoteConnect(const char* eventName, int32_t eventType, const char* data, int32_t dataLength)
{
    CRemoteConnectEvent record;
    if (!BeginPayloadOperation("OnRemoteConnect", eventName, eventType, data, dataLength, false, record))
        return 0;
    std::unique_ptr<Msg::CSignalRemoteConnectEvent> event;
    if (HasSharedControlMarker(record.to)) {
        event = std::make_unique<Msg::CSignalSCRemoteConnectEvent>();
        // The answer's media is fetched for both kinds of call; a desk
        // phone's call does not use it.
        MediaRecords unused;
        GetMedia(record.lineSetName.GetText(), record.lineNumber, record.media.GetText(), unused,
                 record.mediaRetrieval);
    } else {
        event = std::make_unique<Msg::CSignalRemoteConnectEvent>();
        AddSessionMedia(*this, "OnRemoteConnect", record, record.media, record.mediaRetrieval, true, *event);
    }
    StampLineEvent(*event, record);
    event->toDisplayText = CStrToWide(record.toDisplayText.GetText());
    event->privacy = record.privacy;
    GetURLDataList(record.contacts.GetText(), event->contacts);
    GetURLDataList(record.pais.GetText(), event->pais);
    event->keepMpro = record.keepMpro;
    if (UAEventCallsAllowsConference(record.allow)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIPEVENTS, L"OnRemoteConnect (conference). conference is allowed \n");
        event->conferenceAllowed = true;
    }
    if (event->conferenceAllowed && !GetConferenceToken(record.conferenceUri.GetText(), event->conferenceUri)) {
        // A focus URI without a token names the call server's own conference.
        event->ztlIIConferenceUri = CStrToWide(record.conferenceUri.GetText());
        const Msg::CURLData* firstContact = event->contacts.GetAt(0);
        if (firstContact != nullptr && firstContact->isfocus)
            event->focusContact = firstContact->url + L";" + firstContact->parameters;
    }
    return DeliverEvent("OnRemoteConnect", *event, event->lineNumber);
}

int32_t CUAEventHandler::OnRemoteConnectAck(const char* eventName, int32_t eventType, const char* data,
                                            int32_t dataLength)
{
    CRemoteConnectAckEvent record;
    if (!BeginPayloadOperation("OnRemoteConnectAck", eventName, eventType, data, dataLength, false, record))
        return 0;
    std::unique_ptr<Msg::CSignalRemoteConnectAckEvent> event;
    if (HasSharedControlMarker(record.to)) {
        event = std::make_unique<Msg::CSignalSCRemoteConnectAckEvent>();
    } else {
        event = std::make_unique<Msg::CSignalRemoteConnectAckEvent>();
        AddSessionMedia(*this, "OnRemoteConnectAck", record, record.media, record.mediaRetrieval, true, *event);
    }
    StampLineEvent(*event, record);
    return DeliverEvent("OnRemoteConnectAck", *event, event->lineNumber);
}

int32_t CUAEventHandler::OnRemoteDisconnect(const char* eventName, int32_t eventType, const char* data,
                                            int32_t dataLength)
{
    CRemoteDisconnectEvent record;
    if (!BeginOperation("OnRemoteDisconnect", eventName, eventType, data, dataLength, record,
                        EFailureLine::eParenthesised))
        return 0;
    std::unique_ptr<Msg::CSignalRemoteDisconnectEvent> event;
    if (HasSharedControlMarker(record.to) || HasSharedControlMarker(record.from)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIPEVENTS, L"OnRemoteDisconnect (for SC event)- init \n");
        event = std::make_unique<Msg::CSignalSCRemoteDisconnectEvent>();
    } else {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIPEVENTS, L"OnRemoteDisconnect - init \n");
        event = std::make_unique<Msg::CSignalRemoteDisconnectEvent>();
    }
    StampLineEvent(*event, record);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SIPEVENTS, L"OnRemoteDisconnect : Event line number:\t(%d).\n",
                           event->lineNumber);
    return PostSignalEvent(*event);
}

int32_t CUAEventHandler::OnLocalDisconnect(const char* eventName, int32_t eventType, const char* data,
                                           int32_t dataLength)
{
    CLocalDisconnectEvent record;
    if (!BeginOperation("OnLocalDisconnect", eventName, eventType, data, dataLength, record,
                        EFailureLine::eParenthesised))
        return 0;
    std::unique_ptr<Msg::CSignalLocalDisconnectEvent> event;
    const bool sharedControl = HasSharedControlMarker(record.to) || HasSharedControlMarker(record.from);
    if (sharedControl)
        event = std::make_unique<Msg::CSignalSCLocalDisconnectEvent>();
    else
        event = std::make_unique<Msg::CSignalLocalDisconnectEvent>();
    StampLineEvent(*event, record);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SIPEVENTS,
                           sharedControl ? L"OnLocalDisconnect (for SC event): Event line number:\t(%d).\n"
                                         : L"OnLocalDisconnect: Event line number:\t(%d).\n",
                           event->lineNumber);
    return PostSignalEvent(*event);
}

int32_t CUAEventHandler::OnRemoteError(const char* eventName, int32_t eventType, const char* data, int32_t dataLength)
{
    CRemoteErrorEvent record;
    if (!BeginPayloadOperation("OnRemoteError", eventName, eventType, data, dataLength, true, record))
        return 0;
    std::unique_ptr<Msg::CSignalRemoteErrorEvent> event;
    if (HasSharedControlMarker(record.to) || HasSharedControlMarker(record.from))
        event = std::make_unique<Msg::CSignalSCRemoteErrorEvent>();
    else
        event = std::make_unique<Msg::CSignalRemoteErrorEvent>();
    StampLineEvent(*event, record);
    event->responseCode = record.responseCode;
    event->reason = CStrToWide(record.reason.GetText());
    // The "to" of a call that the server forwarded names the forwarding;
    // its whole text follows the reason.
    if (!record.to.IsEmpty() && record.to.Find("enhanced-call-forwarding", 0) >= 0)
        event->reason += CStrToWide(record.to.GetText());
    event->warning = CStrToWide(record.warning.GetText());
    event->HasInviteXferInvolvement = record.HasInviteXferInvolvement;
    event->LineReferredFrom = record.LineReferredFrom;
    event->retryAfter = record.retryAfter;
    return PostSignalEvent(*event);
}

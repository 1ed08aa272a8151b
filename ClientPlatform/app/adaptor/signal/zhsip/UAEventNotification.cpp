// Incoming SUBSCRIBE and NOTIFY requests; the answers to the client's own
// SUBSCRIBE, PUBLISH and REFER requests and the presence orders of the call
// server are mapped from the event table (UAEventMappings.cpp).
#include "adaptor/signal/zhsip/UAEventHandler.h"

#include "adaptor/signal/zhsip/SharedControlSubIdTable.h"
#include "adaptor/signal/zhsip/SipAddressText.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalRequestEvents.h"
#include "message/SignalSubscriptionEvents.h"
#include "sipua/events/LMEvents.h"
#include "sipua/events/PayloadLog.h"

#include <cstring>
#include <memory>

namespace {

using NotificationEvent = std::unique_ptr<Msg::CSignalRemoteNotificationEvent>;

template <class Event>
NotificationEvent MakeNotification()
{
    return std::make_unique<Event>();
}

// The message of a "presence" notification. Without a list name: a
// resource-list notifier ("list-" in From), the user's own presence (From
// begins with To) or one presentity. With one: the default list or a
// dynamic list.
NotificationEvent MakePresenceNotification(const CRemoteNotificationEvent& record)
{
    if (record.list.IsEmpty()) {
        if (std::strstr(record.from.GetText(), "list-") != nullptr)
            return MakeNotification<Msg::CSignalPresenceListNotificationEvent>();
        if (std::strncmp(record.from.GetText(), record.to.GetText(), record.to.GetLength()) == 0)
            return MakeNotification<Msg::CSignalSelfPresenceNotificationEvent>();
        return MakeNotification<Msg::CSignalPresenceNotificationEvent>();
    }
    if (std::strstr(record.list.GetText(), "default") != nullptr)
        return MakeNotification<Msg::CSignalPresenceListNotificationEvent>();
    return MakeNotification<Msg::CSignalPresenceDynamicListNotificationEvent>();
}

struct SNotificationPackage {
    const char* package;
    NotificationEvent (*make)();
};

// The packages whose notifications go to this adaptor's signaling manager
// alone, with their messages.
const SNotificationPackage kStampedNotificationPackages[] = {
    {"presence.list", &MakeNotification<Msg::CSignalPresenceListNotificationEvent>},
    {"presence.winfo", &MakeNotification<Msg::CSignalPresenceWatcherInfoNotificationEvent>},
    {"message-summary", &MakeNotification<Msg::CSignalMWINotificationEvent>},
    {"qelto-kfw-profile", &MakeNotification<Msg::CSignalKFWProfileUpdateEvent>},
    {"refer", &MakeNotification<Msg::CSignalReferNotificationEvent>},
    {"qelto-zq-feature-status", &MakeNotification<Msg::CSignalFeatureStatusNotificationEvent>},
    {"qelto-zq-cc-info", &MakeNotification<Msg::CSignalCCInfoEventNotificationEvent>},
    {"conference", &MakeNotification<Msg::CSignalConferenceStateNotificationEvent>},
    {"dialog", &MakeNotification<Msg::CSignalDialogStateNotificationEvent>},
    {"reg", &MakeNotification<Msg::CSignalRegistrationStateNotificationEvent>},
};

NotificationEvent MakeStampedNotification(const char* package)
{
    for (const SNotificationPackage& entry : kStampedNotificationPackages) {
        if (std::strcmp(entry.package, package) == 0)
            return entry.make();
    }
    return nullptr;
}

// The fields that both kinds of NOTIFY fill alike.
template <class Record>
void SetNotificationFields(const Record& record, Msg::CSignalRemoteNotificationEvent& event)
{
    event.from = FormatAddress(record.from.GetText(), true);
    event.to = FormatAddress(record.to.GetText(), true);
    event.state = CStrToWide(record.state.GetText());
    event.package = CStrToWide(record.package.GetText());
    event.retryAfter = record.retryAfter;
}

// The lines that show one body as it is added: "<prefix>: Attachment being
// added:", "{", the body, "}". Left out when the body holds the agent's
// password.
void LogNotificationBody(const char* prefix, const Utils::CStringW& body)
{
    const Utils::CStringA bytes = Utils::WideToUtf8(body);
    if (!ZHSIP::MayLogPayload(bytes.GetString(), bytes.GetLength()))
        return;
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    log->LogDebug(Utils::LOG_CAT_SIGADAP, "%s: Attachment being added:\n", prefix);
    log->LogDebug(Utils::LOG_CAT_SIGADAP, "{\n");
    log->LogDebug(Utils::LOG_CAT_SIGADAP, L"%s", body.GetString());
    log->LogDebug(Utils::LOG_CAT_SIGADAP, "}\n");
}

Utils::CStringW NotificationBodyType(const Utils::CArray<Utils::CStringW>& types, unsigned index)
{
    return index < types.GetSize() ? *types.GetAt(static_cast<int>(index)) : Utils::CStringW();
}

} // namespace

int32_t CUAEventHandler::OnRemoteNotification(const char* eventName, int32_t eventType, const char* data,
                                              int32_t dataLength)
{
    CRemoteNotificationEvent record;
    if (!BeginOperation("OnRemoteNotification", eventName, eventType, data, dataLength, record))
        return 0;
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (record.package.IsEmpty()) {
        log->LogError(Utils::LOG_CAT_SIPEVENTS,
                      "OnRemoteNotification: Event package name is not present. Discarding the message...\n");
        return 0;
    }

    // Presence reaches every signaling manager; the other packages only the
    // one that owns this adaptor.
    const bool presence = record.package.IsEqual("presence");
    NotificationEvent event =
        presence ? MakePresenceNotification(record) : MakeStampedNotification(record.package.GetText());
    if (!event) {
        if (MayLogPayload(data, dataLength))
            log->LogError(Utils::LOG_CAT_SIPEVENTS,
                          "OnRemoteNotification: Unexpected event package received: %s. Discarding the message...\n",
                          record.package.GetText());
        return 0;
    }
    StampLineEvent(*event, record);
    if (presence)
        event->targetId = Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS;
    if (auto* refer = dynamic_cast<Msg::CSignalReferNotificationEvent*>(event.get()))
        refer->responseCode = record.responseCode;

    Utils::CArray<Utils::CStringW> bodies;
    Utils::CArray<Utils::CStringW> types;
    if (GetListCount(record.attachments.GetText()) >= 1)
        GetText(record.lineSetName.GetText(), record.lineNumber, record.attachments.GetText(), bodies, &types);
    log->LogDebug(Utils::LOG_CAT_SIGADAP, "OnRemoteNotification: Number of attachments: %d.\n",
                  static_cast<int>(bodies.GetSize()));
    for (unsigned i = 0; i < bodies.GetSize(); ++i) {
        const Utils::CStringW body =
            DecodeAttachment(NotificationBodyType(types, i), *bodies.GetAt(static_cast<int>(i)));
        LogNotificationBody("OnRemoteNotification", body);
        event->bodies.Add(body);
        CSharedControlSubIdTable::GetInstance().UpdateFromBody(body);
    }

    SetNotificationFields(record, *event);
    if (MayLogPayload(data, dataLength))
        log->LogDebug(Utils::LOG_CAT_SIPEVENTS, L"Remote notification event received. Line number= %d. Far-end= %s.\n",
                      record.lineNumber, event->to.GetString());
    return PostSignalEvent(*event);
}

int32_t CUAEventHandler::OnRemoteUnSolicitedNotification(const char* eventName, int32_t eventType, const char* data,
                                                         int32_t dataLength)
{
    CRemoteUnSolicitedNotificationEvent record;
    if (!BeginOperation("OnRemoteUnSolicitedNotification", eventName, eventType, data, dataLength, record))
        return 0;
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    NotificationEvent event;
    if (record.package.IsEmpty()) {
        log->LogError(Utils::LOG_CAT_SIPEVENTS, "OnRemoteUnSolicitedNotification: Event package name is not present. "
                                                "Discarding the message...\n");
        return 0;
    }
    if (record.package.IsEqual("message-summary"))
        event = MakeNotification<Msg::CSignalMWINotificationEvent>();
    else if (record.package.IsEqual("reg"))
        event = MakeNotification<Msg::CSignalRegistrationStateNotificationEvent>();
    else {
        log->LogError(Utils::LOG_CAT_SIPEVENTS, "OnRemoteUnSolicitedNotification: Unsupportable event package \n");
        return 0;
    }
    StampLineEvent(*event, record);

    // The bodies are taken as they came, one character per byte.
    Utils::CArray<Utils::CStringW> bodies;
    if (GetListCount(record.attachments.GetText()) >= 1)
        GetText(record.lineSetName.GetText(), record.lineNumber, record.attachments.GetText(), bodies, nullptr);
    log->LogDebug(Utils::LOG_CAT_SIGADAP, "OnRemoteUnSolicitedNotification: Number of attachments: %d.\n",
                  static_cast<int>(bodies.GetSize()));
    for (unsigned i = 0; i < bodies.GetSize(); ++i) {
        const Utils::CStringW& body = *bodies.GetAt(static_cast<int>(i));
        LogNotificationBody("OnRemoteUnsolicitedNotification", body);
        event->bodies.Add(body);
    }
    SetNotificationFields(record, *event);
    PostSignalEvent(*event);

    // The request arrived outside any subscription: its line is released.
    m_lineManager->LineHangup(record.lineSetName.GetText(), record.lineNumber, 0, m_signalingManagerId);
    return 1;
}

int32_t CUAEventHandler::OnRemoteSubscribe(const char* eventName, int32_t eventType, const char* data,
                                           int32_t dataLength)
{
    CRemoteSubscribeEvent record;
    if (!BeginOperation("OnRemoteSubscribe", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalRemoteSubscribeEvent event;
    StampLineEvent(event, record);
    event.from = FormatAddress(record.from.GetText(), true);
    event.to = FormatAddress(record.to.GetText(), true);
    event.contact = CStrToWide(record.contact.GetText());
    event.expires = record.expires;
    event.SetPackage(CStrToWide(record.package.GetText()));
    if (MayLogPayload(data, dataLength))
        Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_SIPEVENTS,
                                                L"Remote subscription request event received. Line number= %d. "
                                                L"From= %ls\n",
                                                record.lineNumber, event.from.GetString());
    return PostSignalEvent(event);
}

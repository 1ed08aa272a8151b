// The signaling events: every class's type id, category and name text, the
// defaults that matter to their consumers, and full copies on clone, media
// connections included.
#include "media/AudioFormat.h"
#include "message/SignalEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <typeinfo>

using namespace Msg;

namespace {

struct SIdentity {
    std::unique_ptr<CBaseMessage> (*make)();
    int typeId;
    int category;
    const wchar_t* name;
};

template <class T>
std::unique_ptr<CBaseMessage> Make()
{
    return std::make_unique<T>();
}

constexpr int SIG = MSG_CATEGORY_SIGNALING_EVENT;
constexpr int SC = MSG_CATEGORY_SC_SIGNALING_EVENT;

const SIdentity kIdentities[] = {
    {Make<CSignalBaseEvent>, 835, SIG, L""},
    {Make<CSignalLineEvent>, 835, SIG, L""},
    {Make<CSignalRemoteNotificationEvent>, 835, SIG, L""},
    {Make<CSignalControlReferBasedEvent>, 835, SIG, L""},
    {Make<CSignalRegisterResponseEvent>, 836, SIG, L"SignalRegisterResponseEvent"},
    {Make<CSignalUnregisterResponseEvent>, 837, SIG, L"SignalUnregisterResponseEvent"},
    {Make<CSignalNetworkErrorEvent>, 838, SIG, L"SignalNetworkErrorEvent"},
    {Make<CSignalSessionEvent>, 839, SIG, L"SignalSessionEvent"},
    {Make<CSignalIncomingCallEvent>, 840, SIG, L"SignalIncomingCallEvent"},
    {Make<CSignalRemoteMediaChangeEvent>, 841, SIG, L"SignalRemoteMediaChangeEvent"},
    {Make<CSignalRemoteMediaOfferEvent>, 842, SIG, L"SignalRemoteMediaOfferEvent"},
    {Make<CSignalRemoteMediaQueryEvent>, 843, SIG, L"SignalRemoteMediaQueryEvent"},
    {Make<CSignalRemoteAlertEvent>, 844, SIG, L"SignalRemoteAlertEvent"},
    {Make<CSignalRemoteConnectEvent>, 845, SIG, L"SignalRemoteConnectEvent"},
    {Make<CSignalRemoteDisconnectEvent>, 846, SIG, L"SignalRemoteDisconnectEvent"},
    {Make<CSignalLocalDisconnectEvent>, 847, SIG, L"SignalLocalDisconnectEvent"},
    {Make<CSignalRemoteRedirectEvent>, 848, SIG, L"SignalRemoteRedirectEvent"},
    {Make<CSignalRemoteErrorEvent>, 849, SIG, L"SignalRemoteErrorEvent"},
    {Make<CSignalSessionMessageEvent>, 851, SIG, L"SignalSessionMessageEvent"},
    {Make<CSignalPageMessageEvent>, 852, SIG, L"SignalPageMessageEvent"},
    {Make<CSignalIMResponseEvent>, 853, SIG, L"SignalIMResponseEvent"},
    {Make<CSignalRemoteInfoEvent>, 854, SIG, L"SignalRemoteInfoEvent"},
    {Make<CSignalInfoResponseEvent>, 855, SIG, L"SignalInfoResponseEvent"},
    {Make<CSignalInfoSeqNumberChangeEvent>, 856, SIG, L"SignalInfoSeqNumberChangeEvent"},
    {Make<CSignalRemoteSubscribeEvent>, 858, SIG, L"SignalRemoteSubscribeEvent"},
    {Make<CSignalSubscriberTerminatedEvent>, 860, SIG, L"SignalSubscriberTerminatedEvent"},
    {Make<CSignalSubscribeResponseEvent>, 861, SIG, L"SignalSubscribeResponseEvent"},
    {Make<CSignalSubscribeRedirectEvent>, 862, SIG, L"SignalSubscribeRedirectEvent"},
    {Make<CSignalPublishResponseEvent>, 863, SIG, L"PublishResponseEvent"},
    {Make<CSignalPresenceNotificationEvent>, 864, SIG, L"SignalPresenceNotificationEvent"},
    {Make<CSignalPresenceListNotificationEvent>, 865, SIG, L"SignalPresenceListNotificationEvent"},
    {Make<CSignalPresenceDynamicListNotificationEvent>, 866, SIG,
     L"CSignalPresenceDynamicListNotificationEvent"},
    {Make<CSignalSelfPresenceNotificationEvent>, 867, SIG, L"SelfPresenceNotificationEvent"},
    {Make<CSignalPresenceWatcherInfoNotificationEvent>, 868, SIG,
     L"SignalPresenceWatcherInfoNotificationEvent"},
    {Make<CSignalMWINotificationEvent>, 869, SIG, L"SignalMWINotificationEvent"},
    {Make<CSignalReferNotificationEvent>, 870, SIG, L"SignalReferNotificationEvent"},
    {Make<CFeatureSetDiscovered>, 871, SIG, L"FeatureSetDiscovered"},
    {Make<CSignalFeatureStatusNotificationEvent>, 872, SIG, L"SignalFeatureStatusNotificationEvent"},
    {Make<CSignalCCInfoEventNotificationEvent>, 873, SIG, L"SignalOQTAgentStatusNotificationEvent"},
    {Make<CSignalIncomingIMSessionEvent>, 874, SIG, L"SignalIncomingIMSessionEvent"},
    {Make<CSignalKFWProfileUpdateEvent>, 876, SIG, L"SignalKFWProfileUpdateEvent"},
    {Make<CSignalConferenceStateNotificationEvent>, 877, SIG,
     L"SignalConferenceStateNotificationEvent"},
    {Make<CSignalDialogStateNotificationEvent>, 878, SIG, L"SignalDialogStateNotificationEvent"},
    {Make<CSignalRegistrationStateNotificationEvent>, 879, SIG,
     L"SignalRegistrationStateNotificationEvent"},
    {Make<CSignalInboundUnattendedXferRequestEvent>, 880, SIG,
     L"SignalInboundUnattendedXferRequestEvent"},
    {Make<CSignalInboundAttendedXferRequestEvent>, 881, SIG,
     L"SignalInboundAttendedXferRequestEvent"},
    {Make<CSignalInboundAttendedXferJoinRequestEvent>, 882, SIG,
     L"SignalInboundAttendedXferJoinRequestEvent"},
    {Make<CSignalReferResponseEvent>, 883, SIG, L"SignalReferResponseEvent"},
    {Make<CSignalRemoteConnectAckEvent>, 884, SIG, L"SignalRemoteConnectAckEvent"},
    {Make<CSignalRemoteUpdateContactInfoEvent>, 885, SIG, L"SignalRemoteUpdateContactInfoEvent"},
    {Make<CSignalLineReservationEvent>, 887, SIG, L"SignalLineReservationEvent"},
    {Make<CSignalValidationErrorEvent>, 888, SIG, L"SignalValidationErrorEvent"},
    {Make<CSignalControlMakeCallEvent>, 889, SIG, L"SignalControlMakeCallEvent"},
    {Make<CSignalControlAnswerCallEvent>, 890, SIG, L"SignalControlAnswerCallEvent"},
    {Make<CSignalControlHoldCallEvent>, 891, SIG, L"SignalControlHoldCallEvent"},
    {Make<CSignalControlResumeCallEvent>, 892, SIG, L"SignalControlResumeCallEvent"},
    {Make<CSignalControlSSConferenceEvent>, 893, SIG, L"CSignalControlSSConferenceEvent"},
    {Make<CSignalControlInitXferEvent>, 894, SIG, L"CSignalControlInitXferEvent"},
    {Make<CSignalControlCompleteXferEvent>, 895, SIG, L"CSignalControlCompleteXferEvent"},
    {Make<CSignalControlAttendedXferEvent>, 896, SIG, L"CSignalControlAttendedXferEvent"},
    {Make<CSignalControlConsultCallEvent>, 897, SIG, L"CSignalControlConsultCallEvent"},
    {Make<CSignalControlInitConfEvent>, 898, SIG, L"CSignalControlInitConfEvent"},
    {Make<CSignalControlCompleteConfEvent>, 899, SIG, L"CSignalControlCompleteConfEvent"},
    {Make<CSignalControlConsultSupervisorEvent>, 900, SIG, L"CSignalConsultSupervisorEvent"},
    {Make<CSignalControlCallSupervisorEvent>, 901, SIG, L"CSignalCallSupervisorEvent"},
    {Make<CSignalControlSSTransferEvent>, 902, SIG, L"CSignalControlSSTransferEvent"},
    {Make<CSignalControlReferEvent>, 903, SIG, L"CSignalControlReferEvent"},
    {Make<CSignalControlEndCallEvent>, 904, SIG, L"CSignalControlEndCallEvent"},
    {Make<CSignalSCIncomingSessionEvent>, 905, SC, L"SignalIncomingSCSessionEvent"},
    {Make<CSignalSCRemoteDisconnectEvent>, 906, SC, L"SignalSCRemoteDisconnectEvent"},
    {Make<CSignalSCLocalDisconnectEvent>, 907, SC, L"SignalSCLocalDisconnectEvent"},
    {Make<CSignalSCRemoteAlertEvent>, 908, SC, L"SignalSCRemoteAlertEvent"},
    {Make<CSignalSCRemoteConnectEvent>, 909, SC, L"SignalSCRemoteConnectEvent"},
    {Make<CSignalSCRemoteConnectAckEvent>, 910, SC, L"SignalSCRemoteConnectAckEvent"},
    {Make<CSignalSCRemoteErrorEvent>, 911, SC, L"SignalSCRemoteErrorEvent"},
    {Make<CSignalSCRemoteInfoEvent>, 912, SC, L"SignalSCRemoteInfoEvent"},
    {Make<CSignalSCInfoResponseEvent>, 913, SC, L"SignalSCInfoResponseEvent"},
    {Make<CSignalCCMPResponseEvent>, 914, SIG, L"SignalCCMPResponseEvent"},
    {Make<CSignalCallManagementScreeningEvent>, 915, SIG, L"SignalCallManagementScreeningEvent"},
    {Make<CSignalManagerShutdownEvent>, 916, SIG, L"SignalManagerShutdownEvent"},
    {Make<CSignalFastResponseEvent>, 917, SIG, L"SignalFastResponseErrorEvent"},
    {Make<CSignalTransactionTimeoutEvent>, 918, SIG, L"SignalTransactionTimeoutEvent"},
    {Make<CSignalRegisterRedirectEvent>, 919, SIG, L"SignalRegisterRedirectEvent"},
    {Make<CSignalManagerSessionEvent>, 920, SIG, L"SignalManagerSessionEvent"},
    {Make<CSignalIncomingConferenceEvent>, 921, SIG, L"SignalIncomingConferenceEvent"},
    {Make<CSignalSocketConnected>, 922, SIG, L"SignalSocketConnected"},
    {Make<CSignalSocketClosed>, 923, SIG, L"SignalSocketClosed"},
    {Make<CSignalPresenceInitiatePublishEvent>, 924, SIG, L"CSignalPresenceInitiatePublishEvent"},
    {Make<CSignalPresenceInitiateSubscribeEvent>, 925, SIG,
     L"CSignalPresenceInitiateSubscribeEvent"},
    {Make<CSignalPresenceInitiatePublishThenSubscribeEvent>, 926, SIG,
     L"CSignalPresenceInitiatePublishThenSubscribeEvent"},
    {Make<CSignalPresenceRedirectEvent>, 927, SIG, L"CSignalPresenceRedirectEvent"},
    {Make<CSignalOptionsResponseEvent>, 928, SIG, L"SignalOptionsResponseEvent"},
};

TEST(SignalEvents, EveryClassCarriesItsIdCategoryAndNameAndKeepsThemInAClone)
{
    for (const SIdentity& entry : kIdentities) {
        std::unique_ptr<CBaseMessage> event = entry.make();
        SCOPED_TRACE(entry.typeId);
        EXPECT_EQ(event->typeId, entry.typeId);
        EXPECT_EQ(event->category, entry.category);
        EXPECT_EQ(event->GetElementName(), entry.name);
        EXPECT_EQ(event->kind, MSG_KIND_EVENT);
        EXPECT_EQ(event->targetId, MSG_TARGET_ALL_SIGNALING_MANAGERS);
        EXPECT_EQ(event->senderId, 0);
        EXPECT_EQ(event->clientId, 0u);

        event->targetId = 3;
        std::unique_ptr<CBaseMessage> clone(event->Clone());
        EXPECT_EQ(typeid(*clone), typeid(*event));
        EXPECT_EQ(clone->typeId, entry.typeId);
        EXPECT_EQ(clone->category, entry.category);
        EXPECT_EQ(clone->GetElementName(), entry.name);
        EXPECT_EQ(clone->targetId, 3);
    }
}

TEST(SignalEvents, IdsWithoutAClassHaveNone)
{
    std::set<int> ids;
    for (const SIdentity& entry : kIdentities)
        ids.insert(entry.typeId);
    CSignalRemoteSubscribeEvent presence;
    presence.SetPackage(L"presence");
    ids.insert(presence.typeId);

    std::set<int> expected;
    for (int id = 835; id <= 928; ++id) {
        if (id != 850 && id != 857 && id != 875 && id != 886)
            expected.insert(id);
    }
    EXPECT_EQ(ids, expected);
}

TEST(SignalEvents, RemoteSubscribeIdFollowsThePackage)
{
    const struct {
        const wchar_t* package;
        int typeId;
    } cases[] = {
        {L"presence", 859}, {L"Presence", 858}, {L"presence.winfo", 858}, {L"dialog", 858},
    };
    for (const auto& c : cases) {
        CSignalRemoteSubscribeEvent event;
        event.SetPackage(L"presence");
        event.SetPackage(c.package);
        EXPECT_EQ(event.typeId, c.typeId) << c.package;
        EXPECT_EQ(event.package, c.package);
        std::unique_ptr<CBaseMessage> clone(event.Clone());
        EXPECT_EQ(clone->typeId, c.typeId);
    }
}

TEST(SignalEvents, Defaults)
{
    CSignalNetworkErrorEvent network;
    EXPECT_EQ(network.errorCode, 5);
    EXPECT_EQ(network.errorType, 2);
    EXPECT_EQ(network.errorDetail, -1);
    EXPECT_TRUE(network.errorText.IsEmpty());

    CSignalSocketClosed socket;
    EXPECT_EQ(socket.localPort, 0);
    EXPECT_EQ(socket.transport, -1);

    CSignalRegisterResponseEvent registered;
    EXPECT_EQ(registered.lineNumber, -1);
    EXPECT_EQ(registered.responseCode, -1);
    EXPECT_EQ(registered.retryAfter, -1);
    EXPECT_FALSE(registered.serverDate.IsSet());
    EXPECT_EQ(registered.contacts.GetCount(), 0u);

    CSignalRemoteAlertEvent alert;
    EXPECT_EQ(alert.sessionMaxBitRate, -1);
    EXPECT_EQ(alert.responseCode, -1);
    EXPECT_FALSE(alert.privacy);
    EXPECT_FALSE(alert.conferenceAllowed);
    EXPECT_TRUE(alert.keepMpro);
    EXPECT_FALSE(alert.to.isfocus);
    EXPECT_EQ(alert.GetConnections().GetCount(), 0u);

    CSignalIncomingConferenceEvent conference;
    EXPECT_EQ(conference.replacesLineID, -1);
    EXPECT_EQ(conference.zqLineID, -1);
    EXPECT_TRUE(conference.inviteKeepMpro);
    EXPECT_FALSE(conference.autoAnswerSO);
    EXPECT_EQ(conference.conferenceMedia, -1);

    CSignalRemoteInfoEvent info;
    EXPECT_EQ(info.contentType, CSignalRemoteInfoEvent::CONTENT_NONE);
    CSignalRemoteErrorEvent error;
    EXPECT_EQ(error.LineReferredFrom, -1);
    EXPECT_FALSE(error.HasInviteXferInvolvement);

    EXPECT_EQ(CSignalControlConsultSupervisorEvent().controlledLineID, 0);
    EXPECT_EQ(CSignalControlHoldCallEvent().controlledLineID, -1);
    EXPECT_EQ(CSignalControlReferEvent().dialogLineID, -1);
    EXPECT_EQ(CSignalControlInitConfEvent().controlledLineID, -1);
    EXPECT_EQ(CSignalReferNotificationEvent().responseCode, -1);
}

CURLData Url(const wchar_t* url, const wchar_t* parameters, bool focus)
{
    CURLData data;
    data.url = url;
    data.displayText = L"Display";
    data.parameters = parameters;
    data.isfocus = focus;
    return data;
}

TEST(SignalEvents, CloneCopiesEveryLevelOfASharedControlIncomingCall)
{
    CSignalSCIncomingSessionEvent event;
    event.targetId = 1;
    event.lineSetName = L"primary";
    event.lineNumber = 4;
    event.sessionMaxBitRate = 384;
    event.contacts.Add(Url(L"desk@192.0.2.5", L"transport=tls", false));
    event.pais.Add(Url(L"4711@example.com", L"", false));
    event.historyInfo = L"history";
    event.keepMpro = false;
    event.SetUserToUser(L"0303616263;encoding=hex");
    event.from = L"alice@example.com";
    event.to = L"qelto-shared-control@example.com";
    event.alertInfoParams.Add(L"info=alert-external");
    event.autoAnswer = true;
    event.autoAnswerSO = true;
    event.inviteKeepMpro = false;
    event.qeltoTramelFeatures.Add(L"feature");

    std::unique_ptr<CBaseMessage> message(static_cast<const CBaseMessage&>(event).Clone());
    auto* clone = dynamic_cast<CSignalSCIncomingSessionEvent*>(message.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->typeId, 905);
    EXPECT_EQ(clone->category, MSG_CATEGORY_SC_SIGNALING_EVENT);
    EXPECT_EQ(clone->targetId, 1);
    EXPECT_EQ(clone->lineSetName, L"primary");
    EXPECT_EQ(clone->lineNumber, 4);
    EXPECT_EQ(clone->sessionMaxBitRate, 384);
    ASSERT_EQ(clone->contacts.GetCount(), 1u);
    EXPECT_EQ(*clone->contacts.GetAt(0), *event.contacts.GetAt(0));
    EXPECT_NE(clone->contacts.GetAt(0), event.contacts.GetAt(0));
    ASSERT_EQ(clone->pais.GetCount(), 1u);
    EXPECT_EQ(clone->pais.GetAt(0)->url, L"4711@example.com");
    EXPECT_EQ(clone->historyInfo, L"history");
    EXPECT_FALSE(clone->keepMpro);
    EXPECT_EQ(clone->usertouser, L"0303616263;encoding=hex");
    EXPECT_EQ(clone->zuopData, L"abc");
    EXPECT_EQ(clone->userToUserInformation.ZUOP, L"abc");
    EXPECT_EQ(clone->from, L"alice@example.com");
    EXPECT_EQ(clone->to, L"qelto-shared-control@example.com");
    ASSERT_EQ(clone->alertInfoParams.GetCount(), 1u);
    EXPECT_EQ(*clone->alertInfoParams.GetAt(0), L"info=alert-external");
    EXPECT_TRUE(clone->autoAnswer);
    EXPECT_TRUE(clone->autoAnswerSO);
    EXPECT_FALSE(clone->privacy);
    EXPECT_FALSE(clone->inviteKeepMpro);
    EXPECT_EQ(clone->zqLineID, -1);
    ASSERT_EQ(clone->qeltoTramelFeatures.GetCount(), 1u);

    // Destroying through the second base destroys the whole event.
    std::unique_ptr<CUUIExtendedEvent> second(clone);
    message.release();
}

TEST(SignalEvents, CloneCopiesListsDatesAndTransferParties)
{
    CSignalRegisterResponseEvent registered;
    registered.responseCode = 200;
    registered.expires = 3600;
    registered.contacts.Add(L"<sip:a@192.0.2.1>");
    registered.contacts.Add(L"<sip:a@192.0.2.2>");
    registered.serverDate.SetUtc(12, 30, 0, 1, 6, 2026, 0);
    std::unique_ptr<CBaseMessage> message(registered.Clone());
    auto& copy = dynamic_cast<CSignalRegisterResponseEvent&>(*message);
    EXPECT_EQ(copy.responseCode, 200);
    EXPECT_EQ(copy.expires, 3600);
    ASSERT_EQ(copy.contacts.GetCount(), 2u);
    EXPECT_EQ(*copy.contacts.GetAt(1), L"<sip:a@192.0.2.2>");
    EXPECT_EQ(copy.serverDate, registered.serverDate);

    CSignalCCMPResponseEvent ccmp;
    ccmp.CSeqNum = 7;
    ccmp.bodies.Add(L"<ccmpResponse/>");
    message.reset(ccmp.Clone());
    auto& ccmpCopy = dynamic_cast<CSignalCCMPResponseEvent&>(*message);
    EXPECT_EQ(ccmpCopy.CSeqNum, 7);
    ASSERT_EQ(ccmpCopy.bodies.GetCount(), 1u);

    CSignalInboundAttendedXferRequestEvent transfer;
    transfer.referToParameters = L"x=1;";
    transfer.referToHeaders = L"Priority=urgent&";
    transfer.from = Url(L"bob@example.com", L"", false);
    transfer.referto = Url(L"carol@192.0.2.9:5061;transport=tls", L"transport=tls", false);
    transfer.replacesData = L"call-1;to-tag=a;from-tag=b";
    message.reset(transfer.Clone());
    auto& transferCopy = dynamic_cast<CSignalInboundAttendedXferRequestEvent&>(*message);
    EXPECT_EQ(transferCopy.referToParameters, L"x=1;");
    EXPECT_EQ(transferCopy.referToHeaders, L"Priority=urgent&");
    EXPECT_EQ(transferCopy.from, transfer.from);
    EXPECT_EQ(transferCopy.referto, transfer.referto);
    EXPECT_EQ(transferCopy.replacesData, transfer.replacesData);
}

// A connection that counts the live objects of its class.
class CCountedConnection : public Utils::CAudioConnection {
public:
    CCountedConnection() { ++s_live; }
    CCountedConnection(const CCountedConnection& other) : CAudioConnection(other) { ++s_live; }
    ~CCountedConnection() override { --s_live; }
    CCountedConnection* Clone() const override { return new CCountedConnection(*this); }

    static int s_live;
};
int CCountedConnection::s_live = 0;

TEST(SignalSessionEvent, CloneOwnsNewConnectionsAndLeavesTheSourcesIntact)
{
    CSignalRemoteAlertEvent alert;
    {
        CCountedConnection audio;
        audio.remoteAddress = Utils::CHostAddress(L"192.0.2.7", 4000);
        Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
        audio.txCapabilities.AddFormat(&pcmu);
        Utils::CVideoConnection video;
        video.bandwidth = 256;
        alert.AddConnection(audio);
        alert.AddConnection(video);
    }
    ASSERT_EQ(CCountedConnection::s_live, 1);
    ASSERT_EQ(alert.GetConnections().GetCount(), 2u);

    auto* clone = static_cast<CSignalRemoteAlertEvent*>(alert.Clone());
    EXPECT_EQ(CCountedConnection::s_live, 2);
    ASSERT_EQ(clone->GetConnections().GetCount(), 2u);
    Utils::CBaseMediaConnection* audio = clone->GetAudioConnection();
    Utils::CBaseMediaConnection* video = clone->GetVideoConnection();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(video, nullptr);
    EXPECT_NE(audio, alert.GetAudioConnection());
    EXPECT_NE(video, alert.GetVideoConnection());
    EXPECT_NE(dynamic_cast<CCountedConnection*>(audio), nullptr);
    EXPECT_EQ(audio->remoteAddress, alert.GetAudioConnection()->remoteAddress);
    EXPECT_EQ(audio->txCapabilities, alert.GetAudioConnection()->txCapabilities);
    EXPECT_EQ(video->bandwidth, 256);

    delete clone;
    EXPECT_EQ(CCountedConnection::s_live, 1);
    // The source's connections are still whole (AddressSanitizer checks the reads).
    EXPECT_EQ(alert.GetAudioConnection()->remoteAddress.GetPort(), 4000);
    EXPECT_EQ(alert.GetAudioConnection()->txCapabilities.GetFormatAt(0)->codecName,
              L"G.711 Mu-Law");
    EXPECT_EQ(alert.GetVideoConnection()->bandwidth, 256);

    alert.RemoveAllConnections();
    EXPECT_EQ(CCountedConnection::s_live, 0);
    EXPECT_EQ(alert.GetAudioConnection(), nullptr);
}

TEST(SignalSessionEvent, ConnectionLookupsAssignmentAndCopies)
{
    CSignalRemoteConnectEvent connect;
    connect.AddConnection(CCountedConnection());
    EXPECT_EQ(connect.GetVideoConnection(), nullptr);
    EXPECT_NE(connect.GetAudioConnection(), nullptr);

    // Assignment replaces the connections by clones of the other's.
    CSignalRemoteConnectEvent other;
    other.AddConnection(Utils::CVideoConnection());
    other.toDisplayText = L"Bob";
    connect = other;
    EXPECT_EQ(CCountedConnection::s_live, 0);
    EXPECT_EQ(connect.GetAudioConnection(), nullptr);
    ASSERT_NE(connect.GetVideoConnection(), nullptr);
    EXPECT_NE(connect.GetVideoConnection(), other.GetVideoConnection());
    EXPECT_EQ(connect.toDisplayText, L"Bob");

    // Copying skips empty entries and copes with the event's own list.
    Utils::CArray<Utils::CBaseMediaConnection*> list;
    CCountedConnection audio;
    list.Add(nullptr);
    list.Add(&audio);
    connect.CopyConnections(list);
    ASSERT_EQ(connect.GetConnections().GetCount(), 1u);
    EXPECT_NE(connect.GetAudioConnection(), &audio);
    connect.CopyConnections(connect.GetConnections());
    ASSERT_EQ(connect.GetConnections().GetCount(), 1u);
    EXPECT_EQ(CCountedConnection::s_live, 2);
    connect = connect;
    EXPECT_EQ(connect.GetConnections().GetCount(), 1u);
}

TEST(SignalEvents, UserToUserPartIsFilledFromTheRawValue)
{
    CSignalRemoteMediaChangeEvent event;
    event.SetUserToUser(L"0303616263");
    EXPECT_EQ(event.usertouser, L"0303616263");
    EXPECT_EQ(event.zuopData, L"abc");
    event.SetUserToUser(L"zz");  // not user-to-user data: an empty record
    EXPECT_EQ(event.usertouser, L"zz");
    EXPECT_TRUE(event.zuopData.IsEmpty());
}

} // namespace

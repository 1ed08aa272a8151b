// The signaling events: every class's type id, category and name text, the
// defaults that matter to their consumers, and full copies on clone, media
// connections included.
#include "media/AudioFormat.h"
#include "message/SignalEvents.h"
#include "message/tests/SignalEventsTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <typeinfo>
#include <vector>

using namespace Msg;

namespace {

using SignalEventsTesting::SIdentity;

std::vector<SIdentity> AllIdentities()
{
    std::vector<SIdentity> all;
    for (const std::vector<SIdentity>* table :
         {&SignalEventsTesting::kSessionEventIdentities, &SignalEventsTesting::kControlEventIdentities,
          &SignalEventsTesting::kRequestEventIdentities, &SignalEventsTesting::kNotificationEventIdentities})
        all.insert(all.end(), table->begin(), table->end());
    return all;
}

TEST(SignalEvents, EveryClassCarriesItsIdCategoryAndNameAndKeepsThemInAClone)
{
    for (const SIdentity& entry : AllIdentities()) {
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
        const CBaseMessage& copy = *clone;
        const CBaseMessage& original = *event;
        EXPECT_EQ(typeid(copy), typeid(original));
        EXPECT_EQ(clone->typeId, entry.typeId);
        EXPECT_EQ(clone->category, entry.category);
        EXPECT_EQ(clone->GetElementName(), entry.name);
        EXPECT_EQ(clone->targetId, 3);
    }
}

TEST(SignalEvents, IdsWithoutAClassHaveNone)
{
    std::set<int> ids;
    for (const SIdentity& entry : AllIdentities())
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
    const auto& same = connect;
    connect = same;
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

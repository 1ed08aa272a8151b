#include "SharedControlFixture.h"

#include "message/CallSessionMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/MessageFactory.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"

#include <memory>

using Control::CSharedControlManager;
using Control::CSharedControlSession;

namespace {

class SharedControlReflectionTest : public sctest::SharedControlFixture {
protected:
    struct CCase {
        const char* name;
        int typeId;
        int button; // for button events; -1 otherwise
        bool reflected;
    };

    void CheckCases(const std::vector<CCase>& cases)
    {
        for (const CCase& row : cases) {
            SCOPED_TRACE(row.name);
            std::unique_ptr<Msg::CBaseMessage> message(CMessageFactory::Create(row.typeId));
            ASSERT_NE(message, nullptr);
            if (row.button >= 0)
                static_cast<Msg::CButtonPressedEvent&>(*message).button = row.button;
            const size_t before = Signal().infos.size();
            Deliver(*message);
            EXPECT_EQ(Signal().infos.size() > before, row.reflected);
            Drain();
        }
    }

    static void AllFlags(Msg::CRegisterApplicationRequest& request)
    {
        for (Utils::COptional<bool>* flag :
             {&request.supportsSessionReflection, &request.supportsConfigurationReflection,
              &request.supportsAudioReflection, &request.supportsMediaReflection, &request.supportsButtonReflection})
            flag->Set(true);
    }
};

TEST_F(SharedControlReflectionTest, ControlledSideFilter)
{
    ActivateControlled(AllFlags);
    CheckCases({
        {"button 6", Msg::eMSG_BUTTON_PRESSED_EVENT, 6, true},
        {"button 5", Msg::eMSG_BUTTON_PRESSED_EVENT, 5, false},
        {"button 7", Msg::eMSG_BUTTON_PRESSED_EVENT, 7, false},
        {"button 8", Msg::eMSG_BUTTON_PRESSED_EVENT, 8, false},
        {"button 54", Msg::eMSG_BUTTON_PRESSED_EVENT, 54, false},
        {"button 55", Msg::eMSG_BUTTON_PRESSED_EVENT, 55, false},
        {"set-volume request", Msg::eMSG_SET_VOLUME_REQUEST, -1, false},
        {"set-volume response", Msg::eMSG_SET_VOLUME_RESPONSE, -1, true},
        {"mute state", Msg::eMSG_MUTE_STATE_EVENT, -1, true},
        {"media capabilities request", Msg::eMSG_SET_MEDIA_CAPABILITIES_REQUEST, -1, false},
        {"capabilities updated", Msg::eMSG_CAPABILITIES_UPDATED_EVENT, -1, false},
        {"configuration updated", Msg::eMSG_CONFIGURATION_UPDATED_EVENT, -1, false},
        {"set settings", Msg::eMSG_SET_SETTINGS_REQUEST, -1, false},
        {"get settings", Msg::eMSG_GET_SETTINGS_REQUEST, -1, false},
        {"end session", Msg::eMSG_END_SESSION_REQUEST, -1, true},
    });
}

TEST_F(SharedControlReflectionTest, ControllerSideSendsVolumeRequestsNotResponses)
{
    ActivateController();
    CheckCases({
        {"set-volume request", Msg::eMSG_SET_VOLUME_REQUEST, -1, true},
        {"set-volume response", Msg::eMSG_SET_VOLUME_RESPONSE, -1, false},
        {"button 6: not a listed category", Msg::eMSG_BUTTON_PRESSED_EVENT, 6, false},
    });
}

TEST_F(SharedControlReflectionTest, TheControllersFlagsChooseTheCategoriesAndItGetsTheNextClientId)
{
    ActivateControlled([](Msg::CRegisterApplicationRequest& request) {
        request.requestId = 77;
        request.supportsButtonReflection.Set(true);
        request.supportsRegistrationReflection.Set(true);
        request.supportsAudioReflection.Set(true);
        request.supportsSessionReflection.Set(false);
        request.supportsAllReflection.Set(true); // not looked at
    });
    EXPECT_EQ(Session()->GetCategories(), (std::vector<int>{26, 1, 13, 21}));
    EXPECT_EQ(Session()->GetClientId(), 1);
    EXPECT_EQ(Manager().GetNextClientId(), 2);
    EXPECT_EQ(Manager().GetState(), CSharedControlManager::STATE_ACTIVE);
    ASSERT_FALSE(Signal().infos.empty());
    const std::wstring& answer = Signal().infos.front();
    EXPECT_NE(answer.find(L"<RegisterApplicationResponse"), std::wstring::npos);
    EXPECT_NE(answer.find(L"<requestId>77</requestId>"), std::wstring::npos);
    EXPECT_NE(answer.find(L"<clientId>1</clientId>"), std::wstring::npos);
}

TEST_F(SharedControlReflectionTest, OnlyTheOwnDeviceMayOpenAControlledSession)
{
    struct CRow {
        const char* name;
        const wchar_t* from;
        const wchar_t* contact;
        const wchar_t* pai;
        bool accepted;
    };
    const CRow rows[] = {
        {"own From", L"\"Desk\" <sip:1000@Example.Test>;tag=1", L"sip:1000@192.0.2.9:5060", L"", true},
        {"own first Contact", L"sip:other@example.test", L"sip:1000@example.test;transport=tcp", L"", true},
        {"own asserted identity", L"sip:other@example.test", L"sip:x@192.0.2.9", L"sip:1000@example.test", true},
        {"stranger", L"sip:1001@example.test", L"sip:1001@192.0.2.9", L"sip:1001@example.test", false},
        {"same user on another host", L"sip:1000@evil.test", L"", L"", false},
    };
    for (const CRow& row : rows) {
        SCOPED_TRACE(row.name);
        Make(false);
        Msg::CSignalSCIncomingSessionEvent incoming;
        incoming.lineNumber = 4;
        incoming.from = row.from;
        if (*row.contact) {
            Msg::CURLData contact;
            contact.url = row.contact;
            incoming.contacts.Add(contact);
        }
        if (*row.pai) {
            Msg::CURLData pai;
            pai.url = row.pai;
            incoming.pais.Add(pai);
        }
        Signal().deniedSessions.clear();
        Signal().calls.clear();
        Deliver(incoming);
        EXPECT_EQ(Manager().HasSessions(), row.accepted);
        EXPECT_EQ(Signal().Called("AnswerCallSession"), row.accepted);
        if (row.accepted) {
            EXPECT_TRUE(Signal().deniedSessions.empty());
        } else {
            ASSERT_EQ(Signal().deniedSessions.size(), 1u);
            EXPECT_EQ(Signal().deniedSessions[0].statusCode, 403);
            EXPECT_EQ(Signal().deniedSessions[0].sessionId, 4);
        }
    }
}

TEST_F(SharedControlReflectionTest, ANewControllerReplacesTheOldSessionAndTheSameLineIsIgnored)
{
    ActivateControlled(AllFlags);
    Msg::CSignalSCIncomingSessionEvent again;
    again.lineNumber = 4;
    again.from = kOwnAor;
    Deliver(again);
    EXPECT_EQ(Session()->GetState(), CSharedControlSession::STATE_ACTIVE);

    Msg::CSignalSCIncomingSessionEvent other;
    other.lineNumber = 9;
    other.from = kOwnAor;
    Deliver(other);
    ASSERT_EQ(Manager().GetSessions().size(), 1u);
    EXPECT_EQ(Session()->GetLineId(), 9);
    EXPECT_EQ(Signal().endedLines, std::vector<int32_t>{4});
}

TEST_F(SharedControlReflectionTest, ThePeersMessagesArePostedLocallyOnlyOnceActive)
{
    Make(false);
    Msg::CSignalSCIncomingSessionEvent incoming;
    incoming.lineNumber = 4;
    incoming.from = kOwnAor;
    Deliver(incoming);
    Msg::CCreateSessionRequest call;
    call.remoteAddress = L"2000";
    call.mediaType = 0;
    RemoteInfo(call); // not registered yet
    EXPECT_TRUE(Posted(Msg::eMSG_CREATE_SESSION_REQUEST).empty());

    Msg::CRegisterApplicationRequest request;
    request.supportsSessionReflection.Set(true);
    RemoteInfo(request);
    RemoteInfo(call);
    Msg::CResetSettingsRequest reset;
    RemoteInfo(reset);
    const auto calls = Posted(Msg::eMSG_CREATE_SESSION_REQUEST);
    ASSERT_EQ(calls.size(), 1u);
    const auto& posted = static_cast<const Msg::CCreateSessionRequest&>(*calls[0]);
    EXPECT_EQ(posted.mediaType, 5);
    EXPECT_EQ(posted.senderId, Manager().GetListenerId());
    EXPECT_EQ(posted.targetId, -1);
    EXPECT_TRUE(Posted(Msg::eMSG_RESET_SETTINGS_REQUEST).empty());
}

} // namespace

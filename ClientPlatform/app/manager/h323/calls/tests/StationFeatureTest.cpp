/*
 * Covers the station's feature buttons and what it reports about its buttons and phone. Lamp and
 * label messages go to the controller under the station's lock and come back as feature-list
 * events, partial for a single button and full when the button info is sent. The switch-hook query
 * is answered to the call server instead, so that test reads the server's uplink. Events are
 * counted from the start of a test or from the last Clear, which is why an extra or missing event
 * shows in the counts awaited.
 */
#include "manager/h323/calls/tests/StationCallFixture.h"

#include "core/data/ContactRecords.h"
#include "manager/h323/calls/StationCallsAdaptor.h"
#include "message/FeatureAgentMessages.h"
#include "message/SettingsMessages.h"

namespace {

using namespace H323Control;

// A feature button "aux-work" with digits (type 52 without aux info) at
// index 11, module 0 number 12, beside the fixture's buttons.
class StationFeatureTest : public callstest::StationCallFixture {
protected:
    static constexpr int kAuxWork = 11;

    void SetUp() override
    {
        // Must come first, as it creates the station that the extra button is saved to.
        StationCallFixture::SetUp();
        const SButtonInfo auxWork = Button(12, 52);
        ASSERT_TRUE(m_station->SaveButtonInfo(&auxWork));
        // The tests address the button by this index, so a different place in the table stops them
        // here.
        ASSERT_EQ(kAuxWork, m_station->GetButtonIndex(0, 12));
    }
    // Skips the frame parser and hands over a finished message, so the lock that the server's
    // callback would take is taken here.
    void Downlink(CDLTXMessage& message)
    {
        ZH_LOCK_SCOPE(m_stateLock);
        m_control->Controller().ProcessDLTXMsgReceived(message);
    }
    void GreenLamp(int state)
    {
        CLampUpdate lamp;
        lamp.module = 0;
        lamp.buttonNumber = 12;
        lamp.lampColour = LAMP_GREEN;
        lamp.lampState = state;
        Downlink(lamp);
    }
};

TEST_F(StationFeatureTest, AFeatureLampIsOneFeatureOfAPartialList)
{
    GreenLamp(LAMP_STATE_STEADY_ON);
    auto event = m_bus.Await<Msg::CFeatureListEvent>(1, kWait);
    ASSERT_NE(nullptr, event);
    // One lamp changes one button, so the list holds that feature alone and says that it is not
    // complete.
    EXPECT_EQ(Utils::CStringW(L"partial"), event->list.state);
    ASSERT_EQ(1u, event->list.feature.GetCount());
    const CFeature& feature = *event->list.feature.GetAt(0);
    EXPECT_EQ(Utils::CStringW(L"aux-work"), feature.fnu);
    EXPECT_EQ(Utils::CStringW(L"aux-work"), feature.label);
    EXPECT_EQ(Utils::CStringW(L"on"), feature.state);
    EXPECT_EQ(Utils::CStringW(L"complex"), feature.type);
    EXPECT_EQ(Utils::CStringW(L"standalone"), feature.category);
    EXPECT_FALSE(feature.createsSession);
    // The button's index serves both as the sort order and as the location.
    EXPECT_EQ(kAuxWork, feature.orderPriority);
    EXPECT_EQ(kAuxWork, feature.location.Get());
    // A feature with digits asks for three attributes; the plain "release" feature asks for one in
    // the button-info test.
    ASSERT_EQ(3u, feature.requiredAttributeList.GetCount());
    EXPECT_EQ(Utils::CStringW(L"qelto-zq-reason-code"), *feature.requiredAttributeList.GetAt(2));
    ASSERT_EQ(1u, feature.attributeList.GetCount());
    EXPECT_EQ(Utils::CStringW(L"qelto-zq-action"), feature.attributeList.GetAt(0)->name);

    // An agent who should be logged out is not shown logged in by the lamp.
    m_configuration.SetIntParameter(CStationDownlink::kShouldBeLoggedOut, 1);
    GreenLamp(LAMP_STATE_OFF);
    GreenLamp(LAMP_STATE_STEADY_ON);
    auto off = m_bus.Await<Msg::CFeatureListEvent>(2, kWait);
    // Two lamp changes give one event, and it says off: the steady lamp that follows must not turn
    // the feature on.
    ASSERT_NE(nullptr, off);
    EXPECT_EQ(Utils::CStringW(L"off"), off->list.feature.GetAt(0)->state);
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CFeatureListEvent>(3, kNoMore));
}

TEST_F(StationFeatureTest, ALabelInTwoPartsIsStoredWhole)
{
    CProgramButtonLabel first;
    // The two numberings differ by 6: number 6 in a label message means the button saved as number
    // 12.
    first.buttonNumber = 6; // main-module buttons count from 6
    first.label = L"Aux ";
    Downlink(first);
    // The first part is held back until a part marked as the last arrives, so a half label is not
    // shown.
    EXPECT_TRUE(m_station->GetButton(kAuxWork)->label2.IsEmpty());
    CProgramButtonLabel last;
    last.buttonNumber = 6;
    last.label = L"Work";
    last.lastMessage = true;
    Downlink(last);
    // The parts are joined as they came; the blank between the words is the one at the end of "Aux
    // ".
    EXPECT_EQ(Utils::CStringW(L"Aux Work"), m_station->GetButton(kAuxWork)->label2);
    auto event = m_bus.Await<Msg::CFeatureListEvent>(1, kWait);
    ASSERT_NE(nullptr, event);
    EXPECT_TRUE(event->list.labelUpdate);
    EXPECT_EQ(Utils::CStringW(L"Aux Work"), event->list.feature.GetAt(0)->label);
    // No lamp has come for this button, so the label event reports the feature as off.
    EXPECT_EQ(Utils::CStringW(L"off"), event->list.feature.GetAt(0)->state);

    // A label for a button number past the table is ignored.
    CProgramButtonLabel outside;
    outside.buttonNumber = 200;
    // Marked as the last part, so that the number 200 and not an unfinished label is the reason
    // for the missing event.
    outside.lastMessage = true;
    outside.label = L"x";
    Downlink(outside);
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CFeatureListEvent>(2, kNoMore));
}

TEST_F(StationFeatureTest, TheSwitchHookAnswerByHookStateAndLoginMode)
{
    struct Row {
        int hookState;
        int loginMode;
        uint8_t answer;
    };
    // Login mode 1 answers 1 or 2 and mode 2 answers 4 or 5, for on hook and off hook. HOOK_OFF
    // stands in two rows to show that the mode counts as well as the hook.
    const Row rows[] = {{HOOK_ON, 1, 1}, {HOOK_OFF, 1, 2}, {HOOK_ON_SHARED_CONTROL, 2, 4}, {HOOK_OFF, 2, 5}};
    for (const Row& row : rows) {
        m_station->hookState = row.hookState;
        m_config.loginMode = row.loginMode;
        // The answer reaches the server with a delay; comparing sizes keeps the last row's answer
        // from being taken for this one.
        const size_t before = m_server.Uplink().size();
        CSwitchHookQuery query;
        Downlink(query);
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_server.Uplink().size() > before; }));
        // The first four bytes are the same for all rows; the last one carries the answer.
        EXPECT_EQ(h323call::Bytes({5, 0x38, 0, 0x81, row.answer}), m_server.Uplink().back()) << row.hookState;
    }
}

TEST_F(StationFeatureTest, ButtonInfoListsTheAppearancesAndEveryFeature)
{
    // The function passed in plays the contact lookup. It returns 0 once it has filled in the
    // names and 55 for a number it does not know, so the bridged line of 4711 alone gets a name.
    m_control->Uplink().SendButtonInfo([](CContact& contact) {
        if (contact.primary != L"4711")
            return 55;
        contact.firstName = L"Ola";
        contact.lastName = L"Berg";
        return 0;
    });
    auto capabilities = m_bus.Await<Msg::CCapabilitiesUpdatedEvent>(1, kWait);
    ASSERT_NE(nullptr, capabilities);
    // Buttons a and b and the bridged one count as appearances, with the bridged one last;
    // "release" does not.
    ASSERT_EQ(3u, capabilities->lineAppearance.GetCount());
    const CLineAppearance& bridged = *capabilities->lineAppearance.GetAt(2);
    EXPECT_EQ(callstest::kBridgedButton, bridged.id);
    EXPECT_EQ(Utils::CStringW(L"4711"), bridged.owner.Get());
    EXPECT_EQ(Utils::CStringW(L"Ola Berg"), bridged.label.Get());
    auto features = m_bus.Await<Msg::CFeatureListEvent>(1, kWait);
    ASSERT_NE(nullptr, features);
    EXPECT_EQ(Utils::CStringW(L"full"), features->list.state);
    // "release" (a plain feature) and "aux-work" (one with digits).
    ASSERT_EQ(2u, features->list.feature.GetCount());
    // The features follow the button order, "release" at index 9 before "aux-work" at 11.
    EXPECT_EQ(Utils::CStringW(L"basic"), features->list.feature.GetAt(0)->type);
    EXPECT_EQ(1u, features->list.feature.GetAt(0)->requiredAttributeList.GetCount());
    EXPECT_EQ(Utils::CStringW(L"complex"), features->list.feature.GetAt(1)->type);
}

TEST_F(StationFeatureTest, TheControllerReportsButtonsAndThePhoneOnlyWithTheStationLinked)
{
    // No phone type from the call server: the default one, kept by the station.
    EXPECT_EQ(CStationInfo::SetTypeName(CStationInfo::kDefaultSetType), m_control->Controller().GetPhoneName());
    EXPECT_EQ(CStationDownlink::kDefaultPhoneType, m_station->GetPhoneType());
    m_control->Controller().SendButtonInfo();
    ASSERT_NE(nullptr, m_bus.Await<Msg::CCapabilitiesUpdatedEvent>(1, kWait));
    ASSERT_NE(nullptr, m_bus.Await<Msg::CFeatureListEvent>(1, kWait));

    m_control->Controller().SetRegistrationState(false);
    // Drops the two events received so far; otherwise the waits for a first event below would find
    // those.
    m_bus.Clear();
    EXPECT_TRUE(m_control->Controller().GetPhoneName().IsEmpty());
    // Without registration the request is not an error, it just sends nothing.
    m_control->Controller().SendButtonInfo();
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CCapabilitiesUpdatedEvent>(1, kNoMore));
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CFeatureListEvent>(1, kNoMore));
}

} // namespace

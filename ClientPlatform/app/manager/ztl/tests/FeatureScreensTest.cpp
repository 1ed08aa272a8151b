// Show-screen features, the feature names per session state, feature states
// kept on the active call, and team button presses.
#include "manager/ztl/tests/FeatureTestKit.h"

#include "message/DeviceUiMessages.h"

namespace {

using Control::CBaseFeature;
using Control::CFeatureManager;

// Used both as the registered address of the team button and as the address of a press; the two
// must match for a press to be accepted.
constexpr const wchar_t* kTeamMember = L"sip:2002@pbx.test";

// Fixture for features whose category, type or ring state decides what the manager does. Add
// registers a feature and then changes the registered entry itself; Team returns the team member's
// entry for direct changes, while Press builds a separate feature that stands for what the user
// pressed.
class FeatureScreensTest : public FeatureManagerFixture {
protected:
    void Add(const wchar_t* name, const wchar_t* category, const wchar_t* type = L"", const wchar_t* address = L"")
    {
        CBaseFeature feature = Feature(name, address);
        // A failed ASSERT returns from Add alone, so the calling test would still carry on.
        ASSERT_TRUE(manager.AddFeature(feature, CFeatureManager::MODE_NONE));
        // Set after the registry's texts, which AddFeature takes.
        CBaseFeature& added = *manager.GetFeatureList().FindByNameAndAddress(name, address);
        added.category = category;
        added.type = type;
    }
    // Needs an earlier Add of "team" with this address, as the result of the lookup is
    // dereferenced unchecked. The reference is to the manager's own entry, so changes through it
    // take effect there.
    CBaseFeature& Team() { return *manager.GetFeatureList().FindByNameAndAddress(L"team", kTeamMember); }
    // A null argument leaves the attribute out altogether. A press without an action is the plain
    // one, which calls the member with the action "speeddial".
    static CBaseFeature Press(const wchar_t* action = nullptr, const wchar_t* callId = nullptr)
    {
        CBaseFeature press = Feature(L"team", kTeamMember);
        if (action)
            press.SetAttribute(L"qelto-zq-action", action);
        if (callId)
            press.SetAttribute(L"qelto-call-id", callId);
        return press;
    }
};

TEST_F(FeatureScreensTest, OnlyAShowScreenFeatureOpensAScreenOneAtATime)
{
    Add(L"enhanced-call-forwarding", L"standalone", L"show-screen");
    Add(L"team", L"standalone", L"show-screen", kTeamMember);
    Add(L"call-park", L"active call");
    Posted<Msg::CFeatureListEvent>();
    CBaseFeature& park = *manager.GetFeatureList().FindByName(L"call-park");
    // call-park was added without the show-screen type, so nothing is posted and no feature counts
    // as shown.
    manager.InvokeShowScreenFeatureMode(park);
    EXPECT_TRUE(Posted<Msg::CFeatureDataEvent>().empty());
    EXPECT_EQ(nullptr, manager.FindShowScreenFeature());

    manager.InvokeShowScreenFeatureMode(*manager.GetFeatureList().FindByName(L"enhanced-call-forwarding"));
    manager.InvokeShowScreenFeatureMode(Team());
    const auto shown = Posted<Msg::CFeatureDataEvent>();
    ASSERT_EQ(2u, shown.size());
    EXPECT_TRUE(shown[1]->display.Get());
    EXPECT_EQ(Utils::CStringW(L"team"), shown[1]->feature.fnu);
    // Compares pointers: the result has to be the registered entry, not a copy of it. Opening the
    // second screen takes the first one's place without an extra event, as only two were posted.
    EXPECT_EQ(&Team(), manager.FindShowScreenFeature()) << "only the second is shown";
}

TEST_F(FeatureScreensTest, SessionStatesListTheirFeatures)
{
    Add(L"call-park", L"active call");
    Add(L"call-pickup", L"ringing call");
    Add(L"autodial", L"standalone");
    Add(L"priority-call", L"call initiation");
    Add(L"mct", L"");
    // State 7 adds the "active call" features and state 6 the "ringing call" ones; state 0 adds
    // neither. Features that are standalone, for call initiation or without a category are listed
    // in all three, and the names keep the order in which they were added.
    const struct {
        int32_t state;
        std::vector<Utils::CStringW> names;
    } rows[] = {{7, {L"call-park", L"autodial", L"priority-call", L"mct"}},
                {6, {L"call-pickup", L"autodial", L"priority-call", L"mct"}},
                {0, {L"autodial", L"priority-call", L"mct"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        Utils::CArray<Utils::CStringW> names;
        // The stale name must be gone afterwards, which shows that the list is replaced and not
        // appended to.
        names.Add(L"left over");
        manager.RefreshAvailableFeatures(row.state, names);
        std::vector<Utils::CStringW> listed;
        for (unsigned i = 0; i < names.GetCount(); ++i)
            listed.push_back(*names.GetAt(static_cast<int>(i)));
        EXPECT_EQ(row.names, listed);
    }
    manager.UpdateSessionInformation(L"mct", L"on");
    EXPECT_TRUE(calls.activeProperties.empty()) << "no active call";
    calls.hasSession = true;
    manager.UpdateSessionInformation(L"mct", L"on");
    EXPECT_EQ(1u, calls.activeProperties.count(L"mct"));
    // "off" removes the property from the active call instead of storing the value "off".
    manager.UpdateSessionInformation(L"mct", L"off");
    EXPECT_TRUE(calls.activeProperties.empty());
}

// The ring state and shown flag come from the registered entry, the action and call id from the
// press. A result of 2 does not by itself mean a call: it is also returned when a pick-up first
// shows the ringing calls, so the number of calls is checked separately.
TEST_F(FeatureScreensTest, TeamPressesCallPickUpOrRefuse)
{
    Add(L"team", L"standalone", L"show-screen", kTeamMember);
    struct SRow {
        const char* what;
        CBaseFeature press;
        int32_t ringState;
        bool screenShown;
        int32_t freeAppearance;
        int32_t result;
        size_t calls;
        const wchar_t* uri; // of the call, when one is made
        bool pickup;        // the call announced as a picked-up one
    };
    CBaseFeature elsewhere = Press();
    elsewhere.address = L"sip:2009@pbx.test";
    // A pick-up takes two steps. With ring state 1 and no screen shown it gives 2 and no call;
    // with the screen shown but no call id it gives 0; with the id c-17 the call is made and the
    // id goes into its URI.
    const SRow rows[] = {
        {"another member's address", elsewhere, 0, false, 1, 1, 0, L"", false},
        {"pick-up after the ringing stopped", Press(L"pickup"), 0, false, 1, 1, 0, L"", false},
        {"pick-up shows the ringing calls first", Press(L"pickup"), 1, false, 1, 2, 0, L"", false},
        {"pick-up without a chosen call", Press(L"pickup"), 1, true, 1, 0, 0, L"", false},
        {"pick-up of the chosen call", Press(L"pickup", L"c-17"), 2, true, 1, 2, 1,
         L"sip:2001@pbx.test;qelto-zq-fnu=team;qelto-call-id=c-17;qelto-zq-action=pickup", true},
        {"a call while the member rings", Press(), 1, false, 1, 1, 0, L"", false},
        {"a call", Press(), 0, false, 1, 2, 1, L"sip:2001@pbx.test;qelto-zq-fnu=team;qelto-zq-action=speeddial", false},
        {"a call without a free appearance", Press(), 0, false, -1, 527, 0, L"", false},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        calls.calls.clear();
        calls.freeAppearance = row.freeAppearance;
        // Set on the registered entry for every row, since values from the row before would
        // otherwise remain.
        Team().ringState = row.ringState;
        Team().m_bScreenShown = row.screenShown;
        // The rows are const, so the manager is given a copy of the press.
        CBaseFeature press = row.press;
        EXPECT_EQ(row.result, manager.OnTeamButtonSelected(Team(), press));
        ASSERT_EQ(row.calls, calls.calls.size());
        if (row.calls == 1) {
            // The remote party is the team member, although the request URI names the station's
            // own 2001.
            EXPECT_EQ(Utils::CStringW(kTeamMember), calls.calls[0].remote);
            EXPECT_EQ(Utils::CStringW(row.uri), calls.calls[0].requestUri);
            EXPECT_EQ(row.pickup, calls.calls[0].pickup);
        }
    }
    timers.TakePosted();
}

// The address picks the button and the event names it by its location, 12. Lighting and clearing
// use the same event type and differ only in buttonActive.
TEST_F(FeatureScreensTest, TheAssistButtonLightsForItsAddress)
{
    CBaseFeature assist = Feature(L"pub", L"sip:sup@pbx.test");
    assist.pubType.Set(L"assist");
    assist.location.Set(12);
    ASSERT_TRUE(manager.AddFeature(assist, CFeatureManager::MODE_PUBLICATION));
    manager.ActivateAssistButton(L"sip:other@pbx.test");
    EXPECT_TRUE(Posted<Msg::CFeatureButtonActivateEvent>().empty());
    manager.ActivateAssistButton(L"sip:sup@pbx.test");
    manager.DeactivateAssistButton(L"sip:sup@pbx.test", 0);
    const auto events = Posted<Msg::CFeatureButtonActivateEvent>();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(12, events[0]->buttonLocation);
    EXPECT_TRUE(events[0]->buttonActive);
    EXPECT_FALSE(events[1]->buttonActive);
}

} // namespace

// The feature buttons: the walk over the required attributes, recovery
// blocking, the supervisor switch, locks, hiding and the column layout.
#include "agent/ui/callviews/FeatureAttributeView.h"
#include "agent/ui/callviews/FeatureButtonsDialog.h"
#include "agent/ui/callviews/FeatureView.h"

#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/LockManager.h"
#include "testing/AppLogFolder.h"
#include "testing/TestConfiguration.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Clicks the dialog's feature buttons and watches featureInvoke, whose first argument is the
// position of the button. Add fills a CFeature, gives it to a FeatureModel that the fixture owns,
// and Models passes the raw pointers on, so models are added before the dialog is built. A click
// either invokes the feature at once or puts an input page over the button; each accepted page
// stores its value in the model's required attributes, and the last one invokes. Settings are
// reached through static functions and outlive a dialog, which is why SetUp and some tests put
// them into a known state.
constexpr int32_t kSignaling = 1;
constexpr int32_t kSupervisorFeatures = 698;
constexpr int32_t kAgentLoginId = 731;

// Describes one feature for Add. A null pubType leaves that field unset, required lists the
// attribute names to be walked in order, and held lists name and value pairs the feature already
// brings along.
struct Button {
    const wchar_t* fnu;
    const wchar_t* pubType;
    std::vector<const wchar_t*> required;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> held;
};

class FeatureButtons : public testing::Test {
protected:
    // m_sip is a member and so is set up before this runs. If the signaling value did not arrive,
    // the fatal assertion keeps the test body from running. The supervisor setting is switched on
    // because a test may have left it off.
    void SetUp() override
    {
        ASSERT_EQ(WEQConfigurationModule::GetSignaling(), 2);
        WEQConfigurationModule::SetSetting(kSupervisorFeatures, true);
    }

    // The returned pointer stays good while more features are added, because the vector moves its
    // unique_ptrs and not the models themselves.
    FeatureModel* Add(const Button& button)
    {
        CFeature feature;
        feature.fnu = button.fnu;
        if (button.pubType)
            feature.pubType.Set(button.pubType);
        // Locations count from 1: the size is read before the new model is stored, so the first
        // feature gets 1 and the second 2.
        feature.location.Set(int(m_models.size()) + 1);
        for (const wchar_t* name : button.required)
            feature.requiredAttributeList.Add(Utils::CStringW(name));
        for (const auto& held : button.held) {
            CFeatureAttribute attribute;
            attribute.name = held.first;
            attribute.value.Set(held.second);
            feature.attributeList.Add(attribute);
        }
        m_models.push_back(std::make_unique<FeatureModel>());
        m_models.back()->setFeature(&feature, 0, false);
        return m_models.back().get();
    }

    // The order of adding is the order of the buttons, so the model added first belongs to
    // view(0). The list is a snapshot; a model added later is not in it.
    FeatureModelList Models() const
    {
        FeatureModelList list;
        for (const auto& model : m_models)
            list << model.get();
        return list;
    }

    static QString Required(const FeatureModel& model, const wchar_t* name)
    {
        for (const auto& attribute : model.getRequiredAttributes()) {
            if (attribute->name == name)
                return ToQString(attribute->value.Get());
        }
        return "<none>";
    }

    // The stacked layout holds the button and, while input is pending, one attribute page. A count
    // of 1 therefore means that no input is open, and 2 that a page is showing.
    static QStackedLayout* Pages(FeatureView* view) { return qobject_cast<QStackedLayout*>(view->layout()); }
    // The cast yields null while the button is the current widget, so a null result means that no
    // page is up. Tests assert on this before they use the page.
    static FeatureAttributeView* Page(FeatureView* view)
    {
        return qobject_cast<FeatureAttributeView*>(Pages(view)->currentWidget());
    }
    // Looks the page up afresh on each call, since the walk puts another page in place after an
    // accepted value. A page must be open, as the result is used without a check.
    static void Enter(FeatureView* view, const char* text)
    {
        auto* line = Page(view)->findChild<QLineEdit*>();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }

    TestConfig::ScopedParameter m_sip{kSignaling, 2};
    // The dialogs keep a pointer to this and to the models. They are locals of the test bodies and
    // so are destroyed before the fixture's members.
    CLockManager m_locks;
    std::vector<std::unique_ptr<FeatureModel>> m_models;
};

TEST_F(FeatureButtons, TwoAttributesAreAskedInOrderAndTheFeatureIsInvokedAfterTheLast)
{
    FeatureModel* model = Add({L"call-pickup", nullptr, {L"qelto-zq-first", L"qelto-zq-second"}, {}});
    FeatureButtonsDialog dialog(&m_locks, Models());
    QSignalSpy invoked(&dialog, &FeatureButtonsDialog::featureInvoke);
    FeatureView* view = dialog.view(0);
    ASSERT_TRUE(view->button()->isEnabled());
    QTest::mouseClick(view->button(), Qt::LeftButton);
    ASSERT_NE(Page(view), nullptr);
    EXPECT_EQ(Page(view)->attributeName(), "qelto-zq-first");
    // The prompt is made from the attribute name: "qelto-zq-first" loses its prefix, gets a
    // capital and a colon, and becomes "First: ".
    EXPECT_EQ(Page(view)->findChild<QLineEdit*>()->text(), "First: ");
    Enter(view, "a");
    ASSERT_NE(Page(view), nullptr);
    EXPECT_EQ(Page(view)->attributeName(), "qelto-zq-second");
    // Accepting the first value moves on to the second page; the feature must not go out half
    // filled.
    EXPECT_EQ(invoked.count(), 0);
    Enter(view, "b");
    ASSERT_EQ(invoked.count(), 1);
    EXPECT_EQ(invoked.at(0).at(0).toInt(), 0);
    // After the last value the page is gone and the focus is back on the button, ready for another
    // click.
    EXPECT_EQ(Pages(view)->count(), 1);
    EXPECT_EQ(view->focusProxy(), view->button());
    EXPECT_EQ(Required(*model, L"qelto-zq-first"), "a");
    EXPECT_EQ(Required(*model, L"qelto-zq-second"), "b");
}

TEST_F(FeatureButtons, AnAgentLogoutAsksOnlyForTheReasonAndTakesTheAgentIdFromTheSettings)
{
    ASSERT_EQ(WEQConfigurationModule::SetSetting(kAgentLoginId, Utils::CStringW(L"4711")), 0);
    // This feature takes position 0, so the logout sits at 1 and the index sent with the signal
    // can be told from a default 0.
    Add({L"aux-work", nullptr, {}, {}});
    FeatureModel* logout = Add({L"agent-logout", nullptr, {L"qelto-zq-agent-id", L"qelto-zq-reason-code"}, {}});
    FeatureButtonsDialog dialog(&m_locks, Models());
    QSignalSpy invoked(&dialog, &FeatureButtonsDialog::featureInvoke);
    FeatureView* view = dialog.view(1);
    QTest::mouseClick(view->button(), Qt::LeftButton);
    // Two attributes are required but there is one page beside the button: the agent id is filled
    // in without asking, and the reason code is asked.
    EXPECT_EQ(Pages(view)->count(), 2);
    ASSERT_NE(Page(view), nullptr);
    EXPECT_EQ(Page(view)->attributeName(), "qelto-zq-reason-code");
    Enter(view, "3");
    ASSERT_EQ(invoked.count(), 1);
    EXPECT_EQ(invoked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(Required(*logout, L"qelto-zq-agent-id"), "4711");
    EXPECT_EQ(Required(*logout, L"qelto-zq-reason-code"), "3");
}

// Four reasons for having nothing to ask: no required attributes, a display feature whose format
// is not asked for, a held value of valid form, and an agent id known from the settings.
TEST_F(FeatureButtons, FeaturesThatNeedNoPageGoAtOnce)
{
    ASSERT_EQ(WEQConfigurationModule::SetSetting(kAgentLoginId, Utils::CStringW(L"4711")), 0);
    Add({L"release", nullptr, {}, {}});
    Add({L"pub", L"kiv-display", {L"qelto-zq-format"}, {}});
    FeatureModel* held = Add({L"pub", L"aux-work", {L"qelto-zq-reason-code"}, {{L"qelto-zq-reason-code", L"2#"}}});
    FeatureModel* idOnly = Add({L"agent-logout", nullptr, {L"qelto-zq-agent-id"}, {}});
    FeatureButtonsDialog dialog(&m_locks, Models());
    QSignalSpy invoked(&dialog, &FeatureButtonsDialog::featureInvoke);
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(dialog.view(i)->button(), Qt::LeftButton);
        EXPECT_EQ(Pages(dialog.view(i))->count(), 1) << i;
        // One spy runs through all four clicks, so the count has to grow by exactly one each time
        // and the last entry belongs to the current button.
        ASSERT_EQ(invoked.count(), i + 1) << i;
        EXPECT_EQ(invoked.last().at(0).toInt(), i);
    }
    // The held "2#" is carried into the required attribute unchanged.
    EXPECT_EQ(Required(*held, L"qelto-zq-reason-code"), "2#");
    EXPECT_EQ(Required(*idOnly, L"qelto-zq-agent-id"), "4711");
}

TEST_F(FeatureButtons, AHeldReasonCodeOfTheWrongFormStopsTheWalkWithNothingShown)
{
    // Three digits do not fit a reason code, which takes at most two characters. The held value is
    // neither sent nor offered for correction, so there is no page and no invocation.
    Add({L"pub", L"aux-work", {L"qelto-zq-reason-code"}, {{L"qelto-zq-reason-code", L"123"}}});
    FeatureButtonsDialog dialog(&m_locks, Models());
    QSignalSpy invoked(&dialog, &FeatureButtonsDialog::featureInvoke);
    QTest::mouseClick(dialog.view(0)->button(), Qt::LeftButton);
    EXPECT_EQ(Pages(dialog.view(0))->count(), 1);
    EXPECT_EQ(invoked.count(), 0);
}

TEST_F(FeatureButtons, AnActiveCancellableFeatureShowsOneConfirmation)
{
    // Built by hand because Add sets neither Cancel nor state, and this case needs both: the
    // feature can be cancelled and is on.
    CFeature feature;
    feature.fnu = L"call-forwarding";
    feature.location.Set(1);
    feature.Cancel = true;
    feature.state = L"on";
    feature.requiredAttributeList.Add(Utils::CStringW(L"qelto-zq-first"));
    feature.requiredAttributeList.Add(Utils::CStringW(L"qelto-zq-second"));
    FeatureModel model;
    model.setFeature(&feature, 0, false);
    FeatureButtonsDialog dialog(&m_locks, {&model});
    QSignalSpy invoked(&dialog, &FeatureButtonsDialog::featureInvoke);
    FeatureView* view = dialog.view(0);
    QTest::mouseClick(view->button(), Qt::LeftButton);
    ASSERT_EQ(Pages(view)->count(), 2);
    // The walk skips the first attribute and shows the last one alone, as a "Cancel?"
    // confirmation. A single Return then invokes the feature without any value being typed.
    EXPECT_EQ(Page(view)->attributeName(), "qelto-zq-second");
    EXPECT_EQ(Page(view)->findChild<QLineEdit*>()->text(), "Cancel?");
    QTest::keyClick(Page(view)->findChild<QLineEdit*>(), Qt::Key_Return);
    EXPECT_EQ(invoked.count(), 1);
}

TEST_F(FeatureButtons, RecoveryBlockingAndTheSupervisorSwitchIgnoreTheirButtons)
{
    Add({L"pub", L"aux-work", {}, {}});
    Add({L"release", nullptr, {}, {}});
    Add({L"sip-sobsrv", nullptr, {}, {}});
    FeatureButtonsDialog dialog(&m_locks, Models());
    QSignalSpy invoked(&dialog, &FeatureButtonsDialog::featureInvoke);
    // Emitting the dialog's own signal stands for the recovery notice. It blocks the aux-work
    // button, which changes the agent state, and leaves release working, so the one invocation
    // carries index 1.
    emit dialog.relayBlockUserActionAgentStateChangeDuringRecovery(true);
    QTest::mouseClick(dialog.view(0)->button(), Qt::LeftButton);
    QTest::mouseClick(dialog.view(1)->button(), Qt::LeftButton);
    ASSERT_EQ(invoked.count(), 1);
    EXPECT_EQ(invoked.at(0).at(0).toInt(), 1);
    emit dialog.relayBlockUserActionAgentStateChangeDuringRecovery(false);
    QTest::mouseClick(dialog.view(0)->button(), Qt::LeftButton);
    // The count goes from 1 to 2, not 3: the click made during the block was dropped and is not
    // made up for afterwards.
    EXPECT_EQ(invoked.count(), 2);

    // The dialog already exists, so the setting has to be consulted at the click. Switching it
    // back on brings the same button to life without rebuilding anything.
    WEQConfigurationModule::SetSetting(kSupervisorFeatures, false);
    QTest::mouseClick(dialog.view(2)->button(), Qt::LeftButton);
    EXPECT_EQ(invoked.count(), 2);
    WEQConfigurationModule::SetSetting(kSupervisorFeatures, true);
    QTest::mouseClick(dialog.view(2)->button(), Qt::LeftButton);
    EXPECT_EQ(invoked.count(), 3);
}

TEST_F(FeatureButtons, ALockedButtonStaysDisabledAndViewsWithoutModelStayEmpty)
{
    // The lock name is "FeatureButton_" followed by the feature name. It is registered before the
    // dialog exists, so the button has to start out disabled.
    m_locks.onPRVDisabledContolAdded({"FeatureButton_aux-work"});
    FeatureModel* aux = Add({L"aux-work", nullptr, {}, {}});
    Add({L"release", nullptr, {}, {}});
    FeatureButtonsDialog dialog(&m_locks, Models());
    EXPECT_FALSE(dialog.view(0)->button()->isEnabled());
    EXPECT_TRUE(dialog.view(1)->button()->isEnabled());
    aux->setLockState(true);
    // Later changes in the model still reach the button, which becomes checked, but they do not
    // lift the lock.
    aux->setState(FeatureModel::kOn);
    EXPECT_FALSE(dialog.view(0)->button()->isEnabled());
    EXPECT_TRUE(dialog.view(0)->button()->isChecked());
    // Two models were added, so view(2) has none; it exists all the same, disabled and without
    // text.
    EXPECT_FALSE(dialog.view(2)->button()->isEnabled());
    EXPECT_EQ(dialog.view(2)->button()->text(), "");
}

TEST_F(FeatureButtons, HidingTheWindowOrClickingAnotherButtonDropsThePendingInput)
{
    Add({L"call-pickup", nullptr, {L"qelto-zq-first"}, {}});
    Add({L"release", nullptr, {}, {}});
    FeatureButtonsDialog dialog(&m_locks, Models());
    dialog.show();
    // The window has to be really on screen first, otherwise hiding it would change nothing and
    // the page would have no reason to go.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.view(0)->button(), Qt::LeftButton);
    ASSERT_EQ(Pages(dialog.view(0))->count(), 2);
    dialog.hide();
    EXPECT_EQ(Pages(dialog.view(0))->count(), 1);
    dialog.show();
    QTest::mouseClick(dialog.view(0)->button(), Qt::LeftButton);
    ASSERT_EQ(Pages(dialog.view(0))->count(), 2);
    // Clicking release closes the page that was open on the other button, so an unfinished input
    // does not linger behind another action.
    QTest::mouseClick(dialog.view(1)->button(), Qt::LeftButton);
    EXPECT_EQ(Pages(dialog.view(0))->count(), 1);
}

TEST_F(FeatureButtons, TheWidthDecidesBetweenOneAndTwoColumns)
{
    FeatureButtonsDialog dialog(&m_locks, Models());
    // Qt holds back the resize events of a hidden widget, so the window is shown before its width
    // is changed.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* grid = dialog.findChild<QGridLayout*>("m_pGridLayout");
    // Looks up where the grid currently holds a view; the spans are fetched because
    // getItemPosition wants them, but they are not compared.
    const auto place = [&](int i) {
        int row, column, rows, columns;
        grid->getItemPosition(grid->indexOf(dialog.view(i)), &row, &column, &rows, &columns);
        return std::make_pair(row, column);
    };
    // The switch lies between 320 and 321 pixels. The widths go down and up again, so the views
    // must move both ways.
    const struct {
        int width;
        bool twoColumns;
    } steps[] = {{700, true}, {320, false}, {321, true}, {400, true}, {500, true}, {300, false}};
    for (const auto& step : steps) {
        dialog.resize(step.width, 400);
        EXPECT_EQ(dialog.twoColumns(), step.twoColumns) << step.width;
        // Two columns hold twelve views each: view 12 opens the second column at row 0 and view 23
        // ends it at row 11. In one column the row equals the index.
        EXPECT_EQ(place(12), step.twoColumns ? std::make_pair(0, 1) : std::make_pair(12, 0)) << step.width;
        EXPECT_EQ(place(23), step.twoColumns ? std::make_pair(11, 1) : std::make_pair(23, 0)) << step.width;
    }
}

TEST_F(FeatureButtons, AValueTypedIntoAnAttributeReachesNoLog)
{
    FeatureModel* model = Add({L"call-pickup", nullptr, {L"qelto-zq-password"}, {}});
    FeatureButtonsDialog dialog(&m_locks, Models());
    QSignalSpy invoked(&dialog, &FeatureButtonsDialog::featureInvoke);
    // The log may already hold text from earlier work, so its length is noted and the search
    // covers just what is written from here on.
    const size_t logStart = AppLogFolder::Text().size();
    QTest::mouseClick(dialog.view(0)->button(), Qt::LeftButton);
    ASSERT_NE(Page(dialog.view(0)), nullptr);
    EXPECT_EQ(Page(dialog.view(0))->findChild<QLineEdit*>()->text(), "Password: ");
    Enter(dialog.view(0), "s3cr3tZ");
    ASSERT_EQ(invoked.count(), 1);
    EXPECT_EQ(Required(*model, L"qelto-zq-password"), "s3cr3tZ");
    const std::string log = AppLogFolder::Text().substr(logStart);
    // Finding the click entry shows that logging was captured at all; without it, the search for
    // the typed value would also succeed on an empty log.
    EXPECT_NE(log.find("Feature button clicked. Button name: call-pickup"), std::string::npos);
    EXPECT_EQ(log.find("s3cr3tZ"), std::string::npos);
}

} // namespace

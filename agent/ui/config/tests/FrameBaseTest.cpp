// The frame base's disable reasons and the group frame's disabling, search
// and visibility, on check-box items.
#include "agent/ui/config/CheckBoxFrame.h"
#include "agent/ui/config/FrameParts.h"
#include "agent/ui/config/HeaderFrame.h"
#include "agent/ui/config/SettingsGroupFrame.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using ConfigFrameParts::Marked;

// The item's explanatory line as shown; empty when it is hidden.
QString ShownAltText(QWidget& frame)
{
    auto* alt = frame.findChild<QLabel*>("m_pAltTextLabel");
    return alt && !alt->isHidden() ? alt->text() : QString();
}

struct SReasonCase {
    const char* name;
    DisableReasons mask;
    DisableReasons reasons;
    bool enabled;
    const char* altText;
};

TEST(DisableReasons, TheFirstReasonInTheMaskDisablesTheItemAndShowsItsText)
{
    const SReasonCase cases[] = {
        {"a reason outside the mask", NotInSIPSignaling, NotInH323Signaling, true, ""},
        {"the lock with an empty mask", 0, LockedByAdministrator, false, "Locked by the Administrator"},
        {"the lock before signaling", NotInSIPSignaling, LockedByAdministrator | NotInSIPSignaling, false,
         "Locked by the Administrator"},
        {"external API before remote logging", NeedsRemoteLogging | HeadsetIntegrationIsExternalAPI,
         NeedsRemoteLogging | HeadsetIntegrationIsExternalAPI, false,
         "Not available if Headset Integration is External API"},
        {"a reason without a text", NeedsLocalQoS, NeedsLocalQoS, false, ""},
        {"the only reason of several in the mask", NeedsSRTP | NotInDeskPhoneMode, NeedsSRTP | NotInHeadlessMode, false,
         "Not available if SRTP disabled"},
        {"no reasons", ~DisableReasons(0), 0, true, ""},
    };
    for (const SReasonCase& c : cases) {
        QWidget page;
        auto* item = new CheckBoxFrame(&page);
        item->setLabelText("Item");
        item->setDisableMask(c.mask);
        item->setDisabledFlags(c.reasons);
        EXPECT_EQ(item->isEnabled(), c.enabled) << c.name;
        const QString expected = *c.altText ? Marked(c.altText) : QString();
        EXPECT_EQ(ShownAltText(*item), expected) << c.name;
    }
}

TEST(DisableReasons, TheLockStaysInTheMaskAndEachCallReplacesTheState)
{
    QWidget page;
    CheckBoxFrame item(&page);
    item.setDisabledFlags(LockedByAdministrator);
    EXPECT_FALSE(item.isEnabled());
    item.setDisabledFlags(0);
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(ShownAltText(item), "");
    EXPECT_EQ(item.disableMask(), DisableReasons(LockedByAdministrator));
    item.setDisabledFlags(LockedByAdministrator | NotInSIPSignaling);
    EXPECT_EQ(ShownAltText(item), Marked("Locked by the Administrator"));
}

TEST(DisableReasons, TheLockManagersFormCarriesTheHighReasonsInItsSecondNumber)
{
    QWidget page;
    CheckBoxFrame item(&page);
    item.setDisableMask(HeadsetIntegrationIsExternalAPI);
    // The lock manager finds the operation by name.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(&item, "setDisabledFlags", Qt::DirectConnection, Q_ARG(int, 0), Q_ARG(int, 1)));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(ShownAltText(item), Marked("Not available if Headset Integration is External API"));
    item.setDisabledFlags(0x1000, 0);
    EXPECT_EQ(ShownAltText(item), Marked("Locked by the Administrator"));
    item.setDisabledFlags(0, 0);
    EXPECT_TRUE(item.isEnabled());
}

// A group "Remote Logging" of the items "Log Server" and "Log Level".
class GroupFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        header = new HeaderFrame;
        header->setHeaderText("Remote Logging");
        server = Item("Log Server");
        level = Item("Log Level");
        group = new SettingsGroupFrame(header, {server, nullptr, level}, &page);
        page.show();
    }

    CheckBoxFrame* Item(const char* label)
    {
        auto* item = new CheckBoxFrame;
        item->setLabelText(label);
        item->setAltText("");
        return item;
    }

    QWidget page;
    HeaderFrame* header;
    CheckBoxFrame* server;
    CheckBoxFrame* level;
    SettingsGroupFrame* group;
};

TEST_F(GroupFrame, ADisabledGroupShowsItsReasonUnderEveryItem)
{
    group->setDisableMask(NotInHeadlessMode);
    level->setDisableMask(NeedsRemoteLogging);
    group->setDisabledFlags(NotInHeadlessMode | NeedsRemoteLogging);
    for (CheckBoxFrame* item : {server, level}) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_EQ(ShownAltText(*item), Marked("Not available in Headless mode"));
    }
    // An enabled group hands the reasons to its items.
    group->setDisabledFlags(NeedsRemoteLogging);
    EXPECT_TRUE(server->isEnabled());
    EXPECT_EQ(ShownAltText(*server), "");
    EXPECT_FALSE(level->isEnabled());
    EXPECT_EQ(ShownAltText(*level), Marked("Not available if Remote Logging disabled"));
}

TEST_F(GroupFrame, TheSearchShowsTheGroupByItsHeadingOrItsMatchingItems)
{
    struct SCase {
        const char* text;
        bool any, header, server, level;
    } const cases[] = {
        {"remote", true, true, true, true},    // a heading word: all items
        {"LEVEL", true, true, false, true},    // a label word: that item under the heading
        {"codec", false, false, false, false}, // nothing: the group disappears
        {"", true, true, true, true},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(group->applySearch(c.text), c.any) << c.text;
        EXPECT_EQ(group->isVisible(), c.any) << c.text;
        EXPECT_EQ(header->isVisible(), c.header) << c.text;
        EXPECT_EQ(server->isVisible(), c.server) << c.text;
        EXPECT_EQ(level->isVisible(), c.level) << c.text;
    }
}

TEST_F(GroupFrame, AnItemHiddenByTheUserStaysHiddenThroughSearches)
{
    server->setItemVisible(false);
    level->hide();
    for (const char* text : {"", "remote", "log"}) {
        group->applySearch(text);
        EXPECT_FALSE(server->isVisible()) << text;
        EXPECT_TRUE(level->isVisible()) << text;
    }
    EXPECT_FALSE(group->applySearch("server"));
    server->setItemVisible(true);
    EXPECT_TRUE(group->applySearch("server"));

    group->setItemVisible(false);
    EXPECT_FALSE(group->applySearch(""));
    EXPECT_FALSE(group->isVisible());
}

TEST_F(GroupFrame, AGroupWithoutHeadingIgnoresSearches)
{
    SettingsGroupFrame headless(nullptr, {Item("Alone")}, &page);
    EXPECT_FALSE(headless.applySearch(""));
    EXPECT_TRUE(headless.isValid());
}

} // namespace

// The window's form: the outer scroll area around the navigation and the
// content, and the focus chain from the search line down the navigation
// tree to the settings, Save and Cancel.
#include "ConfigDialogTesting.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

namespace {

TEST_F(ConfigDialogTest, NavigationAndContentSitInTheOuterScrollArea)
{
    Open();
    auto* outer = dialog->findChild<QScrollArea*>("tabsWidgetVerticalScrollArea");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(outer->widgetResizable());
    ASSERT_NE(outer->widget(), nullptr);
    EXPECT_EQ(outer->widget()->objectName(), "scrollAreaWidgetContents_3");
    for (const char* name : {"frame_3", "scrollArea"})
        EXPECT_TRUE(outer->widget()->isAncestorOf(dialog->findChild<QWidget*>(name))) << name;
    EXPECT_FALSE(outer->widget()->isAncestorOf(dialog->findChild<QWidget*>("ConfigurationDialog_SaveBtn")))
        << "the buttons stay in view under it";
    EXPECT_TRUE(dialog->findChild<QLabel*>("m_restartLabel")->hasScaledContents());
}

TEST_F(ConfigDialogTest, TheFocusChainRunsDownTheNavigationThenToTheSettingsSaveAndCancel)
{
    Open();
    const QStringList expected{"m_SettingsSearchLineEdit",
                               "AllSettingsGroupButtonWidget_HeaderButton",
                               "m_ServerRadioButton",
                               "m_PreferencesRadioButton",
                               "m_DialingRulesRadioButton",
                               "m_DirectoryRadioButton",
                               "m_AudioRadioButton",
                               "m_SecurityRadioButton",
                               "m_AdvancedRadioButton",
                               "m_KeyStrokesRadioButton",
                               "ReasonCodesGroupButtonWidget_HeaderButton",
                               "m_auxReasonCodeButton",
                               "m_logoutReasonCodeButton",
                               "m_workCodeRadioButton",
                               "m_SupportRadioButton",
                               "scrollArea",
                               "ConfigurationDialog_SaveBtn",
                               "ConfigurationDialog_CancelBtn"};
    // The named stops in chain order from the search line; the settings'
    // items between the scroll area and Save are passed over.
    QStringList reached;
    QWidget* start = dialog->findChild<QWidget*>("m_SettingsSearchLineEdit");
    ASSERT_NE(start, nullptr);
    QWidget* widget = start;
    do {
        if (expected.contains(widget->objectName()) && !reached.contains(widget->objectName()))
            reached << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != start && reached.size() < expected.size());
    EXPECT_EQ(reached.join(", ").toStdString(), expected.join(", ").toStdString());

    // As the agent meets it: Tab from Save reaches Cancel.
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    auto* save = dialog->findChild<QWidget*>("ConfigurationDialog_SaveBtn");
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "ConfigurationDialog_CancelBtn");
}

} // namespace

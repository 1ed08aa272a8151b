// The full-window manager's wiring: a failed connection ends the
// initialisation, the statistics console's rows follow setting 699, and the
// nine Alt shortcuts reach their slots.
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include "agent/main/keystrokes/Command.h"
#include "agent/ui/managers/UIWiring.h"
#include "agent/ui/managers/docking/DockManager.h"

#include <QKeyEvent>

#include <stdexcept>

namespace {

using UIManagerTesting::UIManagerTest;

TEST_F(UIManagerTest, AWiringRowNamingAMissingSignalLogsAndThrows)
{
    UIManager& made = Initialize();
    // The leading digits are the codes Qt's SIGNAL and SLOT macros put before a signature, 2 for a
    // signal and 1 for a slot. The bad row stands between two rows that name the window's own
    // buttons.
    const UIWiring::SWiringRow rows[] = {
        {"windows", 1, "mainWindow", "2btnContactsClicked()", "manager", "1onDisplayContacts()", false, false},
        {"windows", 2, "mainWindow", "2noSuchSignal()", "manager", "1onDisplayContacts()", false, false},
        {"windows", 3, "mainWindow", "2btnHistoryClicked()", "manager", "1onDisplayHistory()", false, false},
    };
    const AdaptorTesting::LogSince log;
    try {
        // The callback turns a row's end names into objects, here the manager's real ones, so the
        // second row fails on its signal and not on its sender.
        UIWiring::connectRows(std::begin(rows), std::end(rows), "windows", false,
                              [&](const char* name) { return made.wiringEnd(name); });
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "UI initialization error.");
    }
    EXPECT_NE(log.Text().find("Invalid connection in QObject::connect()!!!"), std::string::npos) << log.Text();
    // A missing sender fails the same way.
    const UIWiring::SWiringRow missing[] = {
        {"windows", 1, "noSuchWindow", "2finished()", "manager", "1onDisplayContacts()", false, false}};
    // Here the signal can't be the cause: no object is found under the sender's name, and that has
    // to throw as well.
    EXPECT_THROW(UIWiring::connectRows(std::begin(missing), std::end(missing), "windows", false,
                                       [&](const char* name) { return made.wiringEnd(name); }),
                 std::runtime_error);
}

TEST_F(UIManagerTest, WithoutTheStatisticsConsoleItsRowsAreLeftOutAndAltSStillReachesItsSlot)
{
    Set(699, false); // StatsConsole
    UIManager& made = Initialize();
    EXPECT_EQ(made.dockManager()->findDockWidget("StatsConsole"), nullptr);
    // A null end would make a row that uses it throw, as the test above shows. Initialize()
    // returning normally therefore means the console's rows were skipped.
    EXPECT_EQ(made.wiringEnd("statsConsole"), nullptr);

    const AdaptorTesting::LogSince log;
    QKeyEvent altS(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier);
    // Hands the event straight to the shortcut handler, so the test doesn't depend on which window
    // has the focus.
    KeyStrokes::instance()->keyEvent(&altS);
    // There is no console to look at, so the slot's name in the log is the evidence that it ran.
    EXPECT_NE(log.Text().find("onDisplayStatsConsole"), std::string::npos) << log.Text();
}

TEST_F(UIManagerTest, TheNineShortcutsAreRegisteredWithAltAndTheirLetter)
{
    Initialize();
    const std::pair<const char*, int> expected[] = {
        {"OpenConfiguration", Qt::Key_O}, {"OpenBrowser", Qt::Key_B},      {"OpenContacts", Qt::Key_C},
        {"OpenDialPad", Qt::Key_P},       {"OpenFeatureButtons", Qt::Key_F}, {"OpenHistory", Qt::Key_H},
        {"OpenLoginDialog", Qt::Key_U},   {"OpenMediaQuality", Qt::Key_Q}, {"OpenStatsConsole", Qt::Key_S},
    };
    // Looked up by name, so the order of registration doesn't matter and further commands wouldn't
    // fail the test.
    const QList<Command*> commands = KeyStrokes::instance()->commands();
    for (const auto& entry : expected) {
        const QString name = QString::fromLatin1(entry.first);
        const auto found = std::find_if(commands.begin(), commands.end(),
                                        [&](const Command* command) { return command->name() == name; });
        ASSERT_NE(found, commands.end()) << entry.first;
        // A sequence is the modifier's bit plus the key code. For OpenConfiguration that is
        // 0x08000000 + 0x4F = 0x0800004F, so a missing Alt or a different letter gives another
        // number.
        EXPECT_EQ((*found)->keySequence(), int(Qt::ALT) + entry.second) << entry.first;
    }
}

} // namespace

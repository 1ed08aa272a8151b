// The keyboard shortcuts: the user's keys read from key-strokes.json (or
// refused whole), key presses on a real widget, replacing a command, and
// saving with the names this run did not register.
#include "agent/main/keystrokes/AltKeyFilter.h"
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/keystrokes/KeyStrokesFileStore.h"
#include "testing/AppLogFolder.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The initializer of a global registers this before the tests run; the test framework owns the
// object and deletes it.
testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

// A window whose key presses go to the shortcuts, as the windows' do.
class ShortcutWindow : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* event) override { KeyStrokes::instance()->keyEvent(event); }
};

// Gives each test its own folder and a mark in the log, which the tests share. TearDown runs
// before the members are destroyed, so the KeyStrokes instance goes while the folder still exists,
// and the next test starts without commands or a store.
class KeyStrokesTest : public testing::Test {
protected:
    void TearDown() override { KeyStrokes::destroyInstance(); }
    std::string Path() const { return dir.Path() + "/key-strokes.json"; }
    // The log written since the test began.
    std::string NewLog() const { return AppLogFolder::Text().substr(logStart); }
    // Tests write the file before this call and add commands after it: the store reads the file
    // when it is made, and makeCommand restores a key from the store that is set at that moment.
    void UseStore() { KeyStrokes::instance()->setStore(new KeyStrokesFileStore(QString::fromStdString(Path()))); }

    TempDir dir;
    size_t logStart = AppLogFolder::Text().size();
};

// Passed as the built-in key, so a case that expects it shows that the file changed nothing.
const int kDefault = Qt::CTRL | Qt::Key_A;

} // namespace

// Each case prepares the file, makes the store from it and adds AnswerCall, then compares the
// command's key and the new log text with the row. Only the first combination of a sequence
// counts: "Alt+F2, Ctrl+B" gives Alt+F2. A value that is no string, such as 5, leaves key 0 and
// not the default, while an absent name or a refused file keeps the default.
TEST_F(KeyStrokesTest, TheFileGivesTheKeysOrIsRefusedWhole)
{
    const struct {
        const char* file; // null: none
        int key;
        const char* log;
    } cases[] = {
        {nullptr, kDefault, "Key strokes configuration file not found. Default values will be used"},
        {R"({"version": 1, "keyStrokes": {"AnswerCall": "Ctrl+Shift+X"}})", Qt::CTRL | Qt::SHIFT | Qt::Key_X, ""},
        {R"({"version": 0, "keyStrokes": {"AnswerCall": "Alt+F2, Ctrl+B"}})", Qt::ALT | Qt::Key_F2, ""},
        {R"({"version": 1, "keyStrokes": {"AnswerCall": ""}})", 0, ""},
        {R"({"version": 1, "keyStrokes": {"AnswerCall": 5}})", 0, ""},
        {R"({"version": 1, "keyStrokes": {"Other": "Ctrl+B"}})", kDefault, ""},
        {R"({"version": 2, "keyStrokes": {"AnswerCall": "Ctrl+B"}})", kDefault, "ERR [" /* level 3 */},
        {R"({"version": "1", "keyStrokes": {"AnswerCall": "Ctrl+B"}})", kDefault,
         "Could not parse Key Strokes configuration - incorrect version"},
        {R"({"keyStrokes": {"AnswerCall": "Ctrl+B"}})", kDefault,
         "Could not parse Key Strokes configuration - incorrect file format (version is absent)"},
        {R"({"version": 1})", kDefault,
         "Could not parse Key Strokes configuration - incorrect file format (key strokes are absent)"},
        {R"({"version": 1, "keyStrokes": )", kDefault, "Could not parse Key Strokes configuration - "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        // Makes each case independent of the one before, as they share one path.
        std::remove(Path().c_str());
        if (c.file)
            TestFiles::WriteFileText(Path(), c.file);
        // Taken before UseStore, because the file is read and its problems are logged while the
        // store is being made.
        const size_t start = AppLogFolder::Text().size();
        UseStore();
        QAction action;
        Command* command = KeyStrokes::instance()->addCommand("AnswerCall", "Answer Call", kDefault, &action);
        EXPECT_EQ(command->keySequence(), c.key);
        const std::string log = AppLogFolder::Text().substr(start);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        // A missing file is logged at debug level, while version 2 is logged as "ERR [".
        if (!c.file) {
            EXPECT_NE(log.find(" DBG ["), std::string::npos) << log;
        }
        // The next case needs a fresh instance; in this one a second AnswerCall would be a
        // replacement.
        KeyStrokes::destroyInstance();
    }
    const std::string log = NewLog();
    EXPECT_NE(log.find("KeyStrokesFileStore::readJson:"), std::string::npos) << log;
}

TEST_F(KeyStrokesTest, KeyPressesOnAWindowTriggerTheFirstCommandWithTheKey)
{
    ShortcutWindow window;
    QAction answer, hidden, later;
    hidden.setVisible(false);
    QSignalSpy answered(&answer, &QAction::triggered), hiddenRan(&hidden, &QAction::triggered),
        laterRan(&later, &QAction::triggered);
    KeyStrokes* keys = KeyStrokes::instance();
    keys->addCommand("AnswerCall", "Answer Call", kDefault, &answer);
    keys->addCommand("Hold", "Hold", Qt::CTRL | Qt::Key_H, &hidden);
    // Hold and Zoom share Ctrl+H. commandForKey walks the map in name order, so it finds Hold,
    // whose action is hidden.
    keys->addCommand("Zoom", "Zoom", Qt::CTRL | Qt::Key_H, &later);
    int ran = 0;
    keys->addCommand("Dial", "Dial", Qt::ALT | Qt::SHIFT | Qt::Key_D, [&ran] { ++ran; });

    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    // The last argument marks the event as an auto-repeat. Ignoring it, seen in isAccepted, lets
    // Qt offer it to a parent widget.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(&window, &repeat);
    EXPECT_FALSE(repeat.isAccepted());
    EXPECT_EQ(answered.count(), 1) << "repeats are ignored";

    const size_t before = AppLogFolder::Text().size();
    QTest::keyClick(&window, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(AppLogFolder::Text().size(), before) << "Ctrl alone does nothing";

    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(hiddenRan.count(), 0);
    EXPECT_EQ(laterRan.count(), 0) << "no later command with the key is tried";
    // The keypad flag has to be dropped before the lookup, since commandForKey compares whole
    // combinations for equality and the command has plain Alt+Shift+D.
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(ran, 1);
    QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier);

    const std::string log = NewLog();
    // The line ends inside the texts pin the end of the logged line: a longer key name after
    // "Ctrl+A" would not match.
    for (const char* line : {"KeyStrokes::keyEvent:", "Key Sequence was pressed: Ctrl+A\n",
                             "Action AnswerCall found for Key Sequence Ctrl+A\n", "triggering Action AnswerCall\n",
                             "Action Hold will not be performed because it is not visible or disabled\n",
                             "Key Sequence was pressed: Ctrl+B\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("Action Zoom"), std::string::npos) << log;
}

// A text field types Alt+letter as its letter (as X11 delivers it): in a
// window with the filter the command of the combination runs instead and
// the field stays as it was; a combination without a command, a plain
// letter, and a field of another window keep their text.
TEST_F(KeyStrokesTest, AltCommandsRunFromTheWindowsTextFields)
{
    ShortcutWindow window, other;
    auto* field = new QLineEdit(&window);
    auto* elsewhere = new QLineEdit(&other);
    new AltKeyFilter(&window);
    int placed = 0;
    KeyStrokes::instance()->addCommand("PlaceCall", "Place Call", Qt::ALT | Qt::Key_P, [&placed] { ++placed; });

    QTest::keyClick(field, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(field->text(), QString());
    // Alt+Z has no command and the plain P has no Alt, so both letters are typed into a field that
    // the first Alt+P left empty: "zp".
    QTest::keyClick(field, Qt::Key_Z, Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_P);
    EXPECT_EQ(field->text(), QString("zp"));
    QTest::keyClick(elsewhere, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(elsewhere->text(), QString("p"));
}

TEST_F(KeyStrokesTest, ReplacingACommandDeletesItsAction)
{
    KeyStrokes* keys = KeyStrokes::instance();
    // The spies are made first so that the signals of the first addCommand are counted.
    QSignalSpy replaced(keys, &KeyStrokes::commandReplaced), added(keys, &KeyStrokes::commandAdded),
        changed(keys, &KeyStrokes::commandListChanged);
    // QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<QAction> first = new QAction;
    keys->addCommand("Mute", "Mute", Qt::CTRL | Qt::Key_M, first.data());
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(changed.count(), 1);

    QWidget receiver;
    Command* second = keys->addCommand("Mute", "Mute/Unmute", Qt::CTRL | Qt::Key_U, &receiver, SLOT(hide()));
    EXPECT_EQ(added.count(), 1) << "not added again";
    ASSERT_EQ(replaced.count(), 1);
    EXPECT_EQ(replaced.at(0).at(0).toString(), "Mute");
    EXPECT_EQ(changed.count(), 2);
    // Carries out deletions queued with deleteLater; no event loop runs in the test body, so they
    // would otherwise stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the old action is deleted";
    ASSERT_EQ(keys->commands().size(), 1);
    EXPECT_EQ(keys->commands().at(0), second);
    EXPECT_EQ(second->description(), "Mute/Unmute");

    // A new widget starts hidden, so without show the check after the trigger would pass even if
    // hide never ran.
    receiver.show();
    second->target()->trigger();
    EXPECT_FALSE(receiver.isVisible()) << "the member form reaches the receiver's slot";
}

TEST_F(KeyStrokesTest, SavingKeepsNamesOfOtherVersions)
{
    // FutureCommand is never registered in this test. The Ctrl+M of Mute differs from its default
    // Ctrl+N, so the command's key shows where it came from.
    TestFiles::WriteFileText(Path(), R"({"version": 1, "keyStrokes": {"FutureCommand": "Alt+Z", "Mute": "Ctrl+M"}})");
    UseStore();
    QAction mute, quit;
    KeyStrokes* keys = KeyStrokes::instance();
    Command* muteCommand = keys->addCommand("Mute", "Mute", Qt::CTRL | Qt::Key_N, &mute);
    keys->addCommand("Quit", "Quit", Qt::CTRL | Qt::Key_Q, &quit);
    EXPECT_EQ(muteCommand->keySequence(), Qt::CTRL | Qt::Key_M);
    QSignalSpy keyChanged(muteCommand, &Command::keySequenceChanged);
    muteCommand->setKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W);
    EXPECT_EQ(keyChanged.count(), 1);
    keys->save();

    const QJsonObject root =
        QJsonDocument::fromJson(QByteArray::fromStdString(TestFiles::ReadFileText(Path()))).object();
    EXPECT_EQ(root.value("version").toInt(), 1);
    const QJsonObject strokes = root.value("keyStrokes").toObject();
    // The three names cover three sources of a saved key: carried over from the file, changed in
    // this run, and a default the file did not name.
    EXPECT_EQ(strokes.value("FutureCommand").toString(), "Alt+Z");
    EXPECT_EQ(strokes.value("Mute").toString(), "Ctrl+Shift+W");
    EXPECT_EQ(strokes.value("Quit").toString(), "Ctrl+Q");
    EXPECT_NE(TestFiles::ReadFileText(Path()).find("\n    \"keyStrokes\": {\n"), std::string::npos) << "indented";

    {
        ScopedEnv home("QELTO_AGENT_HOME", dir.Path().c_str());
        EXPECT_EQ(KeyStrokesFileStore::defaultPath().toStdString(), Path()) << "in the data folder";
    }

    // A file that cannot be written is logged.
    KeyStrokes::destroyInstance();
    // The folder no/such does not exist, so opening the file for writing fails; save reports this
    // in the log.
    KeyStrokes::instance()->setStore(new KeyStrokesFileStore(QString::fromStdString(dir.Path() + "/no/such/file")));
    KeyStrokes::instance()->save();
    EXPECT_NE(NewLog().find("Could not save key strokes configuration because of file open error - "),
              std::string::npos);
}

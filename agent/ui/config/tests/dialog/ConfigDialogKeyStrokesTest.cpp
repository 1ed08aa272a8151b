// The Key Strokes page over the key-strokes registry with a file store of
// its own: one item per command in name order, a combination recorded in an
// item taken from the command that had it, saved into the registry and its
// file, and the command then run by the new keys.
#include "ConfigDialogTesting.h"

#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/keystrokes/KeyStrokesFileStore.h"
#include "agent/ui/config/KeyStrokesFrame.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

class ConfigDialogKeyStrokesTest : public ConfigDialogTest {
protected:
    void SetUp() override
    {
        ConfigDialogTest::SetUp();
        StoreSipServer();
        ASSERT_TRUE(Settings().Restart());
        KeyStrokes* keys = KeyStrokes::instance();
        keys->setStore(new KeyStrokesFileStore(QString::fromStdString(file)));
        keys->addCommand("b", "Bravo", Qt::CTRL | Qt::Key_B, [this] { ++ran["b"]; });
        keys->addCommand("A", "Alpha", Qt::CTRL | Qt::Key_A, [this] { ++ran["A"]; });
        keys->addCommand("a", "alpha", Qt::CTRL | Qt::SHIFT | Qt::Key_K, [this] { ++ran["a"]; });
        Open();
    }
    void TearDown() override
    {
        ConfigDialogTest::TearDown();
        KeyStrokes::destroyInstance();
    }
    void Press(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        KeyStrokes::instance()->keyEvent(&press);
    }

    TempDir dir;
    std::string file = dir.Path() + "/key-strokes.json";
    QMap<QString, int> ran;
};

} // namespace

TEST_F(ConfigDialogKeyStrokesTest, OneItemPerCommandInNameOrder)
{
    QStringList names;
    for (auto* frame : Item("KeyStrokes")->findChildren<KeyStrokesFrame*>())
        names << frame->objectName();
    const QString group = "ConfigurationDialog_SettingsTab_KeyStrokes_";
    EXPECT_EQ(names, (QStringList{group + "A", group + "a", group + "b"}));
    EXPECT_EQ(Value("KeyStrokes_b").toString(), QKeySequence(Qt::CTRL | Qt::Key_B).toString(QKeySequence::NativeText));
}

TEST_F(ConfigDialogKeyStrokesTest, ARecordedCombinationIsSavedAndRunsItsCommand)
{
    auto* bravo = qobject_cast<KeyStrokesFrame*>(Item("KeyStrokes_b"));
    ASSERT_NE(bravo, nullptr);
    // The agent gives "b" the keys of "a": "a" loses them.
    QTest::keyClick(bravo->findChild<QLineEdit*>("m_pLineEdit"), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(bravo->keyCode(), int(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    EXPECT_EQ(qobject_cast<KeyStrokesFrame*>(Item("KeyStrokes_a"))->keyCode(), 0);
    EXPECT_EQ(Value("KeyStrokes_a").toString(), "");
    // Nothing changes before Save.
    Press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ran.value("a"), 1);
    EXPECT_EQ(ran.value("b"), 0);

    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    Press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    Press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(ran.value("b"), 1);
    EXPECT_EQ(ran.value("a"), 1);
    const std::string stored = TestFiles::ReadFileText(file);
    EXPECT_NE(stored.find("\"b\": \"Ctrl+Shift+K\""), std::string::npos) << stored;
}

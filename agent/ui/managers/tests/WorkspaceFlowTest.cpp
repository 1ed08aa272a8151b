// The full-window manager's workspaces over the real main window, dock
// manager, message boxes and workspace files: names refused and asked
// again, overwriting an existing workspace, and a workspace whose file is
// gone; the remove question, centred on the screen.
#include "agent/settings/DataFolder.h"
#include "agent/settings/Workspaces.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/tests/ManagerBoxes.h"
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace {

using ManagerBoxes::AnswerName;
using ManagerBoxes::Caption;
using ManagerBoxes::OpenBox;

// Invokes the manager's add, rename, load and remove slots by name, answers the message boxes they
// open over the main window, and compares the workspace files and string setting 801 with what the
// answers should leave. SetUp gives each test an empty workspace folder. AddAs covers the start of
// an add and returns the box that follows, or null when the name was accepted without a further
// question. Each test calls Initialize itself before it invokes a slot.
class WorkspaceFlowTest : public UIManagerTesting::UIManagerTest {
protected:
    // The folder the settings make at start-up, empty.
    void SetUp() override
    {
        UIManagerTest::SetUp();
        // removeRecursively deletes the folder as well as its contents, so it has to be made
        // again. Starting empty lets the tests compare the whole workspace list, for example with
        // just "Renamed".
        QDir(WEQConfigurationModule::WorkspacesFolder()).removeRecursively();
        WEQConfigurationModule::CreateFolder(WEQConfigurationModule::WorkspacesFolder());
    }
    // Setting 801 is expected to change when a workspace is added, overwritten or loaded, and to
    // stay as it was after a declined overwrite or a failed load.
    static QString CurrentWorkspace()
    {
        QString name;
        WEQConfigurationModule::GetSettingString(801, name);
        return name;
    }
    // Starts an add and answers its name box with `name`; the box that
    // follows, if any.
    CCustomMessageBox* AddAs(const QString& name)
    {
        // The slot is looked up by its name at run time, so renaming it still compiles and shows
        // up here only as a missing box.
        QMetaObject::invokeMethod(manager.get(), "onAddWorkspace");
        CCustomMessageBox* box = OpenBox(Window());
        // EXPECT with an explicit return, because the ASSERT macros need a function that returns
        // void.
        EXPECT_NE(box, nullptr);
        if (!box)
            return nullptr;
        EXPECT_EQ(Caption(box), "Please, enter new workspace name");
        AnswerName(box, name);
        // Looked up afresh after the answer: this is the box asking for another name or the
        // overwrite question, not the name box just answered.
        return OpenBox(Window());
    }
};

TEST_F(WorkspaceFlowTest, TakenAndUnsafeNamesAreAskedForAgain)
{
    Initialize();
    const struct {
        const char* name;
        const char* question;
    } rows[] = {
        {"Basic", "This workspace name is already taken. Please, enter other workspace name"},
        {"Shared Control", "This workspace name is already taken. Please, enter other workspace name"},
        {"../x", "Invalid workspace name. Please, enter other workspace name"},
        {"", "Invalid workspace name. Please, enter other workspace name"},
        {"a/b", "Invalid workspace name. Please, enter other workspace name"},
    };
    // "Basic" and "Shared Control" are refused although the folder is empty, so a name can be
    // taken without having a workspace file.
    for (const auto& row : rows) {
        CCustomMessageBox* again = AddAs(row.name);
        ASSERT_NE(again, nullptr) << row.name;
        EXPECT_EQ(Caption(again), row.question) << row.name;
        auto* edit = again->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // The refused text stays in the new box, to be corrected rather than typed again.
        EXPECT_EQ(edit->text().toStdString(), row.name);
        // Gives up this add, so that the next row's AddAs finds its own name box and not this one.
        again->done(0);
    }
    EXPECT_TRUE(WEQConfigurationModule::GetWorkspaceList().isEmpty());
    EXPECT_EQ(OpenBox(Window()), nullptr);
}

TEST_F(WorkspaceFlowTest, AFreeNameIsSavedAndAnExistingOneOverwrittenAfterAsking)
{
    Initialize();
    EXPECT_EQ(AddAs("Mine"), nullptr);
    EXPECT_TRUE(WEQConfigurationModule::GetWorkspaceList().contains("Mine"));
    EXPECT_EQ(CurrentWorkspace(), "Mine");

    // Writes the file directly, with bytes that are no dock state, so that the checks below can
    // tell a kept file from an overwritten one.
    ASSERT_TRUE(WEQConfigurationModule::SaveWorkspace("Other", "old"));
    CCustomMessageBox* question = AddAs("Other");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Caption(question), "Are you sure that you want to re-write workspace Other");
    question->done(0);
    EXPECT_EQ(WEQConfigurationModule::GetWorkspace("Other"), QByteArray("old"));
    EXPECT_EQ(CurrentWorkspace(), "Mine");

    question = AddAs("Other");
    ASSERT_NE(question, nullptr);
    question->done(1);
    // The file is compared with a state taken now, which holds only while nothing changes the dock
    // layout after the overwrite.
    EXPECT_EQ(WEQConfigurationModule::GetWorkspace("Other"), manager->dockManager()->saveDockState(0));
    EXPECT_EQ(CurrentWorkspace(), "Other");
}

TEST_F(WorkspaceFlowTest, RenameRefusesTakenNamesAndRenamesToAFreeOne)
{
    Initialize();
    ASSERT_TRUE(WEQConfigurationModule::SaveWorkspace("Mine", "bytes"));
    QMetaObject::invokeMethod(manager.get(), "onRenameWorkspace", Q_ARG(QString, "Mine"));
    // The slot is invoked once; each refusal leaves a box open, and the next pass answers that
    // one. The workspace's own name "Mine" counts as taken, and so does "Extended", which has no
    // file here.
    for (const char* taken : {"Mine", "Extended"}) {
        CCustomMessageBox* box = OpenBox(Window());
        ASSERT_NE(box, nullptr);
        AnswerName(box, taken);
        CCustomMessageBox* again = OpenBox(Window());
        ASSERT_NE(again, nullptr) << taken;
        EXPECT_EQ(Caption(again), "This workspace name is already taken. Please, enter other workspace name");
    }
    // Answers the box left by the refusal of "Extended", ending the same rename.
    AnswerName(OpenBox(Window()), "Renamed");
    EXPECT_EQ(WEQConfigurationModule::GetWorkspaceList(), QStringList{"Renamed"});
    EXPECT_EQ(WEQConfigurationModule::GetWorkspace("Renamed"), QByteArray("bytes"));
}

TEST_F(WorkspaceFlowTest, LoadingAWorkspaceWhoseFileIsGoneKeepsTheCurrentOne)
{
    Initialize();
    // Gives setting 801 a known value first, so that the failed load below has something to keep.
    QMetaObject::invokeMethod(manager.get(), "onLoadWorkspace", Q_ARG(QString, "Extended"));
    EXPECT_EQ(CurrentWorkspace(), "Extended");
    // Saves a real dock state and then removes it, so that the load can fail only for the missing
    // file and not for unreadable contents.
    ASSERT_TRUE(WEQConfigurationModule::SaveWorkspace("Gone", manager->dockManager()->saveDockState(0)));
    ASSERT_TRUE(WEQConfigurationModule::RemoveWorkspace("Gone"));
    QMetaObject::invokeMethod(manager.get(), "onLoadWorkspace", Q_ARG(QString, "Gone"));
    EXPECT_EQ(Window()->lastTrayMessage(), (QStringList{"Qelto Agent", "Unable to restore workspace Gone"}));
    EXPECT_EQ(CurrentWorkspace(), "Extended");
}

// The remove question opens in the middle of the screen, whatever the main
// window's place; No keeps the file, Yes removes it.
TEST_F(WorkspaceFlowTest, TheRemoveQuestionIsCentredOnTheScreenAndOnlyYesRemoves)
{
    Initialize();
    // In the corner, a question centred on the main window would miss the middle of the screen.
    Window()->move(0, 0);
    ASSERT_TRUE(WEQConfigurationModule::SaveWorkspace("Mine", "bytes"));
    // No has to come first: it leaves the file in place for the second pass, where Yes removes it.
    for (int answer : {0, 1}) {
        QMetaObject::invokeMethod(manager.get(), "onRemoveWorkspace", Q_ARG(QString, "Mine"));
        CCustomMessageBox* question = OpenBox(Window());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(Caption(question), "Are you sure that you want to remove workspace Mine");
        const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
        // The horizontal and vertical offsets are added, so 2 pixels off each way still passes and
        // 3 and 2 does not.
        EXPECT_LE((question->frameGeometry().center() - centre).manhattanLength(), 4)
            << question->frameGeometry().x() << "," << question->frameGeometry().y() << " "
            << question->frameGeometry().width() << "x" << question->frameGeometry().height();
        question->done(answer);
        EXPECT_EQ(WEQConfigurationModule::GetWorkspaceList().contains("Mine"), answer == 0) << answer;
    }
}

} // namespace

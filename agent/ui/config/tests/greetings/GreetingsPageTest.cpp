// The greetings page over a control layer of the test's own: rules added,
// edited and removed in the shared model, the editor's heading, recording
// files assigned, made, chosen, renamed and deleted on disk, playback from
// the rows and the editor, and the recording controls by sign-in mode and
// microphone.
#include "GreetingsTesting.h"

#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/models/GreetingsListModel.h"
#include "agent/ui/callviews/models/GreetingsTableModel.h"
#include "agent/ui/config/ComboBoxFrame.h"
#include "agent/ui/config/GreetingRowPlayButton.h"
#include "agent/ui/config/HeaderFrame.h"
#include "agent/ui/config/PathFrames.h"
#include "agent/ui/config/RecordListFrame.h"
#include "agent/ui/config/RecordingFrame.h"
#include "agent/ui/config/SettingsGroupFrame.h"
#include "agent/ui/config/SoundRecorder.h"
#include "agent/ui/config/TextEditFrame.h"
#include "agent/widgets/CheckboxHeaderView.h"
#include "agent/widgets/FocusButtons.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace GreetingsTest {
namespace {

// A data folder with agent.db, a control layer with its greetings loaded,
// and the page over both.
class GreetingsPageTest : public ::testing::Test {
protected:
    // The members home and env exist before this runs, so the folders are made for this test
    // alone. The database is opened before the control layer loads its greetings, and the bridge
    // needs the finished control layer.
    void SetUp() override
    {
        QDir().mkpath(QString::fromStdString(home.Path()) + "/db");
        QDir().mkpath(WEQConfigurationModule::GreetingsFolder());
        ControlLayerDatabase::openDB();
        control = std::make_unique<WEQAControlLayer>();
        control->loadGreetings();
        bridge = std::make_shared<ControlLayerGreetings>(*control);
        audio = std::make_shared<FakeGreetingAudio>();
    }
    // The page works on the control layer's model through the bridge, so it has to go first.
    void TearDown() override
    {
        page.reset();
        control.reset();
    }

    // Kept apart from SetUp() so that a test can prepare files and rules first. The new page is
    // built before the assignment destroys an old one; a test that opens twice in a row therefore
    // resets the page in between.
    void Open()
    {
        page = std::make_unique<GreetingsConfigDialog>(nullptr, nullptr, bridge, audio);
        page->resize(815, 569);
    }
    // A greeting file of the greetings folder with some content.
    static QString File(const QString& name, const QByteArray& content = "audio")
    {
        const QString path = QDir(WEQConfigurationModule::GreetingsFolder()).filePath(name);
        QFile file(path);
        // The function returns a value, so a fatal ASSERT_ cannot be used here. Opening for
        // writing empties an existing file, and an empty content leaves a file of no bytes.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Adds straight to the control layer, past the page. The duration is in milliseconds, with -1
    // for a rule without a usable recording.
    void Rule(const QString& name, const QString& kxz, const QString& path, int duration)
    {
        control->addGreeting(
            {{"description", name}, {"kxz", kxz}, {"autoPlay", 1}, {"filePath", path}, {"duration", duration}});
    }
    // A child that is not found is recorded as a failure and returned as null. A null name matches
    // a child of any name, which the menu's test uses to find the page's QMenu.
    template <class Widget>
    Widget* Child(const QString& name) const
    {
        auto* widget = page->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // Reads the control layer's own model, not the table, and so shows what the page has really
    // written. A row past the end gives an empty record.
    MappedRecord Record(int row) const { return control->getGreetingsModel()->records().value(row); }

    // Declared before env, whose initial value is this folder's path; members are built in the
    // order they are declared.
    TempDir home;
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
    std::unique_ptr<WEQAControlLayer> control;
    std::shared_ptr<ControlLayerGreetings> bridge;
    std::shared_ptr<FakeGreetingAudio> audio;
    std::unique_ptr<GreetingsConfigDialog> page;
};

constexpr const char* kGroup = "ConfigurationDialog_SettingsTab_GreetingsSettings";

// Reaches the page's parts by their object names and looks them up anew on each call, so a test
// does not hold on to widgets that the page may replace.
class PageTest : public GreetingsPageTest {
protected:
    QTableView* Table() const { return Child<QTableView>("ConfigurationDialog_GreetingsTab_TableView"); }
    CustomConfigFrame* Item(const char* suffix) const
    {
        return Child<CustomConfigFrame>(QString(kGroup) + "_" + suffix);
    }
    // The real line edit inside the item, for typing with key events and for reading the shown
    // text.
    QLineEdit* Edit(const char* suffix) const { return Item(suffix)->findChild<QLineEdit*>("m_pLineEdit"); }
    // The label's text begins with an extra character, the left-to-right mark seen in the dialog's
    // own tests; mid(1) drops it so that tests compare plain text.
    QString Heading() const
    {
        return Child<HeaderFrame>(QString(kGroup) + "_Header")->findChild<QLabel*>()->text().mid(1);
    }
    QString Cell(int row, int column) const { return Table()->model()->index(row, column).data().toString(); }
    // The play buttons are widgets set on the cells of column 6. The result is null when the cell
    // has no such button.
    GreetingRowPlayButton* RowButton(int row) const
    {
        return qobject_cast<GreetingRowPlayButton*>(Table()->indexWidget(Table()->model()->index(row, 6)));
    }
    QPushButton* RecordingButton(const char* name) const { return Item("Recording")->findChild<QPushButton*>(name); }
    // Sets the check state through the table's model, the way a click on the row's box would.
    void Check(int row) { Table()->model()->setData(Table()->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole); }
    // The action edits the selected row, so selecting comes first.
    void OpenRow(int row)
    {
        Table()->selectRow(row);
        Child<QAction>("ActEditGreeting")->trigger();
    }
    // The page's list of recording files.
    QStringList Files() const
    {
        QStringList paths;
        // The edit role gives each path as it is kept: a file that a rule names by its bare name
        // is listed as "one.lbc", while a file merely found in the greetings folder is listed with
        // its full path. Searches in the result have to use the matching form.
        QAbstractItemModel* list = static_cast<RecordListFrame*>(Item("FileName"))->model();
        for (int row = 0; row < list->rowCount(); ++row)
            paths << list->index(row, 0).data(Qt::EditRole).toString();
        return paths;
    }
};

TEST_F(PageTest, ANewGreetingOpensInTheEditorAndTypingWritesTheRuleAtOnce)
{
    Open();
    // Needed for the visibility checks below, since isVisible() is false for the children of a
    // hidden window.
    page->show();
    Child<QPushButton>("ConfigurationDialog_GreetingsTab_AddGreetingButton")->click();
    ASSERT_EQ(control->getGreetingsModel()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 1), "New Greeting");
    // The new rule has no recording yet, so its length column has no time to show.
    EXPECT_EQ(Cell(0, 5), "invalid");
    EXPECT_TRUE(Child<QScrollArea>("GreetingEditScrollArea")->isVisible());
    EXPECT_FALSE(Child<QFrame>("GreetingsViewFrame")->isVisible());
    EXPECT_EQ(Heading(), "New Greeting - Editing");
    EXPECT_TRUE(control->hasEmptyGreetingFields());

    // Keys arrive one by one, so the rule passes through "s", "sa" and so on up to "sales". The
    // heading, the table and the record are then compared without any step that saves.
    QTest::keyClicks(Edit("KXZPattren"), "sales");
    EXPECT_EQ(Heading(), "New Greeting (sales) - Editing");
    EXPECT_EQ(Cell(0, 1), "New Greeting (sales)");
    EXPECT_EQ(Record(0).value("kxz").toString(), "sales");
    Edit("RuleName")->clear();
    QTest::keyClicks(Edit("RuleName"), "Hello");
    EXPECT_EQ(Heading(), "Hello (sales) - Editing");
    EXPECT_EQ(Record(0).value("description").toString(), "Hello");
    static_cast<ComboBoxFrame*>(Item("AutoPlay"))->setValue(3);
    EXPECT_EQ(Record(0).value("autoPlay").toInt(), 3);
    // Without a name this finds the page's first radio button, which leads from the editor back to
    // the table.
    page->findChild<QRadioButton*>()->click();
    EXPECT_TRUE(Child<QFrame>("GreetingsViewFrame")->isVisible());
}

// In the first case rows 1 and 3 are ticked while row 0 is selected: r1 and r3 go, and r0 stays.
// In the second nothing is ticked and rows 2 and 3 are selected: only r2 goes.
TEST_F(PageTest, RemovalTakesTheCheckedRowsElseTheFirstSelectedRowOnly)
{
    struct Case {
        const char* name;
        QList<int> checked;
        QList<int> selected;
        QStringList left;
    };
    const Case cases[] = {
        {"checked rows, whatever is selected", {1, 3}, {0}, {"r0", "r2"}},
        {"no row checked: the first selected row", {}, {2, 3}, {"r0", "r1", "r3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The control layer serves both cases, so the rules left by the one before are removed.
        control->clearGreetingsModel();
        for (int row = 0; row < 4; ++row)
            Rule(QString("r%1").arg(row), "k", "", 1000);
        Open();
        for (int row : c.checked)
            Check(row);
        // Ticking a row also selects it; clearing the selection leaves just the rows the case
        // names. The ticks remain.
        Table()->clearSelection();
        for (int row : c.selected)
            Table()->selectionModel()->select(Table()->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Child<QPushButton>("ConfigurationDialog_GreetingsTab_DeleteGreetingButton")->click();
        ASSERT_EQ(bridge->questions.value(0), "Are you sure you want to delete selected Greeting(s)?");
        // The question can be answered more than once: 0 leaves all four rules in place, then 1
        // carries out the removal.
        bridge->Answer(0);
        EXPECT_EQ(control->getGreetingsModel()->rowCount(), 4);
        bridge->Answer(1);
        QStringList left;
        for (const MappedRecord& record : control->getGreetingsModel()->records())
            left << record.value("description").toString();
        EXPECT_EQ(left, c.left);
        // The ticks must go with their rows and not pass to the rows that move up.
        EXPECT_TRUE(control->getGreetingsModel()->getCheckedRows().isEmpty());
        // The bridge outlives the page, and the next case reads the question at position 0 again.
        bridge->questions.clear();
        page.reset();
    }
}

TEST_F(PageTest, TheHeaderBoxTicksEveryRowAndALockedDeleteButtonStaysOff)
{
    for (int row = 0; row < 3; ++row)
        Rule(QString("r%1").arg(row), "k", "", 1000);
    Open();
    auto* header = Child<CheckboxHeaderView>("ConfigurationDialog_GreetingsTab_TableViewHeader");
    auto* remove = Child<QPushButton>("ConfigurationDialog_GreetingsTab_DeleteGreetingButton");
    // With no row ticked or selected there is nothing to delete.
    EXPECT_FALSE(remove->isEnabled());
    // A row's box selects its row, unticking deselects it.
    Check(1);
    EXPECT_EQ(Table()->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(remove->isEnabled());
    Table()->model()->setData(Table()->model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_TRUE(Table()->selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(remove->isEnabled());

    // The signal is raised by hand in place of a click, so the header's own state has to be set
    // separately.
    emit header->checkboxClicked(true);
    header->setChecked(true);
    EXPECT_EQ(control->getGreetingsModel()->getCheckedRows(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(Table()->selectionModel()->selectedRows().size(), 3);
    // While it is ticked a row's box leaves the selection alone.
    Table()->model()->setData(Table()->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(Table()->selectionModel()->selectedRows().size(), 3);
    // This time the header is unticked before its signal, so the page handles the signal with the
    // header's box already off.
    header->setChecked(false);
    emit header->checkboxClicked(false);
    EXPECT_TRUE(control->getGreetingsModel()->getCheckedRows().isEmpty());
    EXPECT_TRUE(Table()->selectionModel()->selectedRows().isEmpty());

    // The page receives the lock manager when it is built, so a new page is needed. The lock file
    // is written and closed before the manager is created.
    page.reset();
    QFile locks(WEQConfigurationModule::DataFolder() + "/LockManager.xml");
    ASSERT_TRUE(locks.open(QIODevice::WriteOnly));
    locks.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UIFields>\n"
                "<disable name=\"ConfigurationDialog_GreetingsTab_DeleteGreetingButton\"/>\n</UIFields>\n");
    locks.close();
    CLockManager lockManager;
    page = std::make_unique<GreetingsConfigDialog>(&lockManager, nullptr, bridge, audio);
    Table()->selectRow(0);
    // Ticking a row enabled the button earlier in this test; here the lock has to win.
    Check(2);
    EXPECT_FALSE(Child<QPushButton>("ConfigurationDialog_GreetingsTab_DeleteGreetingButton")->isEnabled());
    // The lock manager is a local of this test, so the page that points to it is destroyed first.
    page.reset();
}

TEST_F(PageTest, TheMenuOffersEditForOneSelectedRowAndRemovingAPlayingRuleStopsItsSound)
{
    const QString path = File("a.lbc");
    Rule("A", "a", path, 1000);
    Rule("B", "b", path, 1000);
    Open();
    page->show();
    auto* edit = Child<QAction>("ActEditGreeting");
    auto* remove = Child<QAction>("ActDeleteGreeting");
    // The menu's actions are brought up to date as it is shown, which is why it is shown again
    // after each change of the selection.
    page->showEditMenu(false, QPoint(10, 10));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    Table()->selectRow(0);
    page->showEditMenu(false, QPoint(10, 10));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(edit->isEnabled());
    Table()->selectAll();
    page->showEditMenu(false, QPoint(10, 10));
    // With two rows selected Edit is hidden, not just disabled, while Delete stays because it can
    // take several rows.
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(remove->isVisible());
    EXPECT_EQ(Child<QMenu>(QString())->pos(), QPoint(10, 10));

    RowButton(1)->button()->click();
    ASSERT_EQ(audio->played.size(), 1);
    // The sound was started from row 1 and row 0 is the one removed; both rules name the same
    // file.
    Table()->selectRow(0);
    remove->trigger();
    bridge->Answer(1);
    // A single entry: the sound was stopped exactly once.
    EXPECT_EQ(audio->stopped, QList<uint32_t>{7});
    EXPECT_EQ(control->getGreetingsModel()->rowCount(), 1);
}

TEST_F(PageTest, RecordWithoutAFileMakesADatedEntryAndTheRecordingGivesItsLength)
{
    Open();
    // The fixed clock makes the file name predictable. Each part is padded to two digits, so hour
    // 17, minute 5 and second 9 end the name as "17-05-09".
    page->setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9)); });
    page->show();
    page->onAddGreetingRow();
    RecordingButton("m_pRecordButton")->click();
    const QString expected = QDir(WEQConfigurationModule::GreetingsFolder()).filePath("04-03-2026_17-05-09.lbc");
    EXPECT_EQ(Files(), QStringList{expected});
    EXPECT_EQ(Record(0).value("filePath").toString(), expected);
    // The entry and the rule's path exist as soon as Record is pressed, while the length stays -1,
    // shown as "Invalid", until there is something to measure.
    EXPECT_EQ(Record(0).value("duration").toInt(), -1);
    EXPECT_EQ(Edit("Duration")->text(), "Invalid");
    auto* recorder = qobject_cast<SoundRecorder*>(page->recorder());
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(recorder->isVisible());
    // The audio gets its length only now, as if sound had been recorded while the recorder was
    // open. Lengths are looked up by the bare file name.
    audio->durations["04-03-2026_17-05-09.lbc"] = 3200;
    // Closing the recorder makes the page measure the file again: 3200 milliseconds give 3 whole
    // seconds, "00:03". The button cancels nothing already recorded, as the file is still there
    // afterwards.
    recorder->findChild<QPushButton*>("SoundRecorderDialog_CancelBtn")->click();
    EXPECT_EQ(Record(0).value("duration").toInt(), 3200);
    EXPECT_EQ(Edit("Duration")->text(), "00:03");
    EXPECT_TRUE(QFile::exists(expected));
    ASSERT_NE(RowButton(0), nullptr);
    EXPECT_TRUE(RowButton(0)->button()->isEnabled());
    EXPECT_TRUE(RecordingButton("m_pPlayButton")->isEnabled());
    EXPECT_FALSE(RecordingButton("m_pStopButton")->isEnabled());
}

TEST_F(PageTest, RecordOverAFileAsksOnlyWhenItHoldsSomething)
{
    File("empty.lbc", "");
    File("full.lbc", "audio");
    Rule("Empty", "e", "empty.lbc", 0);
    Rule("Full", "f", "full.lbc", 5);
    Open();
    OpenRow(0);
    RecordingButton("m_pRecordButton")->click();
    // A file of no bytes has nothing to lose, so the recorder opens without a question.
    EXPECT_TRUE(bridge->questions.isEmpty());
    ASSERT_NE(page->recorder(), nullptr);
    page->recorder()->close();
    // The recorder may go only when the event loop runs after close(), so the check retries while
    // it processes events.
    QTRY_COMPARE(page->recorder(), nullptr);

    OpenRow(1);
    RecordingButton("m_pRecordButton")->click();
    EXPECT_EQ(bridge->questions, QStringList{"Are you sure you want to replace the existing recording?"});
    bridge->Answer(0);
    EXPECT_EQ(page->recorder(), nullptr);
    QFile kept(QDir(WEQConfigurationModule::GreetingsFolder()).filePath("full.lbc"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "audio");
    // The one recording is that of the empty file; the refused one neither started nor touched the
    // five bytes on disk.
    EXPECT_EQ(audio->recordings, 1);
    bridge->Answer(1);
    EXPECT_NE(page->recorder(), nullptr);
    // The same question answered with 1 starts the second recording.
    EXPECT_EQ(audio->recordings, 2);
}

TEST_F(PageTest, ChangeRenameAndDeleteKeepTheFilesAndTheirListInStep)
{
    const QString one = File("one.lbc");
    const QString two = File("two.lbc");
    // All three rules share one file, and row 0 is the one being edited. The other two show what
    // happens to rules that are not open in the editor.
    Rule("Editing", "e", "one.lbc", 5);
    Rule("Sales", "s", "one.lbc", 5);
    Rule("Support", "t", "one.lbc", 5);
    Open();
    OpenRow(0);
    EXPECT_EQ(Item("FilePath")->getValue().toString(), "one.lbc");

    // A chosen file already in the list is refused; a new one is added.
    auto* chooser = static_cast<FilePathFrame*>(Item("FilePath"));
    // The signal stands in for the file dialog. No rule names this file, but it lies in the
    // greetings folder and is therefore in the list already.
    emit chooser->filePathChanged(two);
    EXPECT_EQ(bridge->errors, QStringList{"File already in Greeting List."});
    // A file outside the greetings folder is accepted and kept with its full path.
    const QString other = QString::fromStdString(home.Path()) + "/other.lbc";
    QFile(other).open(QIODevice::WriteOnly);
    emit chooser->filePathChanged(other);
    EXPECT_TRUE(Files().contains(other));
    EXPECT_EQ(Record(0).value("filePath").toString(), other);

    // Renames: onto an existing file or out of the folder refused.
    auto* list = static_cast<RecordListFrame*>(Item("FileName"));
    const QModelIndex twoRow = list->model()->index(Files().indexOf(two), 0);
    // "one" would become one.lbc, which exists; "../two" leads out of the folder; the last is no
    // name at all. The ending is not part of what is typed: "renamed" further down becomes
    // renamed.lbc.
    for (const char* name : {"one", "../two", ""}) {
        SCOPED_TRACE(name);
        // Each pass compares the whole list of errors, so the one from the pass before has to go.
        bridge->errors.clear();
        emit list->fileRenamed(twoRow, name);
        EXPECT_EQ(bridge->errors, QStringList{"Could not rename the record. You don't have permissions or file with "
                                              "such name already exists."});
        EXPECT_TRUE(QFile::exists(two));
    }
    emit list->fileRenamed(twoRow, "renamed");
    const QString renamed = QDir(WEQConfigurationModule::GreetingsFolder()).filePath("renamed.lbc");
    EXPECT_TRUE(QFile::exists(renamed));
    EXPECT_FALSE(QFile::exists(two));
    EXPECT_TRUE(Files().contains(renamed));
    // Until now the edited rule pointed to other.lbc; the rename also makes the renamed file its
    // recording.
    EXPECT_EQ(Record(0).value("filePath").toString(), renamed);

    // Deleting the file two other rules use names them; they keep the path.
    list->setCurrentIndex(list->model()->index(Files().indexOf("one.lbc"), 0));
    // Choosing a list entry assigns its file to the edited rule. The rest relies on that, so the
    // test stops here if it fails.
    ASSERT_EQ(Record(0).value("filePath").toString(), "one.lbc");
    bridge->questions.clear();
    list->findChild<QToolButton*>("m_pRemoveToolButton")->click();
    // The edited rule "Editing (e)" uses the file too but is not listed; only the other rules are.
    EXPECT_EQ(bridge->questions.value(0), "Are you sure that you want to delete file?\nFile will be removed from disk."
                                          "\nNext greetings uses same recording and will be affected:\nSales (s)\n"
                                          "Support (t)\n");
    bridge->Answer(0);
    EXPECT_TRUE(QFile::exists(one));
    bridge->Answer(1);
    EXPECT_FALSE(QFile::exists(one));
    EXPECT_FALSE(Files().contains("one.lbc"));
    // The file is gone from the disk and from the list, yet the rules that were not open keep
    // their path unchanged.
    EXPECT_EQ(Record(1).value("filePath").toString(), "one.lbc");
    EXPECT_EQ(Record(2).value("filePath").toString(), "one.lbc");
}

TEST_F(PageTest, OneSoundPlaysAtATimeAndItsEndFoundByThePollEnablesTheRows)
{
    File("a.lbc");
    File("b.lbc");
    Rule("A", "a", QDir(WEQConfigurationModule::GreetingsFolder()).filePath("a.lbc"), 1000);
    Rule("B", "b", QDir(WEQConfigurationModule::GreetingsFolder()).filePath("b.lbc"), 1000);
    Rule("None", "n", "", -1);
    Open();
    page->show();
    ASSERT_TRUE(RowButton(0) && RowButton(1) && RowButton(2));
    EXPECT_TRUE(RowButton(0)->button()->isEnabled());
    // The third rule has no file and the length -1, so its button stays off throughout, also when
    // the others are enabled again.
    EXPECT_FALSE(RowButton(2)->button()->isEnabled());

    RowButton(0)->button()->click();
    EXPECT_EQ(audio->played.size(), 1);
    // The playing row's button turns into its stop button and stays enabled; the other rows are
    // locked, which is how a second sound is kept from starting.
    EXPECT_EQ(RowButton(0)->button()->property("name"), "stop");
    EXPECT_TRUE(RowButton(0)->button()->isEnabled());
    EXPECT_FALSE(RowButton(1)->button()->isEnabled());
    // Ends the sound without telling the page, which notices only by its regular polling. The next
    // check therefore waits and retries instead of comparing at once.
    audio->playing = false;
    QTRY_COMPARE(RowButton(0)->button()->property("name").toString(), QString("play"));
    EXPECT_TRUE(RowButton(1)->button()->isEnabled());
    EXPECT_FALSE(RowButton(2)->button()->isEnabled());

    // The same button twice starts and stops its sound.
    RowButton(1)->button()->click();
    RowButton(1)->button()->click();
    // One entry only: the first sound ended by itself and needed no stop, the second was stopped
    // by the second click.
    EXPECT_EQ(audio->stopped, QList<uint32_t>{7});
    EXPECT_EQ(RowButton(1)->button()->property("name"), "play");
    EXPECT_TRUE(RowButton(0)->button()->isEnabled());

    // The editor's Play and Stop.
    OpenRow(0);
    // While the editor plays, Play and Record are off and Stop is on; stopping turns all three
    // around again.
    RecordingButton("m_pPlayButton")->click();
    EXPECT_FALSE(RecordingButton("m_pPlayButton")->isEnabled());
    EXPECT_FALSE(RecordingButton("m_pRecordButton")->isEnabled());
    EXPECT_TRUE(RecordingButton("m_pStopButton")->isEnabled());
    RecordingButton("m_pStopButton")->click();
    EXPECT_TRUE(RecordingButton("m_pPlayButton")->isEnabled());
    EXPECT_TRUE(RecordingButton("m_pRecordButton")->isEnabled());
    EXPECT_FALSE(RecordingButton("m_pStopButton")->isEnabled());
}

TEST_F(PageTest, AFileThatCannotBeMeasuredIsInvalidAndCannotBePlayed)
{
    Rule("Lost", "l", "gone.lbc", 1000);
    Open();
    OpenRow(0);
    // Calls the page's handler directly, as a change of the path would. The fake audio was given
    // no length for this name, so the 1000 stored with the rule gives way to -1 and playing is
    // barred in the editor and in the row.
    page->onRecordPathChanged("gone.lbc");
    EXPECT_EQ(Edit("Duration")->text(), "Invalid");
    EXPECT_EQ(Record(0).value("duration").toInt(), -1);
    EXPECT_FALSE(RecordingButton("m_pPlayButton")->isEnabled());
    EXPECT_FALSE(RecordingButton("m_pStopButton")->isEnabled());
    EXPECT_FALSE(RowButton(0)->button()->isEnabled());
}

TEST_F(PageTest, TheRecordingControlsFollowTheSignInModeAndTheMicrophone)
{
    // The alternative text is looked for on the Recording item when the group is enabled,
    // otherwise on the RuleName item.
    struct Case {
        int mode;
        bool microphone;
        bool groupEnabled;
        bool addEnabled;
        QString altText;
    };
    // Modes 2 and 3 switch off the whole group and the Add button while there is a microphone.
    // Without one the microphone's message wins, even in mode 2: the group and Add stay enabled,
    // and just recording is off.
    const Case cases[] = {
        {1, true, true, true, ""},
        {2, true, false, false, "Not available in Desk Phone mode"},
        {3, true, false, false, "Not available in Other Phone mode"},
        {2, false, true, true, "Input audio device is not available"},
        {1, false, true, true, "Input audio device is not available"},
    };
    Rule("A", "a", "", -1);
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        page->setSignInMode(c.mode);
        page->setMicrophoneAvailable(c.microphone);
        auto* group = Child<SettingsGroupFrame>(kGroup);
        // Clears the group's flags, so the state checked below has to come from the microphone
        // call after it, which must still take the mode set earlier into account.
        group->setDisabledFlags(0);
        page->setMicrophoneAvailable(c.microphone);
        EXPECT_EQ(group->isEnabled(), c.groupEnabled);
        EXPECT_EQ(Child<QPushButton>("ConfigurationDialog_GreetingsTab_AddGreetingButton")->isEnabled(), c.addEnabled);
        QLabel* alt = (c.groupEnabled ? Item("Recording") : Item("RuleName"))->findChild<QLabel*>("m_pAltTextLabel");
        // Drops the text's leading character, as in Heading(); a label holding nothing else then
        // compares as empty.
        EXPECT_EQ(alt->text().mid(1), c.altText);
        // Recording needs both conditions. In mode 2 without a microphone the group is enabled,
        // but Record is still off.
        EXPECT_EQ(RecordingButton("m_pRecordButton")->isEnabled(), c.microphone && c.groupEnabled);
    }
}

} // namespace
} // namespace GreetingsTest

// The recordings list of the greeting editor and its recording buttons:
// what they relay, the list opened from its result label, renames that
// start from the bare name, and a model replaced without doubled signals.
#include "agent/ui/config/RecordListFrame.h"
#include "agent/ui/config/RecordingFrame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Two recordings, shown without their extension, edited as full paths.
class Recordings : public QStandardItemModel {
public:
    Recordings()
    {
        for (const char* name : {"/g/one.lbc", "/g/two.lbc"}) {
            auto* item = new QStandardItem(QFileInfo(name).completeBaseName());
            item->setData(name, Qt::EditRole + 100);
            appendRow(item);
        }
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::EditRole ? QStandardItemModel::data(index, Qt::EditRole + 100)
                                    : QStandardItemModel::data(index, role);
    }
};

class RecordListFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.setLabelText("File Name");
        frame.setModel(&model);
        frame.show();
        QApplication::setActiveWindow(&frame);
    }
    QListView* List() const { return frame.findChild<QListView*>("m_pRecordListView"); }
    void Select(int row) { List()->setCurrentIndex(model.index(row, 0)); }

    Recordings model;
    RecordListFrame frame;
};

TEST_F(RecordListFrameTest, TheResultLabelOpensTheListAndShowsTheSelectedRecording)
{
    auto* result = frame.findChild<QLabel*>("m_pResultLabel");
    auto* more = frame.findChild<QToolButton*>("m_pMoreToolButton");
    auto* remove = frame.findChild<QToolButton*>("m_pRemoveToolButton");
    EXPECT_FALSE(frame.findChild<QFrame*>("m_pMoreFrame")->isVisible());
    QTest::mouseClick(result, Qt::LeftButton);
    EXPECT_TRUE(frame.findChild<QFrame*>("m_pMoreFrame")->isVisible());
    EXPECT_EQ(more->arrowType(), Qt::UpArrow);
    EXPECT_FALSE(remove->isEnabled());
    Select(1);
    EXPECT_EQ(result->text(), "two");
    EXPECT_TRUE(remove->isEnabled());
    frame.clearSelection();
    EXPECT_EQ(result->text(), "");
    EXPECT_FALSE(remove->isEnabled());
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_FALSE(frame.findChild<QFrame*>("m_pMoreFrame")->isVisible());
    EXPECT_EQ(more->arrowType(), Qt::DownArrow);
    EXPECT_EQ(List()->accessibleName(), "File Name");
}

TEST_F(RecordListFrameTest, TheMenuNeedsASelectionAndDeleteFileIsTheRemoveButton)
{
    QSignalSpy deletes(&frame, &RecordListFrame::deleteButtonClicked);
    QSignalSpy adds(&frame, &RecordListFrame::addButtonClicked);
    frame.findChild<QToolButton*>("m_pMoreToolButton")->click();
    emit List()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(frame.findChild<QMenu*>("RecordListMenu"), nullptr);
    Select(0);
    frame.findChild<QToolButton*>("m_pRemoveToolButton")->click();
    frame.findChild<QToolButton*>("m_pAddToolButton")->click();
    emit List()->customContextMenuRequested(QPoint(5, 5));
    auto* menu = frame.findChild<QMenu*>("RecordListMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), "Rename");
    menu->actions().at(1)->trigger();
    EXPECT_EQ(deletes.count(), 2);
    EXPECT_EQ(adds.count(), 1);
}

TEST_F(RecordListFrameTest, ARenameStartsFromTheBareNameAndOnlyACommitIsRelayed)
{
    QSignalSpy renamed(&frame, &RecordListFrame::fileRenamed);
    frame.findChild<QToolButton*>("m_pMoreToolButton")->click();
    // A second model set-up: a double-click still opens one editor.
    frame.setModel(&model);
    emit List()->doubleClicked(model.index(0, 0));
    auto* editor = qobject_cast<QLineEdit*>(List()->indexWidget(model.index(0, 0)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "one");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(renamed.count(), 0);
    emit List()->doubleClicked(model.index(0, 0));
    editor = qobject_cast<QLineEdit*>(List()->indexWidget(model.index(0, 0)));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the commit is queued
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(renamed.at(0).at(1).value<QVariant>().toString(), "one");
    EXPECT_EQ(model.item(0)->text(), "one");
}

TEST_F(RecordListFrameTest, ASecondModelRelaysEachSelectionOnce)
{
    frame.setModel(&model);
    QSignalSpy selections(&frame, &RecordListFrame::selectionChanged);
    Select(1);
    EXPECT_EQ(selections.count(), 1);
}

TEST(RecordingFrameTest, EachButtonRelaysItsClickAndIsEnabledAlone)
{
    RecordingFrame frame;
    QSignalSpy play(&frame, &RecordingFrame::playClicked);
    QSignalSpy stop(&frame, &RecordingFrame::stopClicked);
    QSignalSpy record(&frame, &RecordingFrame::recordClicked);
    frame.findChild<QPushButton*>("m_pPlayButton")->click();
    frame.findChild<QPushButton*>("m_pRecordButton")->click();
    EXPECT_EQ(play.count(), 1);
    EXPECT_EQ(stop.count(), 0);
    EXPECT_EQ(record.count(), 1);
    frame.setStopEnabled(false);
    EXPECT_FALSE(frame.findChild<QPushButton*>("m_pStopButton")->isEnabled());
    EXPECT_TRUE(frame.findChild<QPushButton*>("m_pPlayButton")->isEnabled());
    EXPECT_EQ(frame.findChild<QPushButton*>("m_pRecordButton")->text(), QString::fromUtf8("\u25CF Record"));
}

} // namespace

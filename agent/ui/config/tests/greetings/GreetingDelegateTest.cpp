// The greetings table's delegate: the context-menu column's icon band and
// Space raise `pressOnIcon`, other cells are left to the standard handling;
// the trigger editor offers the triggers and hands its choice on without
// writing the model.
#include "agent/ui/config/GreetingDelegate.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// One row: column 0 is the trigger (field 3), column 1 the menu (field 10).
class Cells : public QStandardItemModel {
public:
    // The 2 stored in the trigger cell is the index the editor has to start with and the value
    // that must still be there after the commit.
    Cells() : QStandardItemModel(1, 2) { setData(index(0, 0), 2, Qt::EditRole); }
    // Answers the user role with the cell's field number, whatever is stored, so that two columns
    // are enough to stand for fields 3 and kMenuField. Other roles come from the standard model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::UserRole)
            return index.column() == 0 ? 3 : GreetingDelegate::kMenuField;
        return QStandardItemModel::data(index, role);
    }
};

// The events are handed to editorEvent() directly with a style option made by hand, so the view is
// never shown and the cell's place is known exactly.
TEST(GreetingDelegateTest, TheMenuBandAndSpaceRaiseTheIconPressAndEveryReleaseInTheColumnIsTaken)
{
    Cells model;
    QTableView view;
    view.setModel(&model);
    GreetingDelegate delegate(nullptr, nullptr);
    QSignalSpy presses(&delegate, &GreetingDelegate::pressOnIcon);
    QStyleOptionViewItem option;
    // The cell covers x 100 to 159 and y 40 to 79. The point (130, 60) is its middle; (105, 60) is
    // inside the cell but left of the icon band.
    option.rect = QRect(100, 40, 60, 40);
    option.widget = &view;
    const QModelIndex menu = model.index(0, 1);
    struct Case {
        const char* name;
        QPoint at;
        Qt::MouseButton button;
        int presses;
    };
    const Case cases[] = {
        {"left button in the band", {130, 60}, Qt::LeftButton, 1},
        {"left button beside the band", {105, 60}, Qt::LeftButton, 0},
        {"right button in the band", {130, 60}, Qt::RightButton, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presses.clear();
        QMouseEvent release(QEvent::MouseButtonRelease, c.at, c.button, c.button, Qt::NoModifier);
        // True in all three cases: a release in this column counts as handled even when it raises
        // no signal.
        EXPECT_TRUE(delegate.editorEvent(&release, &model, option, menu));
        ASSERT_EQ(presses.count(), c.presses);
        if (c.presses) {
            EXPECT_TRUE(presses.at(0).at(0).toBool());
            // A mouse press carries true and a null point, the Space key false and a real
            // position.
            EXPECT_TRUE(presses.at(0).at(1).toPoint().isNull());
            EXPECT_EQ(presses.at(0).at(2).toInt(), GreetingDelegate::kMenuField);
        }
    }
    presses.clear();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(delegate.editorEvent(&space, &model, option, menu));
    ASSERT_EQ(presses.count(), 1);
    EXPECT_FALSE(presses.at(0).at(0).toBool());
    // With no mouse position to use, the menu's place is the bottom right of the hit area, turned
    // into screen coordinates by the option's widget.
    EXPECT_EQ(presses.at(0).at(1).toPoint(), view.mapToGlobal(CustomDelegate::menuHitArea(option.rect).bottomRight()));
    // Another column's release is the standard handling's.
    QMouseEvent release(QEvent::MouseButtonRelease, {130, 60}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    delegate.editorEvent(&release, &model, option, model.index(0, 0));
    // Still the one press from Space, as the spy was not cleared in between.
    EXPECT_EQ(presses.count(), 1);
}

TEST(GreetingDelegateTest, TheTriggerEditorOffersTheTriggersAndCommitsItsIndex)
{
    Cells model;
    GreetingDelegate delegate(nullptr, nullptr);
    delegate.setAutoPlayList({"Do not auto play", "When agent is in Ready Mode", "When agent is signed in"});
    QWidget parent;
    QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
    auto* box = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 3);
    // The cell's stored 2 selects the last of the three triggers.
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_TRUE(box->isEnabled());
    QSignalSpy updates(&delegate, &GreetingDelegate::updateModelData);
    box->setCurrentIndex(1);
    delegate.setModelData(box, &model, model.index(0, 0));
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.at(0).at(1).value<QVariant>().toInt(), 1);
    // The choice 1 went out only with the signal; the model keeps its 2 until a receiver writes
    // it.
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole).toInt(), 2);
}

} // namespace

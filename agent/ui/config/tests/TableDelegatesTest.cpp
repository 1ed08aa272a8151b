// The table delegates over a standard model that answers the field (user
// role) and the reason code's flags (user role + 1): the context-menu cell's
// presses, the default cell, the code validators, the editors' places and
// the greeting editors' locks.
#include "agent/ui/base/LockManager.h"
#include "agent/ui/config/GreetingDelegate.h"
#include "agent/ui/config/RecordDelegate.h"
#include "agent/ui/config/ReasonCodeDelegate.h"
#include "agent/ui/config/ScreenPopDelegate.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QValidator>
#include <gtest/gtest.h>

namespace {

// The delegates read a row's flags here. In the tests 3 is an editable code and 1 a locked one, so
// bit 2 makes the difference; bit 4 marks the default code.
constexpr int kFlagsRole = Qt::UserRole + 1;
// Covers x 100 to 159 and y 40 to 79, both ends included. The expected places below are worked out
// from these numbers and must change with them.
const QRect kCell(100, 40, 60, 40);
// The band's left edge and its bottom-right corner in the cell above.
constexpr int kBandLeft = 122;
// The band is 16 pixels wide and centred: (60 - 16) / 2 = 22 gives the left edge 122, and 122 + 15
// = 137 the right one. 79 is the cell's last row of pixels.
const QPoint kBandCorner(137, 79);

// One row: column c answers field fields[c]; the row's flags and type.
class Table {
public:
    // Every item carries the flags, so a delegate finds them from whichever cell it is asked
    // about. The type is shown in column 0 only; the other columns have no text.
    Table(const QList<int>& fields, int flags, int type = 0)
    {
        model.setColumnCount(fields.size());
        model.setRowCount(1);
        for (int column = 0; column < fields.size(); ++column) {
            QStandardItem* item = new QStandardItem;
            item->setData(fields.at(column), Qt::UserRole);
            item->setData(flags, kFlagsRole);
            item->setData(column == 0 ? QVariant(type) : QVariant(), Qt::DisplayRole);
            // The model takes ownership of the item, so it is not deleted here.
            model.setItem(0, column, item);
        }
        // The view looks at the proxy, not at the model, so the delegates get proxy indexes and
        // must read the roles through them.
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
    }
    QModelIndex Cell(int column) { return proxy.index(0, column); }
    QStyleOptionViewItem Option()
    {
        QStyleOptionViewItem option;
        option.rect = kCell;
        // The view is what lets a delegate turn a place in the cell into a place on the screen.
        option.widget = &view;
        return option;
    }

    // The order matters: members are destroyed from the last to the first, so the view goes before
    // its proxy and the proxy before its model.
    QStandardItemModel model;
    QSortFilterProxyModel proxy;
    QTableView view;
};

// The y of 60 lies inside the cell, so x and the button alone decide the outcome. The result tells
// whether the delegate consumed the event.
bool Release(QStyledItemDelegate& delegate, Table& table, int column, int x, Qt::MouseButton button)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 60), button, button, Qt::NoModifier);
    // editorEvent is protected in QStyledItemDelegate but public in QAbstractItemDelegate, so the
    // call goes through the base class. It is virtual and still reaches the delegate's own
    // version.
    return static_cast<QAbstractItemDelegate&>(delegate).editorEvent(&release, &table.proxy, table.Option(),
                                                                     table.Cell(column));
}

bool Key(QStyledItemDelegate& delegate, Table& table, int column, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    return static_cast<QAbstractItemDelegate&>(delegate).editorEvent(&press, &table.proxy, table.Option(),
                                                                     table.Cell(column));
}

bool DoubleClick(QStyledItemDelegate& delegate, Table& table, int column)
{
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(kCell.center()), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    return static_cast<QAbstractItemDelegate&>(delegate).editorEvent(&click, &table.proxy, table.Option(),
                                                                     table.Cell(column));
}

// The cell consumes every release, but signals pressOnIcon only for the left button at x 122 to
// 137: 121 and 138 just miss. Space presses the icon without a mouse.
TEST(TableDelegatesTest, TheMenuCellPressesTheIconOnlyInsideItsBandAndWithTheLeftButton)
{
    // A QSignalSpy can record an argument of this type only if the type is registered, so this
    // must come before the spy.
    qRegisterMetaType<ReasonCodesFields>();
    const QMap<int, int> fields{{0, 1}, {1, 6}};
    Table table({1, 6}, 3);
    ReasonCodeDelegate delegate(nullptr, fields);
    QSignalSpy presses(&delegate, &ReasonCodeDelegate::pressOnIcon);

    const struct {
        int x;
        Qt::MouseButton button;
        bool pressed;
    } releases[] = {
        {kBandLeft, Qt::LeftButton, true},       {kBandLeft + 15, Qt::LeftButton, true},
        {kBandLeft - 1, Qt::LeftButton, false},  {kBandLeft + 16, Qt::LeftButton, false},
        {kBandLeft + 4, Qt::RightButton, false},
    };
    for (const auto& release : releases) {
        presses.clear();
        EXPECT_TRUE(Release(delegate, table, 1, release.x, release.button)) << "consumed anywhere: " << release.x;
        ASSERT_EQ(presses.count(), release.pressed ? 1 : 0) << release.x;
        if (release.pressed) {
            // The first argument tells the mouse from the keyboard. For the mouse the place is
            // left null.
            EXPECT_TRUE(presses.at(0).at(0).toBool());
            EXPECT_EQ(presses.at(0).at(1).toPoint(), QPoint());
            EXPECT_EQ(presses.at(0).at(2).value<ReasonCodesFields>(), ReasonCodesFields::Menu);
        }
    }
    presses.clear();
    EXPECT_TRUE(Key(delegate, table, 1, Qt::Key_Space));
    ASSERT_EQ(presses.count(), 1);
    EXPECT_FALSE(presses.at(0).at(0).toBool());
    // A key press has no cursor place of its own, so the signal carries the band's bottom-right
    // corner in screen coordinates for the menu to open at.
    EXPECT_EQ(presses.at(0).at(1).toPoint(), table.view.mapToGlobal(kBandCorner));
}

// With flags 1 the menu cell sends no press for mouse or key, and the default cell in column 2
// refuses both ways of setting it, returning false and asking for no update.
TEST(TableDelegatesTest, ALockedReasonCodeHasNoMenuAndKeepsItsDefault)
{
    const QMap<int, int> fields{{0, 1}, {1, 6}, {2, 4}};
    Table table({1, 6, 4}, 1);
    ReasonCodeDelegate delegate(nullptr, fields);
    QSignalSpy presses(&delegate, &ReasonCodeDelegate::pressOnIcon);
    QSignalSpy updates(&delegate, &CustomDelegate::updateModelData);
    Release(delegate, table, 1, kBandLeft + 4, Qt::LeftButton);
    Key(delegate, table, 1, Qt::Key_Space);
    EXPECT_EQ(presses.count(), 0);
    EXPECT_FALSE(DoubleClick(delegate, table, 2));
    EXPECT_FALSE(Key(delegate, table, 2, Qt::Key_Space));
    EXPECT_EQ(updates.count(), 0);
}

// Of the four rows only flags 3 asks. 7 and 6 already have the default bit, and 1 is not editable.
// The bit is only ever set here: pressing on the default code does not clear it.
TEST(TableDelegatesTest, TheDefaultCellAsksForTheDefaultBitOnlyOnAnEditableCodeThatIsNotTheDefault)
{
    const QMap<int, int> fields{{0, 1}, {1, 4}};
    const struct {
        int flags;
        bool asks;
    } rows[] = {{3, true}, {7, false}, {6, false}, {1, false}};
    for (const auto& row : rows) {
        Table table({1, 4}, row.flags);
        ReasonCodeDelegate delegate(nullptr, fields);
        QSignalSpy updates(&delegate, &CustomDelegate::updateModelData);
        EXPECT_EQ(DoubleClick(delegate, table, 1), row.asks) << row.flags;
        EXPECT_EQ(Key(delegate, table, 1, Qt::Key_Space), row.asks) << row.flags;
        EXPECT_FALSE(Key(delegate, table, 1, Qt::Key_A)) << "other keys are not handled";
        // Double click and Space each ask once, and the delegate leaves the model as it is, so the
        // second request is the same as the first. For flags 3 the value asked for is 3 | 4 = 7.
        ASSERT_EQ(updates.count(), row.asks ? 2 : 0) << row.flags;
        if (row.asks)
            EXPECT_EQ(updates.at(0).at(1).toInt(), row.flags | 4);
    }
}

// The limit comes from the type shown in column 0 of the same row, not from the code's own cell:
// type 0 takes 42 but not 421, type 2 takes 16 digits but not 17. Letters are refused for types 0
// and 2.
TEST(TableDelegatesTest, TheCodeEditorAcceptsTheDigitsOfItsType)
{
    const QMap<int, int> fields{{0, 1}, {1, 2}, {2, 3}};
    const struct {
        int type;
        QString text;
        bool accepted;
    } cases[] = {
        {2, QString(16, '7'), true},
        {2, QString(17, '7'), false},
        {0, "42", true},
        {0, "421", false},
        {1, "9", true},
        {1, "123", false},
        {2, "12a", false},
        {0, "a", false},
    };
    for (const auto& sample : cases) {
        Table table({1, 2, 3}, 3, sample.type);
        ReasonCodeDelegate delegate(nullptr, fields);
        // The editors become children of this widget and are deleted with it at the end of each
        // pass.
        QWidget parent;
        auto* edit = qobject_cast<QLineEdit*>(delegate.createEditor(&parent, table.Option(), table.Cell(1)));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(edit->validator(), nullptr);
        // validate takes its text by a reference it may write to, so the constant sample has to be
        // copied.
        QString text = sample.text;
        int position = 0;
        EXPECT_EQ(edit->validator()->validate(text, position) == QValidator::Acceptable, sample.accepted)
            << sample.type << " " << sample.text.toStdString();
        // Only the code is restricted; the description's editor must come without a validator.
        auto* description = qobject_cast<QLineEdit*>(delegate.createEditor(&parent, table.Option(), table.Cell(2)));
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->validator(), nullptr);
    }
}

// In the cell of 60 by 40 at (100, 40), the reason code editors keep the left edge, start 2 lower
// and are 20 narrower and 5 less high. The recording's editor is inset by 2 on all four sides,
// giving 56 by 36.
TEST(TableDelegatesTest, EditorsArePlacedInTheirCells)
{
    const QMap<int, int> fields{{0, 2}, {1, 3}};
    Table table({2, 3}, 3);
    ReasonCodeDelegate codes(nullptr, fields);
    RecordDelegate records(nullptr);
    QWidget editor;
    for (int column : {0, 1}) {
        codes.updateEditorGeometry(&editor, table.Option(), table.Cell(column));
        EXPECT_EQ(editor.geometry(), QRect(100, 42, 40, 35)) << column;
    }
    records.updateEditorGeometry(&editor, table.Option(), table.Cell(0));
    EXPECT_EQ(editor.geometry(), QRect(102, 42, 56, 36));
}

// The menu sits in column 12, but whether it opens is decided by the read-only field in column 7
// of the same row, so the delegate has to find that column by its field.
TEST(TableDelegatesTest, AReadOnlyScreenPopHasNoMenu)
{
    qRegisterMetaType<ScreenPopFields>();
    for (bool readOnly : {false, true}) {
        QList<int> fields;
        for (int column = 0; column < 13; ++column)
            fields << 0;
        fields[7] = SPF_ReadOnly;
        fields[12] = SPF_ContextMenu;
        Table table(fields, 0);
        table.model.item(0, 7)->setData(readOnly, Qt::DisplayRole);
        ScreenPopDelegate delegate;
        QSignalSpy presses(&delegate, &ScreenPopDelegate::pressOnIcon);
        Release(delegate, table, 12, kBandLeft + 4, Qt::LeftButton);
        Key(delegate, table, 12, Qt::Key_Space);
        // The two presses of a writable row are one from the mouse release and one from Space.
        EXPECT_EQ(presses.count(), readOnly ? 0 : 2) << readOnly;
    }
}

// Each lock disables one editor by its name: with only the auto-play lock set, the name can still
// be edited. A locked cell still gets its editor, but a disabled one.
TEST(TableDelegatesTest, TheGreetingEditorsFollowTheirLocks)
{
    const QString autoPlay = "ConfigurationDialog_GreetingsTab_TableView_GreetingAutoplay";
    const QString names = "ConfigurationDialog_GreetingsTab_TableView_NameAndKxz";
    const struct {
        QStringList locked;
        bool autoPlayEnabled;
        bool namesEnabled;
    } cases[] = {{{}, true, true}, {{autoPlay}, false, true}, {{autoPlay, names}, false, false}};
    for (const auto& sample : cases) {
        // Declared before the delegate, which is given its address, so that it outlives the
        // delegate.
        CLockManager locks;
        locks.onPRVDisabledContolAdded(sample.locked);
        Table table({int(GreetingsFields::AutoPlay), int(GreetingsFields::KXZ)}, 0);
        GreetingDelegate delegate(&locks, nullptr);
        QWidget parent;
        auto* box = qobject_cast<QComboBox*>(delegate.createEditor(&parent, table.Option(), table.Cell(0)));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->count(), 0) << "no auto-play texts without the control layer";
        EXPECT_EQ(box->isEnabled(), sample.autoPlayEnabled);
        auto* edit = qobject_cast<QLineEdit*>(delegate.createEditor(&parent, table.Option(), table.Cell(1)));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->isEnabled(), sample.namesEnabled);
    }
}

// setModelData only sends the new name in updateModelData, with the model left as it was. Whoever
// handles the signal has to do the renaming, and until then the old name is still shown.
TEST(TableDelegatesTest, ARecordingIsRenamedFromItsShownNameAndOnlyReported)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), "hello", Qt::DisplayRole);
    RecordDelegate delegate;
    QLineEdit edit;
    delegate.setEditorData(&edit, model.index(0, 0));
    EXPECT_EQ(edit.text(), "hello");
    QSignalSpy updates(&delegate, &RecordDelegate::updateModelData);
    edit.setText("renamed");
    delegate.setModelData(&edit, &model, model.index(0, 0));
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.at(0).at(1).toString(), "renamed");
    EXPECT_EQ(model.index(0, 0).data().toString(), "hello") << "the delegate writes nothing";
}

} // namespace

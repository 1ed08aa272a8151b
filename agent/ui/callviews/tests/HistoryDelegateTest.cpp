// The call history delegate: the kind icons, the number link, the menu
// glyph and its left-button press.
#include "agent/ui/callviews/HistoryDelegate.h"
#include "agent/widgets/WidgetResources.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Runs the delegate without a view, painting cells into an image and handing it mouse events made
// by hand. The number stored under Qt::UserRole decides how a cell is treated: 0 is the kind icon,
// 5 the number link, 7 the menu glyph, and 3 serves as plain text to compare with. Cell, Option
// and this rectangle supply the index, style option and geometry that a view would normally pass.
// The paint tests count or locate pixels instead of comparing whole pictures, which leaves room
// for differences in fonts and smoothing.
const QRect kHistoryCell(0, 0, 120, 40);

class HistoryDelegateTest : public ::testing::Test {
protected:
    void SetUp() override { QeltoWidgets::InitResources(); }
    // Each call appends a row, and the model takes ownership of the item, so earlier indexes stay
    // valid within a test.
    QModelIndex Cell(int type, const QString& text)
    {
        auto* item = new QStandardItem(text);
        item->setData(type, Qt::UserRole);
        model.appendRow(item);
        return item->index();
    }
    QStyleOptionViewItem Option(QStyle::State state = QStyle::State_Enabled)
    {
        QStyleOptionViewItem option;
        // initFrom also sets the rectangle and the state from the widget, so both are assigned
        // after it.
        option.initFrom(&widget);
        option.rect = kHistoryCell;
        option.state = state;
        return option;
    }
    // The number of pixels of the painted cell unlike its top-left one.
    int Painted(const QModelIndex& index, QStyle::State state = QStyle::State_Enabled)
    {
        QImage image(kHistoryCell.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, Option(state), index);
        painter.end();
        // Comparing with a corner pixel instead of white means that an even selection background
        // counts as nothing, and just the icon or glyph adds to the sum.
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differing += image.pixel(x, y) != image.pixel(0, 0);
        return differing;
    }
    // The spy lives for one event, so a result of true means that this event emitted the signal
    // exactly once.
    bool Pressed(const QModelIndex& index, QEvent::Type type, const QPoint& at, Qt::MouseButton button)
    {
        QSignalSpy spy(&delegate, &HistoryDelegate::pressOnMenu);
        QMouseEvent event(type, at, button, button, Qt::NoModifier);
        delegate.editorEvent(&event, &model, Option(), index);
        return spy.count() == 1;
    }
    QWidget widget;
    QStandardItemModel model;
    HistoryDelegate delegate;
};

TEST_F(HistoryDelegateTest, EachKindLetterHasItsIconAndAnUnknownOneNone)
{
    const std::pair<const char*, const char*> kinds[] = {
        {"I", "incoming"}, {"O", "outgoing"}, {"M", "missed"}, {"C", "conference"}, {"S", "observe"}};
    for (const auto& [letter, name] : kinds) {
        const QString path = QString(":/Icons/Resources/skins/default/icons/history/") + name + ".svg";
        EXPECT_EQ(delegate.kindIconPath(letter, false), path) << letter;
        EXPECT_EQ(delegate.kindIconPath(letter, true), path) << letter;
        // A correct path is not enough; the picture must also be loadable from the resources.
        EXPECT_FALSE(QPixmap(path).isNull()) << path.toStdString();
        EXPECT_GT(Painted(Cell(0, letter)), 20) << letter;
    }
    EXPECT_TRUE(delegate.kindIconPath("X", false).isEmpty());
    // An unknown letter leaves the cell evenly blank, not filled with some fallback icon.
    EXPECT_EQ(Painted(Cell(0, "X")), 0);
    EXPECT_GT(Painted(Cell(0, "I"), QStyle::State_Enabled | QStyle::State_Selected), 20);
}

TEST_F(HistoryDelegateTest, KindIconIsCentred)
{
    QImage image(kHistoryCell.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, Option(), Cell(0, "O"));
    painter.end();
    // Starts as a null rectangle; uniting it with each coloured pixel turns it into the bounding
    // box of the icon.
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isNull());
    // The cell spans 0 to 119 by 0 to 39, so its centre is (59, 19) and the icon's may lie three
    // pixels to either side.
    EXPECT_NEAR(drawn.center().x(), kHistoryCell.center().x(), 3);
    EXPECT_NEAR(drawn.center().y(), kHistoryCell.center().y(), 3);
}

TEST_F(HistoryDelegateTest, NumberIsABlueLinkAndItsCellWider)
{
    // Both cells hold the same text, so the difference of 22 pixels in width comes from the type
    // alone.
    const QModelIndex number = Cell(5, "5551234");
    const QModelIndex name = Cell(3, "5551234");
    EXPECT_EQ(delegate.sizeHint(Option(), number).width(), delegate.sizeHint(Option(), name).width() + 22);
    QImage image(kHistoryCell.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, Option(), number);
    painter.end();
    int blue = 0;
    int firstBlueX = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // White has too much red and black too little blue, so neither background nor ordinary
            // text is counted.
            if (colour.blue() > 150 && colour.red() < 120) {
                ++blue;
                firstBlueX = std::min(firstBlueX, x);
            }
        }
    EXPECT_GT(blue, 20);
    // No link pixel may lie in the first six columns. Without any blue pixel this value would stay
    // 120 and pass, which is why the count is checked first.
    EXPECT_GE(firstBlueX, 6);
}

TEST_F(HistoryDelegateTest, MenuGlyphAnswersTheLeftButtonOnly)
{
    const QModelIndex menu = Cell(7, "Menu");
    // right() is 119, so the point lies at x = 107, within the glyph near the right edge.
    const QPoint glyph(kHistoryCell.right() - 12, 20);
    const QPoint elsewhere(10, 20);
    EXPECT_TRUE(Pressed(menu, QEvent::MouseButtonPress, glyph, Qt::LeftButton));
    EXPECT_TRUE(Pressed(menu, QEvent::MouseButtonRelease, glyph, Qt::LeftButton));
    EXPECT_TRUE(Pressed(menu, QEvent::MouseButtonDblClick, glyph, Qt::LeftButton));
    EXPECT_FALSE(Pressed(menu, QEvent::MouseButtonPress, glyph, Qt::RightButton));
    EXPECT_FALSE(Pressed(menu, QEvent::MouseButtonPress, elsewhere, Qt::LeftButton));
    // The same spot in a number cell stays silent: the type counts as well as the position.
    EXPECT_FALSE(Pressed(Cell(5, "100"), QEvent::MouseButtonPress, glyph, Qt::LeftButton));
    EXPECT_GT(Painted(menu), 4);
    // The glyph and its margins fit the menu column's 26 pixels, whatever
    // the cell's text.
    EXPECT_LE(delegate.sizeHint(Option(), menu).width(), 26);
}

} // namespace

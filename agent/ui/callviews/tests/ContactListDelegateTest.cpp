// The contacts delegate: what a release on each part of a cell emits, and
// the link colour and presence icons it paints.
#include "agent/ui/callviews/ContactListDelegate.h"
#include "agent/ui/callviews/models/ContactNumberInfo.h"
#include "agent/widgets/WidgetResources.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// The cell does not begin at 0, so hit testing or painting that left out the rectangle's origin
// would miss the positions expected below.
constexpr int kCellLeft = 100;
// QRect's right() and bottom() are the last pixels inside: 100 + 300 - 1 = 399 and 10 + 40 - 1 =
// 49. The sums below rely on that.
const QRect kCell(kCellLeft, 10, 300, 40);
const char* const kOnline = ":/Icons/Resources/skins/default/icons/contacts/online.svg";

// One row stands for the contact list: a name (field type 0), a number (2), an empty number (5)
// and the menu cell (11). Release sends the delegate a mouse event and Paint has it draw into an
// image, both with the options that Option builds.
class ContactListDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QeltoWidgets::InitResources();
        model.appendRow({Item(0, "Anna"), Item(2, QVariant::fromValue(ContactNumberInfo{"5551234", false, false})),
                         Item(5, QVariant::fromValue(ContactNumberInfo{})), Item(11, "")});
        // The name cell's presence icon is a resource path under this role, apart from the name in
        // the display role.
        model.item(0, 0)->setData(kOnline, Qt::UserRole + 4);
        for (int column : {0, 1, 2}) // as the contact model aligns its texts
            model.item(0, column)->setData(int(Qt::AlignVCenter), Qt::TextAlignmentRole);
    }
    // The new item has no owner until appendRow hands it to the model.
    static QStandardItem* Item(int type, const QVariant& display)
    {
        auto* item = new QStandardItem;
        item->setData(type, Qt::UserRole);
        item->setData(display, Qt::DisplayRole);
        return item;
    }
    static QStyleOptionViewItem Option(const QRect& rect, QStyle::State state = QStyle::State_Enabled)
    {
        QStyleOptionViewItem option;
        // initFrom supplies the palette and font metrics, but also writes rect and state from the
        // widget. The test's own rect and state therefore have to be set after it.
        option.initFrom(&Widget());
        option.rect = rect;
        option.state = state;
        option.showDecorationSelected = true; // as a table view has it
        return option;
    }
    static QWidget& Widget()
    {
        // Built on first use and not at program start, because a QWidget needs the application
        // object to exist.
        static QWidget widget;
        return widget;
    }
    // What a release at x (in the cell's row) emits: "favorite", "speedDial",
    // "menu", "call", "number" or "" and whether it was consumed.
    std::pair<std::string, bool> Release(int column, int x, Qt::MouseButton button)
    {
        const QModelIndex index = model.index(0, column);
        std::string emitted;
        // The slots write into the local string, so the connections may live only as long as this
        // call.
        QObject::connect(
            &delegate, &ContactListDelegate::pressOnIcon, &delegate,
            [&](const QModelIndex& at, ContactListButtons which) {
                EXPECT_EQ(at, index);
                emitted += which == FavoriteButton ? "favorite" : which == SpeedDialButton ? "speedDial" : "menu";
            });
        QObject::connect(&delegate, &ContactListDelegate::makeCall, &delegate, [&] { emitted += "call"; });
        QObject::connect(&delegate, &ContactListDelegate::pressOnNumber, &delegate, [&] { emitted += "number"; });
        // y = 30 lies inside the cell's rows 10 to 49, so only x decides which part is hit.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 30), button, button, Qt::NoModifier);
        const bool consumed = delegate.editorEvent(&release, &model, Option(kCell), index);
        // Drops the connections made above. Left in place, they would append to a string that no
        // longer exists at the next release.
        QObject::disconnect(&delegate, nullptr, &delegate, nullptr);
        return {emitted, consumed};
    }
    QImage Paint(int column, QStyle::State state)
    {
        // The cell is painted at its own coordinates, so the image has to reach from 0 to its last
        // pixel: 400 by 50. Tests can then use kCell's positions as they are.
        QImage image(kCell.right() + 1, kCell.bottom() + 1, QImage::Format_ARGB32);
        // A new QImage has undefined contents; white gives the colour counts a known background.
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, Option(kCell, state), model.index(0, column));
        return image;
    }

    QStandardItemModel model;
    ContactListDelegate delegate;
};

TEST_F(ContactListDelegateTest, ReleasesOnTheNumberCell)
{
    // Measured with the same option the delegate gets, so the end of the link follows whatever
    // font the machine has.
    const int textWidth = Option(kCell).fontMetrics.horizontalAdvance("5551234");
    const int x = kCellLeft;
    struct Case {
        int column, x;
        Qt::MouseButton button;
        std::string emitted;
    };
    // Offsets from the cell's left edge: the first icon answers at 6 and 27, the second at 33 and
    // 54, and the text starts at 60. The link still answers 5 pixels past the text's width but not
    // 7 past it.
    const Case cases[] = {
        {1, x + 6, Qt::LeftButton, "favorite"},
        {1, x + 27, Qt::RightButton, "favorite"},
        {1, x + 33, Qt::LeftButton, "speedDial"},
        {1, x + 54, Qt::RightButton, "speedDial"},
        {1, x + 30, Qt::LeftButton, ""}, // between the icons
        {1, x + 65, Qt::LeftButton, "call"},
        {1, x + 65, Qt::RightButton, "number"},
        {1, x + 60 + textWidth + 5, Qt::LeftButton, "call"},
        {1, x + 60 + textWidth + 7, Qt::LeftButton, ""}, // beyond the text: consumed, nothing
        {1, x + 65, Qt::MiddleButton, ""},
        {2, x + 10, Qt::LeftButton, "favorite"},
        {2, x + 40, Qt::RightButton, "speedDial"},
        {2, x + 61, Qt::LeftButton, ""}, // an empty number has no link
    };
    for (const Case& c : cases) {
        const auto [emitted, consumed] = Release(c.column, c.x, c.button);
        EXPECT_EQ(emitted, c.emitted) << c.column << " at +" << c.x - x;
        // Holds for the rows that emit nothing as well: a release on a number cell goes no further
        // even when it hits no part.
        EXPECT_TRUE(consumed) << c.column << " at +" << c.x - x;
    }
}

TEST_F(ContactListDelegateTest, ReleasesOnTheMenuAndOtherCells)
{
    // 399 - 20 = 379, so the glyph covers 379 to 394. glyph + 8 is inside it; glyph - 2 is in the
    // cell but left of the glyph.
    const int glyph = kCell.right() - 20; // the glyph's 16 columns start here
    EXPECT_EQ(Release(3, glyph + 8, Qt::LeftButton), std::make_pair(std::string("menu"), true));
    EXPECT_EQ(Release(3, glyph + 8, Qt::RightButton), std::make_pair(std::string(""), true));
    EXPECT_EQ(Release(3, glyph - 2, Qt::LeftButton), std::make_pair(std::string(""), true));
    // Only the emitted text is compared; whether the name cell consumes the release is left open.
    EXPECT_EQ(Release(0, kCellLeft + 10, Qt::LeftButton).first, "");
}

// Counts pixels of exactly this colour, with the alpha byte masked off on both sides. The area
// must lie inside the image, and its right and bottom edges belong to it, hence the <= in both
// loops.
int CountColour(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
    }
    return count;
}

TEST_F(ContactListDelegateTest, NumberDrawnAsLinkRightOfTheIcons)
{
    const QImage image = Paint(1, QStyle::State_Enabled);
    const QRgb link = QColor("#1473e6").rgb();
    const int textLeft = kCellLeft + 60;
    // A lower bound, since the pixel count depends on the font and smoothed glyph edges have
    // blended colours.
    EXPECT_GT(CountColour(image, QRect(textLeft, kCell.top(), 200, kCell.height()), link), 20);
    EXPECT_EQ(CountColour(image, QRect(0, 0, textLeft, image.height()), link), 0);
    // The outlined icons are drawn.
    EXPECT_LT(CountColour(image, QRect(kCellLeft + 6, kCell.top(), 49, kCell.height()), qRgb(255, 255, 255)),
              49 * kCell.height());
}

TEST_F(ContactListDelegateTest, PresenceIconInvertedOnASelectedRowNotUnderTheMouse)
{
    // The middle of the icon: it starts 6 pixels into the cell and 11 is half its width, so x is
    // 117.
    const QPoint centre(kCellLeft + 6 + 11, kCell.center().y());
    const QRgb green = QColor("#2d9d78").rgb();
    struct Case {
        QStyle::State state;
        QRgb colour;
    };
    // Selection alone turns the icon white; with the mouse over the same selected row it keeps its
    // green.
    const Case cases[] = {
        {QStyle::State_Enabled, green},
        {QStyle::State_Enabled | QStyle::State_Selected, qRgb(255, 255, 255)},
        {QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_MouseOver, green},
    };
    for (const Case& c : cases) {
        const QImage image = Paint(0, c.state);
        EXPECT_EQ(image.pixel(centre) & 0xffffff, c.colour & 0xffffff) << int(c.state);
    }
    // A selected row's background is the highlight, around the white icon,
    // and its name is in the highlighted text colour.
    const QImage selected = Paint(0, QStyle::State_Enabled | QStyle::State_Selected);
    const QImage hovered = Paint(0, QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_MouseOver);
    // Two pixels into the cell is left of the icon, so a colour other than white must come from
    // the row's background.
    EXPECT_NE(selected.pixel(kCellLeft + 2, kCell.center().y()) & 0xffffff, 0xffffffu);
    const QRect name(kCellLeft + 34, kCell.top(), 100, kCell.height());
    const QPalette palette = Option(kCell).palette;
    const QRgb highlighted = palette.color(QPalette::HighlightedText).rgb();
    const QRgb text = palette.color(QPalette::Text).rgb();
    // With equal palette colours the counts below could not tell a selected name from a plain one.
    ASSERT_NE(highlighted & 0xffffff, text & 0xffffff);
    EXPECT_GT(CountColour(selected, name, highlighted), 10);
    EXPECT_EQ(CountColour(selected, name, text), 0);
    // Under the mouse the selected row's name goes back to the normal text colour, as its icon
    // does.
    EXPECT_GT(CountColour(hovered, name, text), 10);
}

} // namespace

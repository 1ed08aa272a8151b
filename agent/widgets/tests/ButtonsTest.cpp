// The focus frame of the buttons, the search line edit's clear button and
// the check-box header.
#include "agent/widgets/CheckboxHeaderView.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/PlaceHolderLineEdit.h"
#include "testing/qt/PaintCounter.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives real widgets with synthetic keys and clicks and checks what comes out: pixels grabbed
// from a button, paint events counted around a click, text margins, and signals recorded by spies.
// HeaderTable builds a sortable table of 3 rows and 6 columns for the header tests and turns a
// section number and an offset into a click on the header. Where focus or painting matters, a test
// first waits until its window is active or exposed, and spies are attached after the setup so
// that they count just the clicks under test.
const QColor kFocusBlue(20, 115, 230);

// Renders the button into an image and reads the pixel in column 1 at half height: just inside the
// left edge, where the frame runs, and clear of the corners and the text.
QColor FramePixel(QWidget& button)
{
    const QImage image = button.grab().toImage();
    return image.pixelColor(1, image.height() / 2);
}

TEST(FocusButtons, TheFocusFrameShowsOnlyWithFocus)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // Declared after the window, so it is destroyed first and leaves the window's children before
    // the window deletes those that remain.
    QPushButton other("Other");
    auto* push = new CPushButtonFocus("Push");
    auto* custom = new CCustomPushButton("Custom");
    auto* tool = new CToolButtonFocus;
    tool->setText("Tool");
    tool->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(&other);
    for (QWidget* button : std::initializer_list<QWidget*>{push, custom, tool})
        layout->addWidget(button);
    window.show();
    window.activateWindow();
    // A widget has the keyboard focus only while its window is active, so hasFocus() below would
    // fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    for (QWidget* button : std::initializer_list<QWidget*>{push, custom, tool}) {
        // Takes the focus away first, so that the unfocused pixel is checked even if the button
        // got the focus when the window was shown.
        other.setFocus();
        EXPECT_NE(FramePixel(*button), kFocusBlue) << button->metaObject()->className();
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        EXPECT_EQ(FramePixel(*button), kFocusBlue) << button->metaObject()->className();
    }
    // Without its own Q_OBJECT the class would report the name of a base class here.
    EXPECT_STREQ(custom->metaObject()->className(), "CCustomPushButton");
}

TEST(FocusButtons, AToolButtonsClickIsHandledBeforeItsRepaint)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* tool = new CToolButtonFocus;
    tool->setText("Tool");
    layout->addWidget(tool);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Handles the events left over from showing the window, so that its first paints are not
    // counted below.
    QCoreApplication::processEvents();

    QeltoTest::PaintCounter counter(tool);
    // The value -1 stands for a handler that did not run, so a missing signal fails the checks for
    // 0 too.
    int paintsAtPress = -1;
    int paintsAtClick = -1;
    bool updatesAtPress = false;
    bool updatesAtClick = false;
    QObject::connect(tool, &QAbstractButton::pressed, [&] {
        paintsAtPress = counter.paints;
        updatesAtPress = tool->updatesEnabled();
    });
    QObject::connect(tool, &QAbstractButton::clicked, [&] {
        paintsAtClick = counter.paints;
        updatesAtClick = tool->updatesEnabled();
    });
    // Press and release are both delivered before this returns. A count of 0 in the handlers shows
    // that the button did not paint itself synchronously ahead of them.
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_EQ(paintsAtPress, 0);
    EXPECT_EQ(paintsAtClick, 0);
    // A handler that opens a window (a message box) finds the button
    // painting again.
    EXPECT_TRUE(updatesAtPress);
    EXPECT_TRUE(updatesAtClick);
    // The repaint comes through the event loop once the click is handled, so it is waited for
    // rather than expected at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000));
    EXPECT_FALSE(tool->isDown());

    // A release away from the button clicks nothing and leaves it painting.
    QTest::mousePress(tool, Qt::LeftButton);
    QTest::mouseRelease(tool, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_TRUE(tool->updatesEnabled());
    EXPECT_FALSE(tool->isDown());
}

// The right margin starts at 0 and is widened when the first text brings up the button. Clearing
// hides the button again, but the margin keeps its width, as the last check demands.
TEST(PlaceHolderLineEdit, TheClearButtonEmptiesTheTextWithOneSignal)
{
    CPlaceHolderLineEdit edit;
    edit.show();
    auto* clear = edit.findChild<CToolButtonFocus*>("_BtnClear");
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isHidden());
    EXPECT_EQ(edit.textMargins().right(), 0);

    QTest::keyClicks(&edit, "agent");
    EXPECT_FALSE(clear->isHidden());
    const int reserved = edit.textMargins().right();
    EXPECT_GT(reserved, 0);

    QSignalSpy cleared(&edit, &CPlaceHolderLineEdit::textCleared);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_TRUE(clear->isHidden());
    EXPECT_EQ(edit.textMargins().right(), reserved);
}

TEST(PlaceHolderLineEdit, TheSearchButtonTakesRoomAndReportsClicks)
{
    CPlaceHolderLineEdit edit;
    edit.show();
    QSignalSpy search(&edit, &CPlaceHolderLineEdit::searchClicked);
    edit.setSearchButtonVisible(true);
    EXPECT_GT(edit.textMargins().left(), 0);
    CToolButtonFocus* button = nullptr;
    // The clear button has the same class, so the search button is told apart by its dynamic
    // property "name".
    for (auto* child : edit.findChildren<CToolButtonFocus*>())
        if (child->property("name") == "SearchBtn")
            button = child;
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(search.count(), 1);
    edit.setSearchButtonVisible(false);
    EXPECT_EQ(edit.textMargins().left(), 0);
}

// The view takes ownership of the header when it is set, so the raw pointer is not deleted here.
// The model is declared before the view and therefore outlives it.
struct HeaderTable {
    explicit HeaderTable(int mode) : model(3, 6), header(new CheckboxHeaderView(mode))
    {
        // QSignalSpy can record the sort order argument of sortIndicatorChanged only if its type
        // is registered.
        qRegisterMetaType<Qt::SortOrder>();
        // Fills each column with three different digits, since a row adds 7, which is 2 modulo 5:
        // column 0 holds 0, 2, 4 and column 1 holds 3, 0, 2.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 6; ++column)
                model.setItem(row, column, new QStandardItem(QString::number((row * 7 + column * 3) % 5)));
        view.setModel(&model);
        view.setHorizontalHeader(header);
        view.setSortingEnabled(true);
        // A QHeaderView built by hand is not clickable by default, unlike the one a QTableView
        // makes for itself.
        header->setSectionsClickable(true);
        view.resize(700, 200);
        // With sections 100 pixels wide, an offset of 50 is the middle of a section and 80 in
        // section 0 lies well to the right of the box.
        for (int column = 0; column < 6; ++column)
            header->resizeSection(column, 100);
        view.show();
    }

    // Clicks dx pixels into the section at half height. The event goes to the viewport, since that
    // is where a header, being a scroll area, receives the mouse.
    void click(int section, int dx)
    {
        const QPoint at(header->sectionViewportPosition(section) + dx, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Inside the box: its indicator, 6 pixels into section 0.
    int boxOffset() const
    {
        QStyleOptionButton option;
        // The indicator's width depends on the style: one of 16 pixels gives 6 + 8 = 14, its
        // middle.
        return 6 + header->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, header).width() / 2;
    }

    QStandardItemModel model;
    QTableView view;
    CheckboxHeaderView* header;
};

TEST(CheckboxHeaderView, InModeZeroSectionFiveNeitherSortsNorTogglesAndTheBoxTogglesOnce)
{
    HeaderTable table(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table.view));
    // Enabling sorting in the setup may already have moved the indicator, so the spy starts after
    // it.
    QSignalSpy sorted(table.header, &QHeaderView::sortIndicatorChanged);
    QSignalSpy toggled(table.header, &CheckboxHeaderView::checkboxClicked);

    table.click(5, 50);
    table.click(0, 80); // section 0 outside the box
    EXPECT_EQ(sorted.count(), 0);
    EXPECT_EQ(toggled.count(), 0);

    table.click(0, table.boxOffset());
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_TRUE(table.header->isChecked());
    EXPECT_EQ(sorted.count(), 0);

    table.click(2, 50); // other sections still sort
    EXPECT_EQ(sorted.count(), 1);
    EXPECT_EQ(toggled.count(), 1);
}

TEST(CheckboxHeaderView, InModesOneAndTwoOnlySectionZeroChangesClickability)
{
    // Section 5 sorts in these modes, unlike in mode 0. Two clicks on the box toggle it on and off
    // again, and then section 3 no longer sorts, so the sort count stays at 1.
    for (int mode : {1, 2}) {
        HeaderTable table(mode);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table.view));
        QSignalSpy sorted(table.header, &QHeaderView::sortIndicatorChanged);
        QSignalSpy toggled(table.header, &CheckboxHeaderView::checkboxClicked);
        table.click(5, 50);
        EXPECT_EQ(sorted.count(), 1) << mode;
        table.click(0, table.boxOffset());
        table.click(0, table.boxOffset());
        EXPECT_EQ(toggled.count(), 2) << mode;
        EXPECT_FALSE(table.header->isChecked()) << mode;
        table.click(3, 50); // stays unclickable after a press on section 0
        EXPECT_EQ(sorted.count(), 1) << mode;
    }
}

} // namespace

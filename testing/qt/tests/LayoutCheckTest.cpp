/*
 * Builds small windows with known faults, or none, and searches the text the layout checks return
 * for them. An empty report means no fault, and a found widget appears by name with its quoted
 * text. The contrast and image checks take a screenshot, so TakeScreenshot() must come first,
 * after the widgets are set up. The cut-text checks need only a shown window. Most tests pair a
 * faulty widget with a good one that must stay out of the report.
 */
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class LayoutCheck : public ::testing::Test {
protected:
    // TakeScreenshot() reads this variable, so the images go to a folder that is removed with the
    // fixture.
    void SetUp() override { qputenv("QELTO_SCREENSHOT_DIR", dir.path().toUtf8()); }
    // The variable belongs to the whole process; left set, it would name a removed folder for
    // whatever runs next.
    void TearDown() override { qunsetenv("QELTO_SCREENSHOT_DIR"); }

    QTemporaryDir dir;
};

TEST_F(LayoutCheck, ContrastRatiosAreThoseOfTheGuidelines)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) of the luminances: 1.05 / 0.05 = 21 for
    // white and black, and 1 for equal colours.
    EXPECT_DOUBLE_EQ(QeltoTest::ContrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(QeltoTest::ContrastRatio(Qt::white, Qt::white), 1.0);
    // #767676 is the lightest grey that passes on white, #777777 fails.
    EXPECT_GE(QeltoTest::ContrastRatio(QColor("#767676"), Qt::white), 4.5);
    // One step of grey apart, about 4.54 and 4.48, the pair pins the 4.5 limit from both sides.
    EXPECT_LT(QeltoTest::ContrastRatio(QColor("#777777"), Qt::white), 4.5);
}

TEST_F(LayoutCheck, AWindowThatFitsHasNoFault)
{
    QWidget window;
    // Fixed colours keep the contrast independent of the desktop's theme.
    window.setStyleSheet("QWidget { background: white; color: black; }");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("Ready"));
    layout->addWidget(new QPushButton("Sign in"));
    layout->addWidget(new QCheckBox("Remember me"));
    window.resize(300, 150);
    // The offset leaves room for a window manager's frame to the left and above.
    window.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(40, 40));
    const QImage shot = QeltoTest::TakeScreenshot(window, "fits");
    // Comparing the whole report with "" prints any fault found when the test fails.
    EXPECT_EQ(QeltoTest::LayoutFaults(window, shot), "");
}

TEST_F(LayoutCheck, AButtonTakesItsImageFromTheStyleSheetOfTheWindowItOpensOver)
{
    const QString mark = dir.filePath("mark.png");
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkRed);
    // Without the file the style sheet would name an image that does not exist, and the rest would
    // prove nothing.
    ASSERT_TRUE(image.save(mark));
    QWidget owner;
    owner.setStyleSheet(QString("QPushButton[name=\"mark\"] { image: url(%1); }").arg(mark));
    // The dialog has no style sheet of its own; Qt applies the parent's to it although it is a
    // window. Declared after its owner, it is destroyed first, so the owner does not delete an
    // object on the stack.
    QDialog box(&owner);
    auto* layout = new QVBoxLayout(&box);
    auto* button = new QPushButton;
    // The sheet's selector matches this dynamic property. It is set before the first show, when
    // the style is applied. The button has no text or icon, so the image is all it shows.
    button->setProperty("name", "mark");
    layout->addWidget(button);
    layout->addWidget(new QLabel("Error Occurred."));
    const QImage shot = QeltoTest::TakeScreenshot(box, "inherited-image");
    EXPECT_EQ(QeltoTest::LayoutFaults(box, shot), "");
}

TEST_F(LayoutCheck, CutTextsAreNamed)
{
    QWidget window;
    auto* label = new QLabel("Work Code Assigned", &window);
    label->setObjectName("code");
    // No layout is used here, so each widget keeps exactly the size given: 40 pixels are too few
    // for this text on one line.
    label->setGeometry(0, 0, 40, 20);
    auto* button = new QPushButton("Transfer", &window);
    button->setObjectName("transfer");
    button->setGeometry(0, 30, 30, 24);
    // A wrapped text is whole while its lines fit the label's height.
    auto* wrapped = new QLabel("A long text that wraps onto more lines", &window);
    wrapped->setWordWrap(true);
    wrapped->setGeometry(0, 60, 60, 200);
    auto* clipped = new QLabel("Please, enter new workspace name", &window);
    clipped->setObjectName("clipped");
    clipped->setWordWrap(true);
    // The same width as the label above but only 20 pixels high, so the wrapped lines do not fit.
    clipped->setGeometry(100, 60, 60, 20);
    // A combo box with no item chosen shows its placeholder.
    auto* empty = new QComboBox(&window);
    empty->setObjectName("empty");
    empty->setPlaceholderText("No control device connected");
    empty->setGeometry(0, 270, 90, 24);
    // Large enough for all the widgets, whose edges reach 160 across and 294 down, so none is cut
    // by the window itself.
    window.resize(200, 300);
    window.show();
    const std::string faults = QeltoTest::CutTexts(window);
    EXPECT_NE(faults.find("code \"Work Code Assigned\""), std::string::npos) << faults;
    EXPECT_NE(faults.find("transfer \"Transfer\""), std::string::npos) << faults;
    // The word occurs in the text of the tall label only, so finding it would mean that label was
    // reported.
    EXPECT_EQ(faults.find("wraps"), std::string::npos) << faults;
    EXPECT_NE(faults.find("clipped \"Please, enter new workspace name\": wrapped text"), std::string::npos) << faults;
    EXPECT_NE(faults.find("empty \"No control device connected\""), std::string::npos) << faults;
}

TEST_F(LayoutCheck, ButtonsLaidOverEachOtherAreCut)
{
    // A row squeezed below its buttons' minimum widths: each keeps its
    // width, the next one is drawn over it.
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->setSpacing(0);
    for (const char* text : {"Transfer", "Hold", "Drop"}) {
        auto* button = new QPushButton(text);
        button->setObjectName(text);
        // The layout may not shrink a button below this, so a lack of room shows as overlap and
        // not as narrower buttons.
        button->setMinimumWidth(button->sizeHint().width());
        row->addWidget(button);
    }
    // One showing an image only: cut where its image is.
    QPixmap image(16, 16);
    image.fill(Qt::blue);
    auto* mute = new QToolButton;
    mute->setIcon(image);
    mute->setToolTip("Mute");
    // With this minimum alone, only 20 of the window's 60 pixels are left for the three text
    // buttons.
    mute->setMinimumWidth(40);
    row->addWidget(mute);
    // A layout gives its own minimum size to a window that has none. Setting one here lets the
    // window become narrower than its row.
    window.setMinimumSize(60, 40);
    window.resize(60, 40);
    window.show();
    // Places the buttons now instead of at a later event, so the check measures the squeezed row.
    row->activate();
    const std::string faults = QeltoTest::CutTexts(window);
    EXPECT_NE(faults.find("Transfer \"Transfer\""), std::string::npos) << faults;
    EXPECT_NE(faults.find("Hold \"Hold\""), std::string::npos) << faults;
    // This button has no object name and no text, so the report uses its class and its tooltip.
    EXPECT_NE(faults.find("QToolButton \"Mute\": image"), std::string::npos) << faults;
}

TEST_F(LayoutCheck, ACellIsCutUnlessItsTooltipHoldsItsText)
{
    QStandardItemModel model(2, 1);
    model.setItem(0, new QStandardItem("Work Code Assigned by the supervisor"));
    auto* elided = new QStandardItem("Another long text elided on purpose");
    // The full text can still be read in the tooltip, which is what excuses the second row.
    elided->setToolTip(elided->text());
    model.setItem(1, elided);
    QTreeView view;
    view.setModel(&model);
    // Too narrow for either text, so the tooltip is the only difference that counts.
    view.resize(120, 120);
    view.show();
    const std::string faults = QeltoTest::CutTexts(view);
    EXPECT_NE(faults.find("Work Code Assigned"), std::string::npos) << faults;
    EXPECT_EQ(faults.find("on purpose"), std::string::npos) << faults;
}

TEST_F(LayoutCheck, AHeaderIsCutUnlessItsTooltipHoldsItsText)
{
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({"Work Codes assigned", "Duration of the call"});
    // Only the second column gets a tooltip; the first has just its label.
    model.setHeaderData(1, Qt::Horizontal, "Duration of the call", Qt::ToolTipRole);
    QTreeView view;
    view.setModel(&model);
    // The last section would otherwise stretch over the rest of the view, about 90 pixels instead
    // of the 30 set below.
    view.header()->setStretchLastSection(false);
    view.header()->resizeSection(0, 30);
    view.header()->resizeSection(1, 30);
    view.resize(120, 120);
    view.show();
    const std::string faults = QeltoTest::CutTexts(view);
    EXPECT_NE(faults.find("\"Work Codes assigned\": header"), std::string::npos) << faults;
    EXPECT_EQ(faults.find("Duration"), std::string::npos) << faults;
}

TEST_F(LayoutCheck, FaintTextsAndAFrameOffTheScreenAreNamed)
{
    QWidget window;
    // #f0f0f0 on white has a contrast of about 1.14, far below 4.5. The other label keeps the
    // palette's text colour.
    window.setStyleSheet("QWidget { background: #ffffff; } QLabel#offline { color: #f0f0f0; }");
    auto* layout = new QVBoxLayout(&window);
    auto* offline = new QLabel("Offline");
    offline->setObjectName("offline");
    layout->addWidget(offline);
    layout->addWidget(new QLabel("Ready"));
    // Drawn in the colour its rich text names, not the palette's.
    auto* named = new QLabel("<span style=\"color:#eeeeee;\">5551234</span>");
    named->setObjectName("named");
    layout->addWidget(named);
    window.resize(200, 100);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.move(screen.topLeft() + QPoint(40, 40));
    const QImage shot = QeltoTest::TakeScreenshot(window, "faint");
    const std::string faint = QeltoTest::FaintTexts(window, shot);
    EXPECT_NE(faint.find("offline \"Offline\": #f0f0f0 on #ffffff"), std::string::npos) << faint;
    EXPECT_EQ(faint.find("Ready"), std::string::npos) << faint;
    EXPECT_NE(faint.find("#eeeeee on #ffffff"), std::string::npos) << faint;
    // Checked before the move as well, so the last expectation shows that the move made the
    // difference.
    EXPECT_EQ(QeltoTest::OutsideScreen(window), "");

    // A button's frame and a gradient's rows: the text is read against the
    // gradient, not against the frame that has more pixels of one colour.
    auto* button = new QPushButton("Continue");
    // The border has 2 x 120 + 2 x 58 = 356 pixels of one colour. The gradient passes through 55
    // steps of grey in 58 rows of 118 pixels, so a single shade covers only a row or two, fewer
    // than the border.
    button->setFixedSize(120, 60);
    button->setStyleSheet("QPushButton { color: #000000; border: 1px solid #26709e; background: "
                          "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c8c8c8); }");
    layout->addWidget(button);
    // The first image does not hold the button, so a second is taken, under a name that does not
    // overwrite the first.
    const QImage withButton = QeltoTest::TakeScreenshot(window, "faint-gradient");
    const std::string gradient = QeltoTest::FaintTexts(window, withButton);
    EXPECT_EQ(gradient.find("Continue"), std::string::npos) << gradient;

    // Only about 50 of the window's 200 or more pixels stay on the screen.
    window.move(screen.right() - 50, screen.top() + 40);
    // A window manager carries out a move some time after the request; measured at once, the
    // window could still be at its old place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().right() > screen.right(); }, 5000));
    EXPECT_NE(QeltoTest::OutsideScreen(window), "");
}

TEST_F(LayoutCheck, FaintImagesAreNamed)
{
    QWidget window;
    // Without a border, the image is all the button draws on the background.
    window.setStyleSheet("QWidget { background: #f5f5f5; } QToolButton { border: none; }");
    auto* layout = new QHBoxLayout(&window);
    // On #f5f5f5 white has a contrast of about 1.1 and dark green about 4.7, so only the first
    // image is faint.
    for (const auto& [tip, colour] : {std::pair{"close", Qt::white}, std::pair{"accept", Qt::darkGreen}}) {
        QPixmap image(16, 16);
        image.fill(colour);
        auto* button = new QToolButton;
        button->setToolTip(tip);
        button->setIcon(image);
        button->setMinimumSize(30, 30);
        layout->addWidget(button);
    }
    window.resize(120, 60);
    window.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(40, 40));
    const QImage shot = QeltoTest::TakeScreenshot(window, "faint-images");
    const std::string faint = QeltoTest::FaintImages(window, shot);
    EXPECT_NE(faint.find("QToolButton \"close\": image on #f5f5f5"), std::string::npos) << faint;
    // The tooltip is the only text that tells the buttons apart, so its absence shows that the
    // green image passed.
    EXPECT_EQ(faint.find("accept"), std::string::npos) << faint;
}

} // namespace

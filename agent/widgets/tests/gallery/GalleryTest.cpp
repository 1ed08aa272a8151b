// Every widget of the library with the application's style sheet, on a real
// display: the screenshot "widgets-gallery.png" lands in the working folder.
#include "agent/widgets/AnimatedLabel.h"
#include "agent/widgets/CheckboxHeaderView.h"
#include "agent/widgets/CustomDialog.h"
#include "agent/widgets/CustomFrame.h"
#include "agent/widgets/CustomScrollArea.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/HoveredTableView.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "agent/widgets/PlaceHolderLineEdit.h"
#include "agent/widgets/ProgressBar.h"
#include "agent/widgets/SizeGrip.h"
#include "agent/widgets/StatusLabel.h"
#include "agent/widgets/TitleBar.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/ImageCheck.h"
#include "testing/qt/Screenshot.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QStandardItemModel>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QString kIcons = ":/Icons/Resources/skins/default/icons/";

TEST(WidgetResources, TheNamedIconsAndFontsAreThereAndEveryIconDraws)
{
    QeltoWidgets::InitResources();
    QStringList named = {"presence/online.svg",
                         "presence/away.svg",
                         "presence/busy.svg",
                         "presence/dnd.svg",
                         "presence/unknown.svg",
                         "other/spinner-success.svg",
                         "other/spinner-failed.svg",
                         "interact-btns/checkbox-ch-tblv.svg",
                         "interact-btns/checkbox-unch-tblv.svg",
                         "interact-btns/remove.svg",
                         "toolbtn/checked-on.svg"};
    for (int frame = 0; frame < 12; ++frame)
        named << QString("other/spinner-%1.svg").arg(frame);
    for (const QString& icon : named)
        EXPECT_TRUE(QFile::exists(kIcons + icon)) << icon.toStdString();

    int icons = 0;
    for (QDirIterator it(kIcons, {"*.svg"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); ++icons) {
        const QString path = it.next();
        EXPECT_TRUE(QSvgRenderer(path).isValid()) << path.toStdString();
        EXPECT_FALSE(QIcon(path).pixmap(24, 24).isNull()) << path.toStdString();
    }
    EXPECT_GE(icons, named.size());

    for (const char* font : {"NotoSans-Regular.ttf", "NotoSans-SemiBold.ttf"})
        EXPECT_GE(QFontDatabase::addApplicationFont(QString(":/Fonts/Resources/skins/default/fonts/") + font), 0)
            << font;
}

// A dialog shown inside the gallery instead of as a window of its own.
template <typename Dialog>
Dialog* Embedded(Dialog* dialog, QWidget& into)
{
    dialog->setParent(&into, Qt::Widget);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    return dialog;
}

QWidget* Captioned(const QString& caption, QWidget* widget)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new QLabel(caption));
    layout->addWidget(widget);
    return box;
}

TEST(WidgetsGallery, EveryWidgetShowsWithTheStyleSheet)
{
    const QString styleSheet = QeltoWidgets::StyleSheet();
    ASSERT_FALSE(styleSheet.isEmpty());
    qApp->setStyleSheet(styleSheet);

    QWidget gallery;
    gallery.setWindowTitle("Widgets");
    gallery.setFixedSize(1100, 720);
    auto* grid = new QGridLayout(&gallery);

    auto* frame = new CCustomFrame;
    frame->setMinimumSize(160, 60);
    new QLabel("Custom frame", frame);
    grid->addWidget(Captioned("CCustomFrame", frame), 0, 0);

    auto* titleBar = new CTitleBar;
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->addWidget(new QLabel("Title bar"));
    grid->addWidget(Captioned("CTitleBar", titleBar), 0, 1);

    auto* gripHost = new QWidget;
    gripHost->setMinimumSize(160, 60);
    auto* gripLayout = new QHBoxLayout(gripHost);
    gripLayout->addStretch();
    gripLayout->addWidget(new CSizeGrip(Qt::AlignRight, gripHost));
    grid->addWidget(Captioned("CSizeGrip", gripHost), 0, 2);

    auto* buttons = new QWidget;
    auto* buttonLayout = new QHBoxLayout(buttons);
    auto* focused = new CPushButtonFocus("Focused");
    buttonLayout->addWidget(focused);
    auto* primary = new CCustomPushButton("Primary");
    primary->setProperty("type", "primary_btn");
    buttonLayout->addWidget(primary);
    auto* tool = new CToolButtonFocus;
    tool->setText("Tool");
    buttonLayout->addWidget(tool);
    grid->addWidget(Captioned("Focus buttons", buttons), 0, 3);

    auto* search = new CPlaceHolderLineEdit;
    search->setSearchButtonVisible(true);
    search->setText("Search text");
    grid->addWidget(Captioned("CPlaceHolderLineEdit", search), 1, 0);

    auto* model = new QStandardItemModel(3, 3, &gallery);
    model->setHorizontalHeaderLabels({"Name", "Number", "Type"});
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            model->setItem(row, column, new QStandardItem(QString("Cell %1.%2").arg(row).arg(column)));
    auto* table = new HoveredTableView;
    auto* header = new CheckboxHeaderView(0);
    header->setChecked(true);
    table->setModel(model);
    table->setHorizontalHeader(header);
    grid->addWidget(Captioned("CheckboxHeaderView", table), 1, 1, 1, 2);

    auto* scroll = new CCustomScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(new QLabel("Scroll area content\nsecond line\nthird line"));
    grid->addWidget(Captioned("CCustomScrollArea", scroll), 1, 3);

    auto* error = Embedded(new CCustomErrorMessageBox(1), gallery);
    error->setText("The server did not answer.");
    grid->addWidget(Captioned("CCustomErrorMessageBox", error), 2, 0);
    auto* network = Embedded(new CCustomNetworkMessageBox(0), gallery);
    network->setText("The network is unreachable.");
    grid->addWidget(Captioned("CCustomNetworkMessageBox", network), 2, 1);
    auto* question = Embedded(new CCustomQuestionMessageBox(2, nullptr, 30), gallery);
    question->setText("Sign out now?");
    grid->addWidget(Captioned("CCustomQuestionMessageBox", question), 2, 2);
    auto* three = Embedded(new CCustomQuestionWithThreeAnswersMessageBox(3), gallery);
    three->setText("Answer the call?");
    grid->addWidget(Captioned("Three answers", three), 2, 3);
    auto* edit = Embedded(new CCustomEditMessageBox(5, nullptr, "Jane Doe"), gallery);
    edit->setText("Name of the contact:");
    grid->addWidget(Captioned("CCustomEditMessageBox", edit), 3, 0);

    auto* feedback = new QWidget;
    auto* feedbackLayout = new QVBoxLayout(feedback);
    feedbackLayout->addWidget(new CAnimatedLabel);
    auto* success = new CAnimatedSpinner;
    success->setMinimumSize(24, 24);
    success->setState(2);
    feedbackLayout->addWidget(success);
    auto* status = new CStatusLabel;
    status->setStatus("Signed in", 2);
    feedbackLayout->addWidget(status);
    auto* failed = new CStatusLabel;
    failed->setStatus("Sign-in failed", 3);
    feedbackLayout->addWidget(failed);
    grid->addWidget(Captioned("Spinners and status", feedback), 3, 1);

    auto* progress = Embedded(new CProgressBar, gallery);
    progress->showProgress("Agent sign in is in progress", true);
    grid->addWidget(Captioned("CProgressBar", progress), 3, 2, 1, 2);
    auto* dialog = Embedded(new CCustomDialog, gallery);
    new QLabel("Custom dialog", dialog);
    grid->addWidget(Captioned("CCustomDialog", dialog), 0, 4);

    focused->setFocus();
    // The screenshot lands in the working folder.
    qputenv("QELTO_SCREENSHOT_DIR", ".");
    const QImage image = QeltoTest::TakeScreenshot(gallery, "widgets-gallery");
    qunsetenv("QELTO_SCREENSHOT_DIR");
    EXPECT_TRUE(QFile::exists("widgets-gallery.png"));
    EXPECT_EQ(QeltoTest::CheckScreenshot(image, gallery.size()), QString());
    EXPECT_EQ(QeltoTest::WidgetsWithoutImage(gallery, QeltoWidgets::StyleSheet()), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(gallery, "Agent sign in is in progress"), nullptr);
    EXPECT_NE(QeltoTest::FindWidgetWithText(gallery, "Yes (30)"), nullptr);
    qApp->setStyleSheet(QString());
}

} // namespace

// The greetings page in the settings dialog on a real display with the
// application's style sheet: the rules' table, one rule in the editor with
// its recordings list open, and the recorder over the page, each in a
// checked screenshot ("config-dialog-greetings*.png") without layout faults.
#include "agent/ui/config/tests/dialog/ConfigDialogTesting.h"
#include "agent/ui/config/tests/greetings/GreetingsTesting.h"

#include "agent/ui/config/RecordListFrame.h"
#include "agent/ui/config/RecordingFrame.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// The three pictures come from one dialog in sequence: the table, then the editor of its row 0,
// then the recorder started from that editor. Each step needs the state the step before left, so
// the order of the blocks matters.
TEST_F(ConfigDialogTest, TheGreetingsPageItsEditorAndTheRecorderInCheckedScreenshots)
{
    QeltoWidgets::InitResources();
    qApp->setStyleSheet(QeltoWidgets::StyleSheet());
    QDir().mkpath(WEQConfigurationModule::DataFolder() + "/db");
    // mkpath() makes missing parents and accepts a folder that is already there. The recordings
    // written below need it, since opening a QFile for writing creates the file but not its
    // directory.
    QDir().mkpath(WEQConfigurationModule::GreetingsFolder());
    ControlLayerDatabase::openDB();
    // Rules left in the table by another test would shift the row numbers used below and change
    // the pictures. The delete comes before loadGreetings(), so the control layer starts without
    // them.
    QSqlQuery(ControlLayerDatabase::getDBConnection()).exec("DELETE FROM Greetings");
    WEQAControlLayer control;
    control.loadGreetings();
    // Each file object closes at the end of its pass, so the content is on disk before the page is
    // built.
    for (const char* name : {"welcome.lbc", "after-hours.lbc"}) {
        QFile file(QDir(WEQConfigurationModule::GreetingsFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("audio");
    }
    control.addGreeting({{"description", "Welcome"},
                         {"kxz", "sales*"},
                         {"autoPlay", 1},
                         {"filePath", "welcome.lbc"},
                         {"duration", 4200}});
    // The second rule names a file the loop above does not make and has the length -1, so the
    // table is also drawn with a rule that has no recording.
    control.addGreeting({{"description", "After hours"},
                         {"kxz", "night"},
                         {"autoPlay", 3},
                         {"filePath", "missing.lbc"},
                         {"duration", -1}});
    auto bridge = std::make_shared<GreetingsTest::ControlLayerGreetings>(control);
    auto audio = std::make_shared<GreetingsTest::FakeGreetingAudio>();
    audio->durations["welcome.lbc"] = 4200;
    // The services are filled here instead of through Open(), which sets neither the greetings nor
    // their audio.
    ConfigDialogServices services;
    services.state = [this] { return state; };
    services.showError = [this](const QString& message, QWidget*) { errors << message; };
    services.greetings = bridge;
    services.greetingAudio = audio;
    dialog = std::make_unique<ConfigDialogWindow>(nullptr, nullptr, services);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::mouseClick(dialog->findChild<QRadioButton*>("m_greetingsPageButton"), Qt::LeftButton);
    // Runs the event loop for a moment so that the page switch is laid out and painted before the
    // picture is taken.
    QTest::qWait(50);

    // Returns the picture so that the caller can look at its pixels. With a return value it can
    // hold only EXPECT_ checks, because the ASSERT_ macros leave a function by a plain return.
    const auto check = [this](const char* name, const QString& text) {
        const QImage shot = QeltoTest::TakeScreenshot(*dialog, name);
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(825, 600), true), "") << name;
        EXPECT_NE(QeltoTest::FindWidgetWithText(*dialog, text), nullptr) << text.toStdString();
        EXPECT_EQ(QeltoTest::LayoutFaults(*dialog, shot), "") << name;
        return shot;
    };
    const QImage page = check("config-dialog-greetings", "Greetings");
    // Delete shows its image before its text, as the other list pages' do.
    QLabel* deleteImage = nullptr;
    for (auto* label :
         dialog->findChild<QWidget*>("ConfigurationDialog_GreetingsTab_DeleteGreetingButton")->findChildren<QLabel*>())
        if (label->property("name") == "TableViewDeleteButtonIcon")
            deleteImage = label;
    ASSERT_NE(deleteImage, nullptr);
    // The label's corner is mapped to the dialog's coordinates, which the picture shares as long
    // as it has one pixel for each widget unit.
    const QImage drawn = page.copy(QRect(deleteImage->mapTo(dialog.get(), QPoint()), deleteImage->size()));
    // A flat area yields a set of one colour, so more than two distinct colours show that an image
    // was really drawn there.
    QSet<QRgb> colours;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            colours.insert(drawn.pixel(x, y));
    EXPECT_GT(colours.size(), 2) << "the Delete button's image is blank";
    auto* table = dialog->findChild<QTableView*>("ConfigurationDialog_GreetingsTab_TableView");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), "Welcome (sales*)");
    // 4200 milliseconds are shown as whole seconds: 4200 / 1000 gives 4, hence "00:04".
    EXPECT_EQ(table->model()->index(0, 5).data().toString(), "00:04");

    // Edit works on the selected row, so the selection has to come before the action, which is
    // triggered directly without the context menu.
    table->selectRow(0);
    dialog->findChild<QAction*>("ActEditGreeting")->trigger();
    auto* files = dialog->findChild<RecordListFrame*>();
    ASSERT_NE(files, nullptr);
    // Opens the list of recordings so that it is part of the editor's picture.
    files->findChild<QToolButton*>("m_pMoreToolButton")->click();
    QTest::qWait(50);
    check("config-dialog-greetings-editor", "\u200EWelcome (sales*) - Editing");

    dialog->findChild<RecordingFrame*>()->findChild<QPushButton*>("m_pRecordButton")->click();
    // The file of this rule holds bytes, so recording over it is asked about first. The recorder
    // appears only after the answer 1.
    ASSERT_EQ(bridge->questions.size(), 1);
    bridge->Answer(1);
    QTest::qWait(50);
    // The recorder covers the page: what lies under it is checked above.
    QWidget* recorder = dialog->findChild<QWidget*>("SoundRecorderDialog");
    ASSERT_NE(recorder, nullptr);
    const QImage shot = QeltoTest::TakeScreenshot(*dialog, "config-dialog-greetings-recorder");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(825, 600), true), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(*recorder, "00:00"), nullptr);
    EXPECT_EQ(QeltoTest::CutTexts(*recorder), "");
    dialog->findChild<QPushButton*>("SoundRecorderDialog_CancelBtn")->click();
}

} // namespace

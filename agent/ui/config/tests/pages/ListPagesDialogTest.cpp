// The settings dialog with both list pages over the real control layer:
// codes and rules edited in the dialog, saved into agent.db and loaded
// again by the controllers; Cancel after edits leaves agent.db as it was,
// byte for byte; duplicates mark their type's entry and stop the save; both
// pages in checked screenshots.
#include "ListPagesTesting.h"

#include "agent/ui/callviews/models/ReasonCodesTableModel.h"
#include "agent/ui/config/ConfigDialogWindow.h"
#include "agent/ui/config/CustomConfigFrame.h"
#include "agent/ui/config/CustomDelegate.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/AppLogFolder.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
ListPagesEnvironment* const g_pages =
    static_cast<ListPagesEnvironment*>(testing::AddGlobalTestEnvironment(new ListPagesEnvironment));

} // namespace

ListPagesEnvironment& Pages()
{
    return *g_pages;
}

namespace {

const QString kCodes = "ConfigurationDialog_ReasonCodesTab";

class ListPagesDialogTest : public ListPagesTest {
protected:
    void Open()
    {
        ConfigDialogServices services;
        services.state = [] { return ConfigDialogServices::State(); };
        services.showError = [this](const QString& message, QWidget*) { errors << message; };
        dialog = std::make_unique<ConfigDialogWindow>(nullptr, nullptr, services);
    }
    void Show(const char* button) { dialog->findChild<QRadioButton*>(button)->click(); }
    QPushButton* Button(const QString& name) { return dialog->findChild<QPushButton*>(name); }
    QTableView* Codes() { return dialog->findChild<QTableView*>(kCodes + "_TableView"); }
    void Edit(QTableView* table, int row, int column, const QVariant& value)
    {
        table->selectRow(row);
        emit qobject_cast<CustomDelegate*>(table->itemDelegate())
            ->updateModelData(table->model()->index(row, column), value);
    }
    // Adds a sign-out code and a rule and edits both.
    void EditBoth()
    {
        Show("m_logoutReasonCodeButton");
        Button(kCodes + "_AddReasonCodeButton")->click();
        Edit(Codes(), 1, 4, QString("Shift over"));
        Show("m_screenPopPageButton");
        Button("m_pScreenPopAddBtn")->click();
        auto* url = dialog->findChild<CustomConfigFrame*>("ConfigurationDialog_SettingsTab_ScreenPopSettings_Url");
        ASSERT_NE(url, nullptr);
        QMetaObject::invokeMethod(url, "textEdited", Q_ARG(QString, "http://127.0.0.1/crm"));
    }

    std::unique_ptr<ConfigDialogWindow> dialog;
};

TEST_F(ListPagesDialogTest, SavedCodesAndRulesAreStoredAndLoadedAgain)
{
    Open();
    EditBoth();
    dialog->accept();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    dialog.reset();
    EXPECT_TRUE(StoredRows("SELECT value, description FROM ReasonCodes WHERE type = 1;").contains("2|Shift over"));
    EXPECT_EQ(StoredRows("SELECT name, url FROM ScreenPops;"), QStringList{"New Rule|http://127.0.0.1/crm"});

    // Loaded again as the controllers load them.
    layers.bridge->ReloadScreenPops();
    ASSERT_EQ(layers.bridge->GetScreenPopListModel()->rowCount(), 1);
    EXPECT_EQ(layers.bridge->GetScreenPopListModel()->records().at(0).value("url").toString(), "http://127.0.0.1/crm");
    layers.control->loadReasonCodes();
    QStringList codes;
    for (const MappedRecord& code : layers.bridge->GetReasonCodes(1))
        codes << code.value("value").toString() + " " + code.value("description").toString();
    EXPECT_TRUE(codes.contains("2 Shift over")) << codes.join(",").toStdString();
}

TEST_F(ListPagesDialogTest, CancelAfterEditsLeavesAgentDbAsItWas)
{
    const QByteArray before = DatabaseBytes();
    ASSERT_FALSE(before.isEmpty());
    Open();
    EditBoth();
    dialog->reject();
    dialog.reset();
    EXPECT_EQ(DatabaseBytes(), before);
    EXPECT_EQ(layers.bridge->GetScreenPopListModel()->rowCount(), 0) << "the model reloaded";
    EXPECT_EQ(layers.bridge->GetReasonCodes(1).size(), 1);
}

TEST_F(ListPagesDialogTest, DuplicateSignOutCodesMarkTheirEntryAndStopTheSave)
{
    Open();
    Show("m_logoutReasonCodeButton");
    Button(kCodes + "_AddReasonCodeButton")->click();
    Edit(Codes(), 1, 3, QString("00"));
    for (const char* button : {"m_auxReasonCodeButton", "m_logoutReasonCodeButton", "m_workCodeRadioButton"})
        EXPECT_EQ(dialog->findChild<QRadioButton*>(button)->property("isValid").toBool(),
                  QString(button) != "m_logoutReasonCodeButton")
            << button;
    Show("m_auxReasonCodeButton");
    int result = -1;
    QObject::connect(dialog.get(), &QDialog::finished, [&result](int code) { result = code; });
    dialog->accept();
    EXPECT_EQ(result, -1) << "the dialog stays open";
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).endsWith("Reason Codes table has duplicate entries.\n")) << errors.at(0).toStdString();
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("m_logoutReasonCodeButton")->isChecked());
}

TEST_F(ListPagesDialogTest, TheScreenPopPageTakesTheStoredDeviceServicesSignIn)
{
    ASSERT_EQ(WEQConfigurationModule::SetSetting(743, 4), 0);
    ScreenPopsFromDeviceServices();
    layers.bridge->AddScreenPop(
        MappedRecord{{"name", "CRM"}, {"url", "http://crm/"}, {"trigger", 2}, {"type", 2}, {"readOnly", false}});
    Open();
    Show("m_screenPopPageButton");
    dialog->findChild<QTableView*>("m_pScreenPopTableView")->selectRow(0);
    EXPECT_FALSE(Button("m_pScreenPopAddBtn")->isEnabled());
    EXPECT_FALSE(Button("m_pScreenPopRemoveBtn")->isEnabled());
    dialog.reset();
    ASSERT_EQ(WEQConfigurationModule::SetSetting(743, 0), 0);
}

TEST_F(ListPagesDialogTest, BothPagesInCheckedScreenshots)
{
    QeltoWidgets::InitResources();
    qApp->setStyleSheet(QeltoWidgets::StyleSheet());
    layers.bridge->AddReasonCode(0);
    layers.bridge->AddReasonCode(0);
    layers.bridge->AddScreenPop(
        MappedRecord{{"name", "CRM"}, {"url", "http://crm/"}, {"trigger", 2}, {"type", 2}, {"readOnly", false}});
    Open();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const struct {
        const char* button;
        const char* shot;
        const char* text;
    } pages[] = {
        {"m_auxReasonCodeButton", "config-dialog-aux-reason-codes", "Auxiliary Reason Codes"},
        {"m_screenPopPageButton", "config-dialog-screen-pops", "Screen Pops"},
    };
    for (const auto& page : pages) {
        QTest::mouseClick(dialog->findChild<QRadioButton*>(page.button), Qt::LeftButton);
        QTest::qWait(50);
        const QImage shot = QeltoTest::TakeScreenshot(*dialog, page.shot);
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(825, 600), true), "") << page.shot;
        EXPECT_NE(QeltoTest::FindWidgetWithText(*dialog, page.text), nullptr) << page.text;
        EXPECT_EQ(QeltoTest::LayoutFaults(*dialog, shot), "") << page.shot;
    }
    // The rule in the editing frame.
    dialog->findChild<QTableView*>("m_pScreenPopTableView")->selectRow(0);
    dialog->findChild<QAction*>("ActEditScreenPop")->trigger();
    QTest::qWait(50);
    const QImage editing = QeltoTest::TakeScreenshot(*dialog, "config-dialog-screen-pop-editing");
    EXPECT_EQ(QeltoTest::CheckScreenshot(editing, QSize(825, 600), true), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(*dialog, "\u200ECRM - Editing"), nullptr);
    EXPECT_EQ(QeltoTest::LayoutFaults(*dialog, editing), "");
}

} // namespace

// The call widgets over the program's own control layer, controllers and
// bridge, on a core of the test's own: the contacts come from the settings
// database, the calls from the catalogue's events on the bus. The call-panel
// widgets are shown together on the display and saved as "call-widgets.png".
#include "agent/bridge/application/ApplicationComponents.h"
#include "agent/bridge/application/tests/AdaptorTesting.h"
#include "agent/widgets/CallControlBox.h"
#include "agent/widgets/CallInfoDisplayController.h"
#include "agent/widgets/DTMFInputBox.h"
#include "agent/widgets/DynamicControlBox.h"
#include "agent/widgets/DynamicEditableComboBox.h"
#include "agent/widgets/StyledComboBoxes.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/Screenshot.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace AdaptorTesting;

const QString kDash = QString::fromUtf8(" \u2014 ");

MappedRecord Contact(const QString& first, const QString& last, const QString& work, bool workDial,
                     const QString& mobile, bool mobileDial)
{
    return {{"firstName", first}, {"lastName", last},     {"PRVId", ""},
            {"work", work},       {"mobile", mobile},     {"speedDial_w", workDial},
            {"speedDial_m", mobileDial}, {"favorite_w", false}, {"favorite_m", false}};
}

QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

class CallWidgetsControlTest : public AdaptorTest {
protected:
    void SetUp() override
    {
        AdaptorTest::SetUp();
        app = std::make_unique<ApplicationComponents>(hub, CWEQAdaptor::Instance());
        WEQAControlLayer::SetComponents(app.get());
        MakeCore(true);
        control = std::make_unique<WEQAControlLayer>();
        ASSERT_EQ(control->init(hub), 0);
        // Written to the settings database, then read back from it.
        for (MappedRecord contact : {Contact("Ann", "Lee", "2001", true, "07700 900001", true),
                                     Contact("", "Reception", "2000", true, "", true),
                                     Contact("Bob", "", "2002", false, "07700 900002", false)})
            control->addContactListItem(contact, 0);
        control->loadContactList();
        ASSERT_TRUE(CWEQAdaptor::Instance()->Initialize(control.get(), hub));
        layer = control.release();
    }
    void TearDown() override
    {
        AdaptorTest::TearDown();
        app.reset();
    }

    std::unique_ptr<ApplicationComponents> app;
};

TEST_F(CallWidgetsControlTest, TheTargetListHoldsTheSpeedDialContacts)
{
    CDynamicControlBox box;
    QComboBox* combo = box.comboBox()->comboBox();
    combo->showPopup();
    EXPECT_EQ(Items(*combo), QStringList({"Ann Lee" + kDash + "2001", "Ann Lee" + kDash + "07700 900001",
                                          "Reception" + kDash + "2000"}));
    combo->hidePopup();
    combo->setCurrentIndex(1);
    EXPECT_EQ(box.currentValue(), "07700 900001");
    EXPECT_EQ(box.currentLineId(), -1);
    combo->setEditText("2003");
    EXPECT_EQ(box.currentValue(), "2003");
    EXPECT_EQ(box.currentLineId(), -1);
}

// The call panel's widgets together, with the target list open.
TEST_F(CallWidgetsControlTest, TheCallWidgetsOnTheDisplay)
{
    QeltoWidgets::InitResources();
    qApp->setStyleSheet(QeltoWidgets::StyleSheet());
    QWidget panel;
    panel.setObjectName("CallPanel");
    auto* layout = new QVBoxLayout(&panel);
    auto* info = new QLabel("<html><head/><body><p style=\"color:#333333;\">additional info</p>"
                            "<p style=\"color:#333333;\">+1-555-013-7700</p>"
                            "<p style=\"color:#333333;\"><b>John Doe</b></p></body></html>",
                            &panel);
    CCallInfoDisplayController display(info);
    SessionDetails caller(1, 0);
    caller.displayName = "Ann Lee";
    caller.remoteAddress = "2001@127.0.0.2";
    caller.kxzName = "Support";
    display.showAll(true);
    display.update(caller, kCallStateActive);
    auto* dtmf = new CDTMFInputBox(&panel);
    dtmf->setPlaceholderText("DTMF Tones");
    dtmf->setLeftButtonName("CancelDTMF");
    auto* workCode = new CCallControlBox(&panel);
    workCode->setPlaceholderText("Call Work Codes");
    workCode->setLeftButtonName("CancelCWC");
    workCode->setRightButtonName("CompleteWorkCode");
    auto* transfer = new CDynamicControlBox(&panel);
    transfer->setPlaceholderText("Transfer to");
    transfer->setLeftButtonName("CancelTransfer");
    transfer->setRightButtonName("Transfer", true);
    for (QWidget* widget : std::initializer_list<QWidget*>{info, dtmf, workCode, transfer})
        layout->addWidget(widget);
    panel.resize(320, 340);

    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QComboBox* combo = transfer->comboBox()->comboBox();
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    const QImage image = QeltoTest::TakeScreenshotWithPopup(panel, *popup, "call-widgets");
    EXPECT_EQ(QeltoTest::CheckScreenshot(image, panel.size(), true), QString());
    EXPECT_EQ(QeltoTest::FindWidgetWithText(panel, "Ann Lee"), info);
    combo->hidePopup();
    qApp->setStyleSheet(QString());
}

} // namespace

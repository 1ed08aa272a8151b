// Every item frame kind of the configuration dialog, in groups as the dialog
// shows them, with the application's style sheet on a real display: checked
// screenshots ("config-frames-simple.png", "config-frames-composed.png")
// without layout faults, invalid values and a disabled item among them.
#include "agent/ui/config/AudioDeviceFrame.h"
#include "agent/ui/config/CertificatesFrame.h"
#include "agent/ui/config/CheckBoxFrame.h"
#include "agent/ui/config/ComboBoxFrame.h"
#include "agent/ui/config/EULAFrame.h"
#include "agent/ui/config/ExclusionListFrame.h"
#include "agent/ui/config/GroupButton.h"
#include "agent/ui/config/HeaderFrame.h"
#include "agent/ui/config/KeyStrokesFrame.h"
#include "agent/ui/config/PathFrames.h"
#include "agent/ui/config/RadioButtonsFrame.h"
#include "agent/ui/config/SIPServerAddressFrame.h"
#include "agent/ui/config/SettingsGroupFrame.h"
#include "agent/ui/config/StartupMessageFrame.h"
#include "agent/ui/config/TextEditFrame.h"
#include "agent/ui/config/validationrules.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The frame kind cannot be deduced from the argument, so each call names it and gets that type
// back, ready for its own setters without a cast. The new frame has no parent; the caller passes
// it on to Group(). The alternative text is emptied here, so a caller that wants one sets it
// afterwards.
template <class Frame>
Frame* Item(const QString& label)
{
    auto* frame = new Frame;
    frame->setLabelText(label);
    frame->setAltText("");
    return frame;
}

// The list holds base class pointers, so frames of different kinds can share a group, in the order
// given. The group is returned without a parent and gets one when it is added to a column.
SettingsGroupFrame* Group(const QString& title, const QList<CustomConfigFrame*>& items)
{
    auto* header = new HeaderFrame;
    header->setHeaderText(title);
    return new SettingsGroupFrame(header, items);
}

// A window of the given columns of groups, at the top left of the screen.
class Gallery : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString styleSheet = QeltoWidgets::StyleSheet();
        // A fatal failure in SetUp() makes the test framework skip the test's body, so no picture
        // is taken in the default look.
        ASSERT_FALSE(styleSheet.isEmpty());
        qApp->setStyleSheet(styleSheet);
        // Style sheet rules can select widgets by object name; with this name, rules written for
        // the settings dialog apply to the gallery as well.
        window.setObjectName("ConfigurationDialog");
        window.setWindowTitle("Settings item frames");
        columns = new QHBoxLayout(&window);
    }

    // The column joins the window's layout before anything is put into it, so a widget added to it
    // becomes a child of the window at once and is destroyed with it. Columns stand from left to
    // right in the order of these calls.
    QVBoxLayout* Column()
    {
        auto* column = new QVBoxLayout;
        column->setSpacing(8);
        columns->addLayout(column);
        return column;
    }

    // To be called when the frames are all in place: the window is first fitted to its content,
    // then moved to 20 pixels inside the area that panels leave free, so that it is not covered at
    // the screen's edge.
    void CheckShot(const QString& name)
    {
        window.adjustSize();
        window.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(20, 20));
        const QImage shot = QeltoTest::TakeScreenshot(window, name);
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(1000, 500), true), "");
        EXPECT_EQ(QeltoTest::LayoutFaults(window, shot), "");
    }

    // Held by value and new for each test, so the layouts and frames of one test are gone before
    // the next one starts.
    QWidget window;
    // Owned by the window, whose layout it is; set in SetUp().
    QHBoxLayout* columns;
};

TEST_F(Gallery, TheSimpleFrames)
{
    auto* check = Item<CheckBoxFrame>("Always on top");
    check->setValue(1);
    auto* locked = Item<CheckBoxFrame>("Start with the system");
    // The picture's disabled item, switched off through the frame's own flags.
    locked->setDisabledFlags(LockedByAdministrator);
    auto* combo = Item<ComboBoxFrame>("Log level");
    for (const char* level : {"Error", "Warning", "Information", "Debug"})
        combo->addItem(level);
    // Set after the loop, when the entries to choose from exist.
    combo->setValue(2);
    auto* port = Item<TextEditFrame>("Remote log port");
    port->setValidator(ValidationRules::MakeIntValidator(0, 65535, port));
    // The message repeats the validator's bounds 0 and 65535; change both together, or the text
    // will name another range than the one that is checked.
    port->setValidationMessage(ValidationRules::ValidationRulesHeader() + ValidationRules::RangeRule(0, 65535));
    // 70000 is above the upper bound 65535, so this is the unacceptable value of the picture. The
    // state is then updated explicitly, without any typing in the field.
    port->setValue("70000");
    port->updateValidationState();
    auto* server = Item<TextEditFrame>("Remote log server");
    server->setValue("logs.example.com");
    auto* keys = Item<KeyStrokesFrame>("Answer call");
    // NativeText follows the platform, so the shown text can differ between systems, such as
    // "Ctrl+Shift+A" on Linux and symbols on macOS.
    keys->setValue(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A).toString(QKeySequence::NativeText));
    auto* radios = Item<RadioButtonsFrame>("Call button");
    // Texts and values are paired by position: "Dial pad" has 0 and "Contacts" has 1, so the value
    // 1 below picks "Contacts".
    radios->setButtons({"Dial pad", "Contacts"}, {0, 1});
    radios->setValue(1);

    auto* left = Column();
    left->addWidget(Group("Preferences", {check, locked, combo, radios}));
    left->addWidget(Group("Remote Logging", {server, port, keys}));
    // The stretch takes the spare height when the other column is taller; without it the groups
    // would be pulled apart to fill the column.
    left->addStretch();

    auto* message = new StartupMessageFrame;
    message->setValue("Calls are recorded for training.");
    auto* directory = Item<DirectoryPathFrame>("Log directory");
    directory->setButtonText("Browse");
    directory->setValue("/var/log/qelto-agent");
    // No value is given, so the picture has an empty path field beside the filled directory above.
    auto* file = Item<FilePathFrame>("Identity certificate");
    file->setButtonText("Browse");
    file->setFileFilter("*.p12");
    auto* exclusions = Item<ExclusionListFrame>("Hosts without proxy");
    // Replaces the empty text that Item() has set.
    exclusions->setAltText("One host a line");
    exclusions->setValue("intranet.example.com");
    auto* right = Column();
    right->addWidget(Group("Support", {message, directory, file, new EULAFrame, exclusions}));
    right->addStretch();

    CheckShot("config-frames-simple");
}

TEST_F(Gallery, TheComposedFramesAndTheNavigation)
{
    auto* navigation = new QVBoxLayout;
    for (const char* title : {"All Settings", "Reason Codes"}) {
        auto* entry = new GroupButton;
        entry->setText(title);
        for (const char* page : {"Server", "Preferences", "Audio"})
            entry->addButton(new QRadioButton(page));
        navigation->addWidget(entry);
    }
    navigation->addStretch();
    // The navigation was filled while its layout belonged to no window. Adding the layout here
    // makes its entries children of the window, and only then can the search below find them.
    columns->addLayout(navigation);
    // Children are listed in the order they were added, so this is "All Settings".
    auto* open = window.findChildren<GroupButton*>().value(0);

    auto* primary = Item<SIPServerAddressFrame>("Primary SIP Proxy Address");
    primary->setTransportList({"TLS", "TCP", "UDP"});
    primary->setAddressValidator(ValidationRules::MakePatternValidator(ValidationRules::IpOrHostPattern, primary));
    primary->setPortValidator(ValidationRules::MakeIntValidator(0, 65535, primary));
    // The parts are address, port and transport, in this order. 5061 lies within 0 to 65535 and
    // "TLS" is one of the listed transports. The secondary server below is given an empty address
    // instead.
    primary->setValue(QStringList{"sip.example.com", "5061", "TLS"});
    primary->updateValidationState();
    auto* secondary = Item<SIPServerAddressFrame>("Secondary SIP Proxy Address");
    secondary->setTransportList({"TLS", "TCP", "UDP"});
    secondary->setAddressValidator(ValidationRules::MakePatternValidator(ValidationRules::IpOrHostPattern, secondary));
    secondary->setPortValidator(ValidationRules::MakeIntValidator(0, 65535, secondary));
    secondary->setValue(QStringList{"", "5060", "UDP"});
    secondary->updateValidationState();
    auto* certificates = Item<CertificatesFrame>("Certificates");
    // A local that does not pass to the frame; it has to live until the picture is taken. The
    // model itself takes ownership of the items appended to it.
    QStandardItemModel model;
    for (const char* name : {"company-ca.pem", "sip-server.pem"})
        model.appendRow(new QStandardItem(name));
    certificates->setCertificatesModel(&model);
    auto* servers = Column();
    servers->addWidget(Group("Local Server Settings", {primary, secondary}));
    servers->addWidget(Group("Third-Party Certification", {certificates}));
    servers->addStretch();

    auto* microphone = new AudioDeviceFrame;
    microphone->setDeviceList({"Headset microphone", "Built-in microphone"});
    microphone->setVolume(7);
    microphone->setGainLevel(4);
    auto* speaker = new AudioDeviceFrame;
    speaker->setDeviceList({"Headset"});
    speaker->setVolume(10);
    // The microphone keeps its gain meter and offers two devices; the speaker hides the meter and
    // offers one, so both forms of the frame are in the picture.
    speaker->setGainMeterVisible(false);
    auto* audio = Column();
    audio->addWidget(Group("Audio Input", {microphone}));
    audio->addWidget(Group("Audio Output", {speaker}));
    audio->addStretch();

    // Shown before the clicks, so that the layouts have given the widgets their places.
    window.show();
    // The point is in the header button's own coordinates, near its top left corner; without it
    // the click would go to the centre.
    QTest::mouseClick(open->headerButton(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    primary->findChild<QToolButton*>("m_pMoreToolButton")->click();
    // Stops before the picture if the click did not open the entry, as a closed navigation would
    // be the wrong thing to check.
    ASSERT_TRUE(open->isExpanded());
    CheckShot("config-frames-composed");
}

} // namespace

// The navigation tree's group button, the SIP server frame, the audio device
// frame and the certificate list frame.
#include "agent/ui/config/AudioDeviceFrame.h"
#include "agent/ui/config/CertificatesFrame.h"
#include "agent/ui/config/GroupButton.h"
#include "agent/ui/config/SIPServerAddressFrame.h"
#include "agent/ui/config/validationrules.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

TEST(GroupButtonTest, TheHeaderKeysAndPressesOpenAndCloseTheEntry)
{
    QWidget window;
    GroupButton entry(&window);
    entry.setText("All Settings");
    for (const char* page : {"Server", "Preferences", "Audio"})
        entry.addButton(new QRadioButton(page));
    entry.addButton(new QRadioButton("Advanced")); // the filter stays one
    QFrame* buttons = entry.findChild<QFrame*>("ButtonsFrame");
    QRadioButton* header = entry.headerButton();
    window.show();
    QApplication::setActiveWindow(&window);
    entry.setFocus();
    EXPECT_EQ(QApplication::focusWidget(), header);
    EXPECT_TRUE(buttons->isHidden());
    EXPECT_EQ(header->property("isExpanded").toBool(), false);
    QStringList order;
    for (QAbstractButton* button : buttons->findChildren<QAbstractButton*>())
        order << button->text();
    EXPECT_EQ(order, QStringList({"Server", "Preferences", "Audio", "Advanced"}));

    const struct {
        Qt::Key key;
        bool expanded;
    } keys[] = {{Qt::Key_Right, true}, {Qt::Key_Right, true}, {Qt::Key_Left, false}, {Qt::Key_Left, false},
                {Qt::Key_Space, true}, {Qt::Key_Up, true},    {Qt::Key_Down, true},  {Qt::Key_Space, false}};
    for (const auto& step : keys) {
        QTest::keyClick(header, step.key);
        EXPECT_EQ(entry.isExpanded(), step.expanded) << QKeySequence(step.key).toString().toStdString();
        EXPECT_EQ(buttons->isVisible(), step.expanded);
        EXPECT_EQ(header->property("isExpanded").toBool(), step.expanded);
    }
    header->setChecked(false);
    const QPoint onText(8, header->height() / 2);
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_TRUE(entry.isExpanded());
    EXPECT_TRUE(header->isChecked()); // the press went on to the button
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_FALSE(entry.isExpanded());
}

// A primary server frame built as the server group builds it.
class SipServerFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new SIPServerAddressFrame(&page);
        frame->setLabelText("Primary SIP Proxy Address");
        frame->setAltText("");
        frame->setAddress("");
        frame->setPort("");
        frame->setTransportList(QString("TLS;TCP;UDP").split(';'));
        frame->setAddressValidator(ValidationRules::MakePatternValidator(ValidationRules::IpOrHostPattern, frame));
        frame->setAddressValidationMessage("address rules");
        frame->setPortValidator(ValidationRules::MakeIntValidator(0, 65535, frame));
        frame->setPortValidationMessage("port rules");
        frame->setServerValidationMessage("Please make sure that Server Address and Server Port are valid");
        page.show();
    }

    template <class T>
    T* Find(const char* name)
    {
        return frame->findChild<T*>(name);
    }
    QString Port() { return Find<QLineEdit>("m_pPortLineEdit")->text(); }
    QString Summary() { return Find<QLabel>("m_pResultLabel")->text(); }
    void Type(const char* edit, const QString& text)
    {
        auto* line = Find<QLineEdit>(edit);
        line->setFocus();
        line->selectAll();
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Backspace);
        else
            QTest::keyClicks(line, text);
    }

    QWidget page;
    SIPServerAddressFrame* frame;
};

TEST_F(SipServerFrame, TheTransportGivesItsDefaultPortInPlaceOfATypedOne)
{
    EXPECT_EQ(Port(), "5061");
    EXPECT_EQ(frame->getValue().toStringList(), QStringList({"", "5061", "TLS"}));
    frame->setValue(QStringList{"10.0.0.5", "5070", "TCP"});
    EXPECT_EQ(Port(), "5070");
    EXPECT_EQ(Summary(), "10.0.0.5:5070  TCP");
    // A typed port gives way to the chosen transport's default.
    Type("m_pPortLineEdit", "5090");
    auto* transport = Find<QComboBox>("m_pTransportComboBox");
    transport->setCurrentText("UDP");
    EXPECT_EQ(Port(), "5060");
    transport->setCurrentText("TLS");
    EXPECT_EQ(Port(), "5061");
    EXPECT_EQ(Summary(), "10.0.0.5:5061  TLS");

    frame->setValue(QStringList{"a.example", "", "TCP"});
    EXPECT_EQ(Port(), "5060");
    frame->setValue(QStringList{"a.example", "5080", "tls"}); // no such item: TCP stays
    EXPECT_EQ(transport->currentText(), "TCP");
    EXPECT_EQ(Port(), "5080");
    frame->setValue(QStringList{"b.example"}); // short lists read as empty parts
    EXPECT_EQ(frame->getValue().toStringList(), QStringList({"b.example", "5060", "TCP"}));
}

TEST_F(SipServerFrame, TheMarksFollowTheFieldsAndTheValiditySignalsOncePerChange)
{
    QSignalSpy validity(frame, &CustomConfigFrame::validationStateChanged);
    frame->setValue(QStringList{"10.0.0.5", "5061", "TLS"});
    frame->updateValidationState();
    EXPECT_TRUE(frame->isValid());
    EXPECT_EQ(validity.count(), 0);

    Type("m_pAddressLineEdit", "");
    EXPECT_FALSE(frame->isValid());
    EXPECT_EQ(Summary(), "");
    EXPECT_FALSE(Find<QLabel>("m_pAddrValidationLabel")->property("isValid").toBool());
    EXPECT_EQ(Find<QLabel>("m_pAddrValidationLabel")->toolTip(), "address rules");
    EXPECT_FALSE(Find<QLabel>("m_pResultLabel")->property("isResultValid").toBool());
    EXPECT_EQ(Find<QLabel>("m_pValidationLabel")->toolTip(),
              "Please make sure that Server Address and Server Port are valid");
    Type("m_pPortLineEdit", "7000");
    Type("m_pPortLineEdit", "");
    EXPECT_EQ(Find<QLabel>("m_pPortValidationLabel")->toolTip(), "port rules");
    Type("m_pAddressLineEdit", "host.example");
    Type("m_pPortLineEdit", "5062");
    EXPECT_TRUE(frame->isValid());
    EXPECT_EQ(Summary(), "host.example:5062  TLS");
    ASSERT_EQ(validity.count(), 2);
    EXPECT_FALSE(validity[0][0].toBool());
    EXPECT_TRUE(validity[1][0].toBool());

    // Beyond the range: marked; a disabled frame is valid whatever it holds.
    Type("m_pPortLineEdit", "70000");
    EXPECT_FALSE(frame->isValid());
    EXPECT_EQ(Find<QLabel>("m_pPortValidationLabel")->toolTip(), "port rules");
    frame->setValue(QStringList{"", "5061", "TLS"});
    frame->setDisabledFlags(NotInH323Signaling); // not in its mask yet
    EXPECT_FALSE(frame->isValid());
    frame->setDisableMask(NotInH323Signaling);
    frame->setDisabledFlags(NotInH323Signaling);
    EXPECT_TRUE(frame->isValid());
    frame->setDisabledFlags(0);
    EXPECT_FALSE(frame->isValid());
}

TEST_F(SipServerFrame, AnEmptySecondaryAddressIsValidWithoutSummary)
{
    frame->setAddressValidator(ValidationRules::MakePatternValidator(ValidationRules::OptionalIpOrHostPattern, frame));
    frame->setValue(QStringList{"", "5060", "UDP"});
    frame->updateValidationState();
    EXPECT_TRUE(frame->isValid());
    EXPECT_EQ(Summary(), "");
}

TEST_F(SipServerFrame, TheSummaryOpensAndClosesTheDetailsLikeTheArrow)
{
    auto* details = Find<QFrame>("m_pMoreFrame");
    auto* more = Find<QToolButton>("m_pMoreToolButton");
    EXPECT_TRUE(details->isHidden());
    QTest::mouseClick(Find<QLabel>("m_pResultLabel"), Qt::LeftButton);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(more->arrowType(), Qt::UpArrow);
    more->click();
    EXPECT_TRUE(details->isHidden());
    EXPECT_EQ(more->arrowType(), Qt::DownArrow);
    EXPECT_TRUE(frame->matchesSearch("sip proxy"));
}

QWheelEvent WheelDown()
{
    return QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
}

struct SScrollingPage : QWidget {
    int wheels = 0;
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
};

TEST(AudioDeviceFrameTest, TheSliderSignalsTheUsersVolumeOnly)
{
    SScrollingPage page;
    AudioDeviceFrame frame(&page);
    auto* slider = frame.findChild<QSlider*>("m_pVolumeSlider");
    auto* value = frame.findChild<QLabel*>("m_pVolumeValueLabel");
    QSignalSpy volume(&frame, &AudioDeviceFrame::sliderValueChanged);
    slider->setValue(7);
    EXPECT_EQ(value->text(), "70");
    ASSERT_EQ(volume.count(), 1);
    EXPECT_EQ(volume[0][0].toInt(), 7);
    frame.setVolume(3);
    EXPECT_EQ(value->text(), "30");
    EXPECT_EQ(frame.volume(), 3);
    EXPECT_EQ(volume.count(), 1);

    // The wheel over an unfocused slider or device box scrolls the page.
    frame.setDeviceList({"Speakers", "Headset"});
    QSignalSpy device(&frame, &AudioDeviceFrame::comboBoxIndexChanged);
    QWheelEvent wheel = WheelDown();
    QApplication::sendEvent(slider, &wheel);
    QApplication::sendEvent(frame.findChild<QComboBox*>("m_pComboBox"), &wheel);
    EXPECT_EQ(page.wheels, 2);
    EXPECT_EQ(frame.volume(), 3);
    EXPECT_EQ(frame.currentDevice(), "Speakers");

    frame.setCurrentDeviceIndex(frame.findDevice("Headset"));
    ASSERT_EQ(device.count(), 1);
    EXPECT_EQ(device[0][0].toString(), "Headset");
    EXPECT_FALSE(frame.blockDeviceSignals(true));
    frame.setDeviceList({"Null"});
    EXPECT_TRUE(frame.blockDeviceSignals(false));
    EXPECT_EQ(device.count(), 1);
    EXPECT_EQ(frame.findDevice("headset"), -1);

    QSignalSpy test(&frame, &AudioDeviceFrame::testButtonClicked);
    frame.setTestButtonText("Stop Test");
    frame.findChild<QPushButton*>("m_pTestPushButton")->click();
    EXPECT_EQ(test.count(), 1);
    frame.setGainMeterVisible(false);
    EXPECT_TRUE(frame.findChild<QProgressBar*>("m_pGainProgressBar")->isHidden());
    EXPECT_TRUE(frame.matchesSearch("VOLUME"));
    EXPECT_FALSE(frame.matchesSearch("test"));
}

TEST(CertificatesFrameTest, RemoveIsEnabledWhileACertificateIsSelected)
{
    QWidget page;
    CertificatesFrame frame(&page);
    QStandardItemModel model;
    for (const char* name : {"ca.pem", "server.pem"})
        model.appendRow(new QStandardItem(name));
    frame.setCertificatesModel(&model);
    page.show();
    auto* view = frame.findChild<QListView*>("m_pCertListView");
    auto* remove = frame.findChild<QToolButton*>("m_pDeleteToolButton");
    EXPECT_FALSE(remove->isEnabled());
    const QRect first = view->visualRect(model.index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    EXPECT_TRUE(remove->isEnabled());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    EXPECT_FALSE(remove->isEnabled());

    QSignalSpy added(&frame, &CertificatesFrame::addCertButtonClicked);
    QSignalSpy removed(&frame, &CertificatesFrame::deleteCertButtonClicked);
    frame.findChild<QToolButton*>("m_pAddToolButton")->click();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    remove->click();
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(frame.certificatesSelectionModel()->selectedRows().size(), 1);

    // A new model: the selection of the old one is no longer followed.
    QStandardItemModel other;
    other.appendRow(new QStandardItem("other.pem"));
    frame.setCertificatesModel(&other);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(other.index(0, 0)).center());
    EXPECT_TRUE(remove->isEnabled());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(other.index(0, 0)).center());
    EXPECT_FALSE(remove->isEnabled());
}

} // namespace

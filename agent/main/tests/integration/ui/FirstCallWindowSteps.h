#pragma once
// The steps the in-process tests of the program take on its real windows
// with QTest: waiting (bounded) on the event loop, finding and clicking
// widgets once they are shown, reading a call panel, entering digits on
// the dial pad, and photographing a window as a person would look at it.
#include "agent/main/tests/integration/ui/FirstCallProgram.h"

#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/ui/config/AudioDeviceFrame.h"
#include "agent/ui/managers/UIManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "testing/BusCapture.h"
#include "testing/SignalingAvailable.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/ProcessWindows.h"
#include "testing/qt/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace FirstCallTest {

// The window as the display shows it, saved under the name and checked as
// a person would look at it: at least `least` large, whole, its texts uncut
// and readable, inside the screen.
inline void Photograph(QWidget& window, const char* name, const QSize& least = QSize(300, 150))
{
    const QImage shot = QeltoTest::TakeScreenshot(window, name);
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, least, true), QString()) << name;
    EXPECT_EQ(QeltoTest::LayoutFaults(window, shot), "") << name;
}

inline bool Until(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kPeerMs);
}

// Waits until the panel's running timer ("mm:ss") ticked `seconds` times
// after its next change (a hold or resume may first change which timer it
// shows).
inline bool PanelSecondsPass(const CallPanel& panel, int seconds)
{
    const auto* label = panel.findChild<QLabel*>("m_pTimerLabel");
    if (label == nullptr)
        return false;
    QString last = label->text();
    int changes = 0;
    return Until([&] {
        if (label->text() != last) {
            last = label->text();
            ++changes;
        }
        return changes > seconds;
    });
}

// The offers baresip got so far (its first call's INVITE and re-INVITEs).
inline size_t RemoteOffers(FirstCallAgent& agent)
{
    size_t count = 0;
    while (agent.Control().AwaitEvent("CALL_REMOTE_SDP", count + 1, 0) > 0)
        ++count;
    return count;
}

template <class T>
T* Find()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = qobject_cast<T*>(widget))
            return found;
    return nullptr;
}

// The widget and its parents, each shown (+) or not (-), for a failure.
inline std::string Chain(QWidget* widget)
{
    std::string chain;
    for (QWidget* w = widget; w; w = w->parentWidget())
        chain += w->objectName().toStdString() + (w->isVisible() ? "+ " : "- ");
    return chain;
}

// A click once the widget is shown and enabled.
inline void Click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(Until([&] { return widget->isVisible() && widget->isEnabled(); }))
        << Chain(widget) << (widget->isEnabled() ? "enabled" : "disabled");
    QTest::mouseClick(widget, Qt::LeftButton);
}

inline QString StatusText(const CallPanel& panel)
{
    const auto* label = panel.findChild<QLabel*>("m_pCallStatusLabel");
    return label ? label->text() : QString();
}

// The first panel whose status shows the text, once one does; null when
// none does in time.
inline CallPanel* PanelShowing(CallPanelContainer& container, const QString& status)
{
    CallPanel* found = nullptr;
    Until([&] {
        for (CallPanel* candidate : container.panels())
            if (!found && StatusText(*candidate) == status)
                found = candidate;
        return found != nullptr;
    });
    return found;
}

// Opens the panel's entry box with its button, types the number into it
// and clicks the box's button of that name.
inline void EnterInPanelBox(CallPanel& panel, const char* openButton, const char* box, const char* number,
                            const char* confirmName)
{
    ASSERT_NO_FATAL_FAILURE(Click(panel.findChild<QToolButton*>(openButton)));
    QWidget* entry = panel.findChild<QWidget*>(box);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(Until([&] { return entry->isVisible(); }));
    QLineEdit* edit = entry->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, number);
    QToolButton* confirm = nullptr;
    for (QToolButton* button : entry->findChildren<QToolButton*>())
        if (button->property("name").toString() == confirmName)
            confirm = button;
    Click(confirm);
}

// A blind transfer of the panel's call to a number nobody has: the window
// says "Transfer failed" and the call goes on.
inline void TransferFailsAndTheCallGoesOn(QWidget& window, CallPanel& panel, const char* number,
                                          const std::function<std::string()>& logs)
{
    ASSERT_NO_FATAL_FAILURE(EnterInPanelBox(panel, "CallPanel_TransferBtn", "m_pTransferControlBox", number, "Transfer"));
    ASSERT_TRUE(Until([&] {
        const QWidget* notice = QeltoTest::FindWidgetWithText(window, "Transfer failed");
        return notice && notice->isVisible();
    })) << logs();
    ASSERT_TRUE(Until([&] { return StatusText(panel) == "Active Call"; })) << logs();
}

// Opens the additional tools (the dock and the view buttons) unless they
// are open, and the dial pad, puts the focus into the idle panel's number
// box and clicks the digits on the pad; the dial pad.
inline DialPad* EnterOnDialPad(QWidget& window, CallPanelContainer& container, const std::string& digits)
{
    auto* tools = window.findChild<QToolButton*>("m_pChkHideDock");
    if (!tools || !tools->isChecked())
        Click(tools);
    Click(window.findChild<QToolButton*>("MainWindow_BtnDialPad"));
    auto* dialPad = Find<DialPad>();
    CallPanel* idle = container.getFreeCallPanel();
    QWidget* numberBox = idle ? idle->findChild<QWidget*>("m_pInputNumberBox") : nullptr;
    if (!dialPad || !numberBox) {
        ADD_FAILURE() << "no dial pad or no idle panel with a number box";
        return nullptr;
    }
    // The idle panel's number box takes the dial pad's keys once it has
    // the focus.
    QLineEdit* numberEdit = numberBox->findChild<QLineEdit*>();
    Click(numberEdit ? numberEdit : numberBox);
    for (char digit : digits)
        Click(dialPad->findChild<QToolButton*>(QString("m_pBtn%1").arg(digit)));
    return dialPad;
}

// On the settings dialog's Audio page (All Settings, then Audio), the
// microphone chosen; the dialog stays open.
inline void ChooseMicrophone(QWidget& dialog, const char* device)
{
    ASSERT_NO_FATAL_FAILURE(Click(dialog.findChild<QRadioButton*>("AllSettingsGroupButtonWidget_HeaderButton")));
    ASSERT_NO_FATAL_FAILURE(Click(dialog.findChild<QRadioButton*>("m_AudioRadioButton")));
    auto* input = dialog.findChild<AudioDeviceFrame*>("ConfigurationDialog_SettingsTab_AudioInput_AudioInput");
    ASSERT_NE(input, nullptr);
    auto* devices = input->findChild<QComboBox*>("m_pComboBox");
    ASSERT_NE(devices, nullptr);
    ASSERT_GE(devices->findText(device), 0);
    devices->setCurrentIndex(devices->findText(device));
}

// Once the station signed in at the start and (with `awaitSignaling`, a
// SIP station's) its signaling is available again after that sign-in, the
// main window in front, where the user clicks into it; null (with the
// failure added) when it does not get there.
inline CWEQMainWindow* AwaitSignedInWindow(UIManager& manager, const FirstCallHome& home, TestBus::BusCapture& bus,
                                           bool awaitSignaling = true)
{
    if (!Until([&] { return ClientLogs(home).find("Extension Log-in success") != std::string::npos; })) {
        ADD_FAILURE() << "no sign-in: " << ClientLogs(home);
        return nullptr;
    }
    if (awaitSignaling && !Until([&] { return TestBus::SignalingAvailable(bus, 1); })) {
        ADD_FAILURE() << TestBus::SignalingReports(bus) << ClientLogs(home);
        return nullptr;
    }
    CWEQMainWindow* window = manager.mainWindow();
    if (!QTest::qWaitForWindowExposed(window) || !QeltoTest::ActivateWindow(QString::number(window->winId())) ||
        !QTest::qWaitForWindowActive(window)) {
        ADD_FAILURE() << "the main window did not come to the front";
        return nullptr;
    }
    return window;
}

} // namespace FirstCallTest

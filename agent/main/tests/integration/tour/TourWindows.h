#pragma once
// The tour's steps on the program's windows: the main window's buttons and
// menu entries found by their names, a window or view opened by one of
// them (also one that runs an event loop of its own while it is open)
// photographed and checked as a person would look at it and closed again,
// the answer to a question box, and the program's own event loop running
// the tour until the tour quits it.
#include "agent/main/tests/integration/ui/FirstCallWindowSteps.h"

#include "agent/ui/managers/UIManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/widgets/CustomMessageBox.h"
#include "testing/qt/Screenshot.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TourSteps {

// One window or view of the program as the tour opens it.
struct STourWindow {
    const char* shot;   // the screenshot's name
    const char* opener; // the main window's button or menu entry, by the end of its object name
    const char* type;   // the class of the window or view it opens
    const char* text;   // a text it shows
};

// The main window's button or menu entry whose object name ends with
// `name`; null when it has none.
inline QObject* TourControl(CWEQMainWindow& window, const QString& name)
{
    for (QToolButton* button : window.findChildren<QToolButton*>())
        if (button->objectName().endsWith(name))
            return button;
    for (QAction* action : window.findChildren<QAction*>())
        if (action->objectName().endsWith(name))
            return action;
    return nullptr;
}

// Clicks the button once it is shown and enabled, or triggers the entry.
inline void Use(QObject* control)
{
    ASSERT_NE(control, nullptr);
    if (auto* action = qobject_cast<QAction*>(control)) {
        ASSERT_TRUE(FirstCallTest::Until([&] { return action->isEnabled(); })) << action->objectName().toStdString();
        action->trigger();
        return;
    }
    FirstCallTest::Click(qobject_cast<QWidget*>(control));
}

// The first shown widget of the class (by name, so that any window type
// is named the same way); null when none is shown.
inline QWidget* ShownOf(const char* type)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->inherits(type) && widget->isVisible())
            return widget;
    return nullptr;
}

// The visible texts under the widget, for a failure.
inline std::string TextsUnder(QWidget& root)
{
    std::string texts = root.windowTitle().toStdString();
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        if (!text.isEmpty())
            texts += " | " + text.toStdString();
    }
    return texts;
}

// The window a view shows in (itself, or the main window it is docked
// in), photographed and checked: at least `least` large, not one colour,
// its texts whole and readable; and the text found in that window's widget
// tree (a docked view's own, or its dock's tab).
inline void LookAt(QWidget& view, const char* shot, const char* text, const QSize& least = QSize(300, 150))
{
    QWidget& window = *view.window();
    ASSERT_NO_FATAL_FAILURE(FirstCallTest::Photograph(window, shot, least));
    EXPECT_NE(QeltoTest::FindWidgetWithText(window, text), nullptr)
        << shot << " shows no \"" << text << "\": " << TextsUnder(window);
}

// Opens the window with `open` and looks at it once it is shown, then
// closes it (a view docked in the main window stays). `open` may run the
// window's own event loop until it closes: the look happens inside it.
inline void OpenLookAndClose(const std::function<void()>& open, const char* type, const char* shot, const char* text)
{
    bool looked = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* view = ShownOf(type);
        if (!view || looked)
            return;
        poll.stop();
        looked = true;
        LookAt(*view, shot, text);
        if (view->isWindow()) {
            if (auto* dialog = qobject_cast<QDialog*>(view))
                dialog->reject();
            else
                view->close();
        }
    });
    poll.start();
    open();
    EXPECT_TRUE(FirstCallTest::Until([&] { return looked; })) << "no " << type << " for " << shot;
    poll.stop();
}

inline void Visit(CWEQMainWindow& window, const STourWindow& stop)
{
    QObject* control = TourControl(window, stop.opener);
    ASSERT_NE(control, nullptr) << "no " << stop.opener;
    OpenLookAndClose([control] { Use(control); }, stop.type, stop.shot, stop.text);
}

// The question box that is shown (one whose text holds `question`),
// photographed and checked, answered with its button of that text; false
// when none came.
inline bool Answer(const char* shot, const QString& question, const QString& answer)
{
    CCustomMessageBox* box = nullptr;
    const bool came = FirstCallTest::Until([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<CCustomMessageBox*>(widget))
                if (candidate->isVisible() && candidate->text().contains(question))
                    box = candidate;
        return box != nullptr;
    });
    if (!came)
        return false;
    // A question box is small: a title, a line or two and its buttons.
    LookAt(*box, shot, answer.toUtf8().constData(), QSize(200, 80));
    QPushButton* button = nullptr;
    for (QPushButton* candidate : box->findChildren<QPushButton*>())
        if (candidate->objectName().endsWith("Button") && candidate->text() == answer)
            button = candidate;
    if (button == nullptr)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// The main window's menu (by the end of its object name) open below the
// window's top left corner, photographed with the window and checked: its
// size, not one colour, and the entry shown; then closed.
inline void LookAtMenu(CWEQMainWindow& window, const QString& name, const char* shot, const QString& entry)
{
    QMenu* menu = nullptr;
    for (QMenu* candidate : window.findChildren<QMenu*>())
        if (candidate->objectName().endsWith(name))
            menu = candidate;
    ASSERT_NE(menu, nullptr) << name.toStdString();
    menu->popup(window.mapToGlobal(QPoint(8, 32)));
    ASSERT_TRUE(FirstCallTest::Until([&] { return menu->isVisible(); }));
    const QImage image = QeltoTest::TakeScreenshotWithPopup(window, *menu, shot);
    EXPECT_EQ(QeltoTest::CheckScreenshot(image, QSize(300, 150), true), QString()) << shot;
    const QList<QAction*> actions = menu->actions();
    EXPECT_TRUE(std::any_of(actions.begin(), actions.end(),
                            [&](const QAction* action) { return action->isVisible() && action->text() == entry; }))
        << shot << " shows no " << entry.toStdString();
    menu->close();
}

// The station signed out from the main menu, its question answered Yes
// (photographed and checked), then the program quit from the menu (which
// asks nothing once the station is signed out).
inline void SignOutAndQuit(CWEQMainWindow& window, const FirstCallTest::FirstCallHome& home)
{
    ASSERT_NO_FATAL_FAILURE(Use(TourControl(window, "ActLogout")));
    ASSERT_TRUE(Answer("tour-sign-out-question", "sign out the station", "Yes")) << FirstCallTest::ClientLogs(home);
    ASSERT_TRUE(FirstCallTest::Until([&] {
        return FirstCallTest::ClientLogs(home).find("Station Logout success") != std::string::npos;
    })) << FirstCallTest::ClientLogs(home);
    ASSERT_NO_FATAL_FAILURE(Use(TourControl(window, "ActQuitAction")));
}

// The widget (or a widget inside it) that gets the program's mouse presses
// while it lives, and which widget got the last one.
class PressWatch : public QObject {
public:
    explicit PressWatch(QWidget* widget) : m_widget(widget) { qApp->installEventFilter(this); }
    bool Reached() const { return m_reached; }
    QString LastReceiver() const { return m_last; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* receiver = qobject_cast<QWidget*>(watched);
        // A press soon after the last one at about the same place comes as
        // a double click.
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        if (press && receiver != nullptr) {
            m_last = receiver->objectName().isEmpty() ? receiver->metaObject()->className() : receiver->objectName();
            m_reached = m_reached || receiver == m_widget || m_widget->isAncestorOf(receiver);
        }
        return false;
    }

private:
    QWidget* m_widget;
    bool m_reached = false;
    QString m_last = "nothing";
};

// A click at the display on the middle of the widget (through the window
// system, as a person clicks), once it is shown and enabled and stays where
// it is: its layout done, its place on the screen unchanged for 100 ms of
// events, and the program finding it at that place (a loaded machine may
// still be moving it after a change of the window). The press must reach
// it.
inline void ClickAtDisplay(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QRect place;
    QElapsedTimer still;
    still.start();
    ASSERT_TRUE(FirstCallTest::Until([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect now(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        if (now != place) {
            place = now;
            still.restart();
        }
        QWidget* found = QApplication::widgetAt(place.center());
        return widget->isVisible() && widget->isEnabled() && still.elapsed() >= 100 &&
               (found == widget || widget->isAncestorOf(found));
    })) << FirstCallTest::Chain(widget);
    PressWatch watch(widget);
    const QPoint at = place.center();
    QeltoTest::RunTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    ASSERT_TRUE(FirstCallTest::Until([&] { return watch.Reached(); }))
        << "the click at " << at.x() << "," << at.y() << " reached " << watch.LastReceiver().toStdString() << ", not "
        << FirstCallTest::Chain(widget);
}

// The idle panel's number box clicked and the digits typed at the display
// (xdotool, through the window system, the program's focus and any grab, as
// a person clicks and types) show in the box, which is emptied again; a
// failure says where the focus, a grab, a pop-up or a modal window took
// them instead.
inline void TypesIntoNumberBox(CallPanelContainer& container, const QString& digits)
{
    CallPanel* idle = container.getFreeCallPanel();
    QWidget* numberBox = idle ? idle->findChild<QWidget*>("m_pInputNumberBox") : nullptr;
    auto* edit = numberBox ? numberBox->findChild<QLineEdit*>() : nullptr;
    ASSERT_NE(edit, nullptr) << "no idle panel with a number box";
    ASSERT_NO_FATAL_FAILURE(ClickAtDisplay(edit));
    QeltoTest::RunTool("xdotool", {"type", "--delay", "50", digits});
    EXPECT_TRUE(FirstCallTest::Until([&] { return edit->text() == digits; }))
        << "the number box holds \"" << edit->text().toStdString() << "\", the focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing")
        << (QWidget::keyboardGrabber() ? ", the keyboard grabbed" : "")
        << (QApplication::activePopupWidget() ? ", a pop-up open" : "")
        << (QApplication::activeModalWidget() ? ", a modal window open" : "");
    edit->clear();
}

// The program's event loop with the tour in it (FirstCallTest::LoopRunning),
// bounded by kTourBoundMs.
constexpr int kTourBoundMs = 400000;

inline std::function<int()> LoopRunning(const std::function<void()>& tour, UIManager*& manager, int& loopResult)
{
    return FirstCallTest::LoopRunning(tour, manager, loopResult, kTourBoundMs);
}

} // namespace TourSteps

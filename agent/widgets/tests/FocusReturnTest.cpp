// A window given the focus back from the parent of a dialog that closed:
// raised and activated at once, and once more when the window manager
// focuses the parent afterwards, but only once and only for a while.
#include "agent/widgets/FocusReturn.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

constexpr int kBoundMs = 5000;

class FocusReturn : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setGeometry(100, 100, 200, 120);
        parent.setGeometry(400, 100, 200, 120);
        window.show();
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        Activate(parent);
        ASSERT_TRUE(Active(parent));
    }
    static bool Activate(QWidget& widget)
    {
        widget.activateWindow();
        return Active(widget);
    }
    static bool Active(QWidget& widget)
    {
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == &widget; }, kBoundMs);
    }
    // The parent is focused (by the window manager or the user), and what
    // follows from that is handled.
    void ParentFocused()
    {
        bool focused = false;
        const QMetaObject::Connection watch =
            QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged,
                             [&](QWindow* focus) { focused = focused || focus == parent.windowHandle(); });
        parent.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused; }, kBoundMs));
        QObject::disconnect(watch);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QWidget window;
    QWidget parent;
};

TEST_F(FocusReturn, TheWindowComesBackOnceWhenTheParentTakesTheFocus)
{
    QeltoWidgets::ReturnFocusFromParent(window, parent);
    ASSERT_TRUE(Active(window));
    // The window manager focuses the parent as the dialog goes.
    ParentFocused();
    EXPECT_TRUE(Active(window));
    // Later the user picks the parent: it keeps the focus.
    ParentFocused();
    EXPECT_EQ(QApplication::activeWindow(), &parent);
}

TEST_F(FocusReturn, AParentFocusedAfterTheSettlingTimeKeepsTheFocus)
{
    QeltoWidgets::ReturnFocusFromParent(window, parent);
    ASSERT_TRUE(Active(window));
    QTest::qWait(2200);
    ParentFocused();
    EXPECT_EQ(QApplication::activeWindow(), &parent);
}

} // namespace

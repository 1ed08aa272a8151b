// The dial pad: its buttons, the keys that press them (an animated click
// that reaches the listeners like a mouse click), the dial and redial
// buttons that dialling can switch off, and a click that reaches the
// listeners before its button repaints.
#include "agent/ui/callviews/DialPad.h"
#include "testing/qt/PaintCounter.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(DialPad, FormAndButtons)
{
    DialPad pad;
    EXPECT_EQ(pad.objectName(), "DialPadDialog");
    EXPECT_EQ(pad.windowTitle(), "Dialpad");
    EXPECT_TRUE(pad.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(pad.findChildren<QToolButton*>().size(), 15);
    auto* five = pad.findChild<QToolButton*>("m_pBtn5");
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->property("name").toString(), "Btn5");
    EXPECT_EQ(five->accessibleName(), "Five");
    auto* backspace = pad.findChild<QToolButton*>("m_pBtnBackspace");
    ASSERT_NE(backspace, nullptr);
    EXPECT_EQ(backspace->toolTip(), "Remove Digits");
    // Dial and redial start disabled, so tests that use them call disableNewCallDialing(false)
    // first.
    EXPECT_FALSE(pad.findChild<QToolButton*>("m_pBtnDial")->isEnabled());
    EXPECT_FALSE(pad.findChild<QToolButton*>("m_pBtnRedial")->isEnabled());
    EXPECT_GE(QMetaType::type("UIKeys"), 0);
}

// One key press and the UIKeys number it must give. A digit gives itself, so "5" gives 5; star
// gives 10, both # and / give 11, Backspace 12, Return and Enter 13.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    int expected;
};

TEST(DialPad, KeysPressTheirButtons)
{
    DialPad pad;
    // Without this the dial button stays disabled, and the Return and Enter cases would wait in
    // vain for a signal.
    pad.disableNewCallDialing(false);
    pad.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pad));
    const KeyCase cases[] = {
        {Qt::Key_5, Qt::NoModifier, "5", 5},          {Qt::Key_0, Qt::NoModifier, "0", 0},
        {Qt::Key_9, Qt::KeypadModifier, "9", 9},      {Qt::Key_Asterisk, Qt::KeypadModifier, "*", 10},
        {Qt::Key_NumberSign, Qt::NoModifier, "#", 11}, {Qt::Key_Slash, Qt::NoModifier, "/", 11},
        {Qt::Key_Backspace, Qt::NoModifier, "", 12},  {Qt::Key_Return, Qt::NoModifier, "\r", 13},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
    };
    for (const KeyCase& c : cases) {
        // A fresh spy per case keeps the count and index 0 about this key alone.
        QSignalSpy keys(&pad, &DialPad::buttonClickedOnDialpad);
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
        // Delivered synchronously, with no event loop run before the check that follows, so a
        // click made at once would be caught there.
        QCoreApplication::sendEvent(&pad, &press);
        // The click comes when the animation ends, not at once.
        EXPECT_EQ(keys.count(), 0) << c.text;
        // Runs the event loop, which the animation needs, and returns at the first signal or fails
        // after two seconds.
        ASSERT_TRUE(keys.wait(2000)) << "key " << c.key;
        ASSERT_EQ(keys.count(), 1);
        EXPECT_EQ(keys.at(0).at(0).value<UIKeys>(), c.expected) << "key " << c.key;
    }
}

TEST(DialPad, LettersPressNothing)
{
    DialPad pad;
    QSignalSpy keys(&pad, &DialPad::buttonClickedOnDialpad);
    QTest::keyClick(&pad, Qt::Key_A);
    QTest::keyClick(&pad, Qt::Key_5); // a later key proves the first had its time
    ASSERT_TRUE(keys.wait(2000));
    ASSERT_EQ(keys.count(), 1);
    // Had the letter pressed a button, its signal would have come too, giving either a second
    // entry or a first one other than Key5.
    EXPECT_EQ(keys.at(0).at(0).value<UIKeys>(), Key5);
}

TEST(DialPad, DisabledDialIgnoresReturnAndRedialHasItsOwnSignal)
{
    DialPad pad;
    QSignalSpy keys(&pad, &DialPad::buttonClickedOnDialpad);
    QSignalSpy redial(&pad, &DialPad::riseRedialButtonClicked);
    pad.disableNewCallDialing(true);
    // Return must leave no trace. The Backspace sent after it gives wait a signal to end on, and
    // the count of 1 shows that the disabled dial button added none.
    QTest::keyClick(&pad, Qt::Key_Return);
    QTest::keyClick(&pad, Qt::Key_Backspace); // remove digit stays usable
    ASSERT_TRUE(keys.wait(2000));
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).value<UIKeys>(), KeyBackspace);

    pad.disableNewCallDialing(false);
    // Forgets the Backspace entry, so the count of 0 after redial speaks for redial alone.
    keys.clear();
    // click() emits before it returns, so no wait is needed here. It does nothing on a disabled
    // button, which is why dialling is switched on first.
    pad.findChild<QToolButton*>("m_pBtnRedial")->click();
    EXPECT_EQ(redial.count(), 1);
    EXPECT_EQ(keys.count(), 0);
    pad.findChild<QToolButton*>("m_pBtnDial")->click();
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).value<UIKeys>(), KeyDial);
}

TEST(DialPad, AClickReachesTheListenersBeforeItsButtonRepaints)
{
    DialPad pad;
    pad.disableNewCallDialing(false);
    pad.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pad));
    // Lets pending first paints finish, so that they are not counted as repaints caused by the
    // click.
    QCoreApplication::processEvents();
    // A digit, the keys of their own, and redial with its own signal.
    for (const char* name : {"m_pBtn1", "m_pBtnStar", "m_pBtnBackspace", "m_pBtnDial", "m_pBtnRedial"}) {
        auto* button = pad.findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QeltoTest::PaintCounter counter(button);
        // -1 means the handler did not run. Both checks expect 0, so a signal that fails to arrive
        // fails the test as surely as an early repaint does.
        int paintsAtPress = -1;
        int paintsAtClick = -1;
        // Serves both signals below, since redial reports through its own one and the other four
        // buttons through buttonClickedOnDialpad.
        const auto clicked = [&] { paintsAtClick = counter.paints; };
        const QMetaObject::Connection pressed =
            QObject::connect(button, &QAbstractButton::pressed, [&] { paintsAtPress = counter.paints; });
        const QMetaObject::Connection key = QObject::connect(&pad, &DialPad::buttonClickedOnDialpad, clicked);
        const QMetaObject::Connection redial = QObject::connect(&pad, &DialPad::riseRedialButtonClicked, clicked);
        // Sends press and release in one go. The handlers note the paint count at the moment they
        // run, so a repaint forced before the listeners are told would show as 1 or more.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(paintsAtPress, 0) << name;
        EXPECT_EQ(paintsAtClick, 0) << name;
        // The pressed and released looks are painted after all.
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000)) << name;
        EXPECT_FALSE(button->isDown()) << name;
        // The handlers refer to locals of this pass, while pad and its buttons live on. Left
        // connected, the click on the next button would write to variables that no longer exist.
        for (const QMetaObject::Connection& connection : {pressed, key, redial})
            QObject::disconnect(connection);
    }
}

} // namespace

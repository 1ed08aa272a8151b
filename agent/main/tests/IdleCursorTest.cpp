// The text cursor rests after the time without input and blinks again at
// the next key.
#include "agent/main/IdleCursor.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts the paints of a widget.
class Paints : public QObject {
public:
    explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The paints over 1.5 s, three of the default cursor's blink periods.
int PaintsOver1500Ms(const Paints& paints)
{
    const int before = paints.count;
    QTest::qWait(1500);
    return paints.count - before;
}

TEST(IdleCursorTest, TheCursorRestsWithoutInputAndBlinksAgainAtAKey)
{
    ASSERT_GT(QApplication::cursorFlashTime(), 0);
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    Paints paints(&edit);
    {
        IdleCursor cursor(300);
        // Blinking until the rest.
        EXPECT_GT(PaintsOver1500Ms(paints), 0) << "no blink at the start";
        EXPECT_EQ(QApplication::cursorFlashTime(), 0);
        EXPECT_EQ(PaintsOver1500Ms(paints), 0);
        QTest::keyClick(&edit, Qt::Key_4);
        EXPECT_GT(QApplication::cursorFlashTime(), 0);
        EXPECT_EQ(edit.text(), "4");
        QTest::qWait(100);
        EXPECT_GT(PaintsOver1500Ms(paints), 0);
    }
    EXPECT_GT(QApplication::cursorFlashTime(), 0);
}

} // namespace

// The accessible interfaces: roles of marked buttons and containers, and the
// sliders' value in percent of their range.
#include "agent/ui/dialogs/AccessibilityHelpers.h"

#include <QAccessible>
#include <QFrame>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

namespace {

class AccessibilityTest : public ::testing::Test {
protected:
    // Qt keeps the interface it has made for an object, so the factory has to be installed before
    // the first query of the suite. Once per suite is enough, as the installation is process-wide.
    static void SetUpTestSuite() { AccessibilityHelpers::installFactory(); }
};

TEST_F(AccessibilityTest, MarkedButtonsAndContainersGetTheirRoles)
{
    QWidget window;
    auto* marked = new QPushButton(&window);
    marked->setProperty("accessible", true);
    auto* unmarked = new QPushButton(&window);
    auto* off = new QPushButton(&window);
    off->setProperty("accessible", false);
    // This button carries the container property but no "accessible" mark. It has to come out as a
    // Pane, which shows that the property outweighs the widget's class.
    auto* buttonInContainer = new QPushButton(&window);
    buttonInContainer->setProperty("containerWidget", true);
    auto* container = new QFrame(&window);
    container->setProperty("containerWidget", true);
    auto* plainFrame = new QFrame(&window);

    using AccessibilityHelpers::createAccessibleInterface;
    // These three go through Qt's lookup and so cover the installed factory as well. The calls
    // further down go to the factory function directly, because a null answer there makes Qt fall
    // back on its own interface, which a query would hide.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(marked)->role(), QAccessible::PushButton);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(container)->role(), QAccessible::Pane);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(buttonInContainer)->role(), QAccessible::Pane);
    // Qt's own interfaces for the rest.
    EXPECT_EQ(createAccessibleInterface("QPushButton", unmarked), nullptr);
    EXPECT_EQ(createAccessibleInterface("QPushButton", off), nullptr);
    EXPECT_EQ(createAccessibleInterface("QFrame", plainFrame), nullptr);
    // The factory must turn down a null object and a QObject that is no widget.
    EXPECT_EQ(createAccessibleInterface("QObject", nullptr), nullptr);
    QObject notAWidget;
    EXPECT_EQ(createAccessibleInterface("QObject", &notAWidget), nullptr);
}

TEST_F(AccessibilityTest, SliderValueIsAWholePercentOfItsRange)
{
    // The percentage counts from the minimum and is cut, not rounded: 2 in 0 to 3 is 66.7 and
    // reads "66", while 0 in -10 to 10 is 10 of 20 steps and reads "50". The range 4 to 4 has no
    // width and must give "0" instead of a division by zero.
    const struct {
        int minimum, maximum, value;
        const char* text;
    } cases[] = {{0, 10, 5, "50"}, {-10, 10, 0, "50"}, {0, 3, 1, "33"}, {0, 3, 2, "66"}, {4, 4, 4, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QSlider slider;
        slider.setRange(c.minimum, c.maximum);
        slider.setValue(c.value);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&slider);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Value), c.text);
        EXPECT_EQ(accessible->role(), QAccessible::Client);
    }
}

} // namespace

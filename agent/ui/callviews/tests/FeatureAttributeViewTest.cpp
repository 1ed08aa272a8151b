// The attribute input: the real value kept apart from a masked line, the
// accept-time formats, the prompt kept in front, cancel-only confirmation.
#include "agent/ui/callviews/FeatureAttributeView.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Feeds single attribute inputs with keys and clicks and watches their accepted and canceled
// signals. The line edit, found by object name, holds the prompt and the value together, while
// accepted carries the value alone. The constructor's third argument turns the view into a cancel
// confirmation, and the fourth narrows a reason code to one digit. The last argument is the value
// the input starts with.
QLineEdit* LineOf(FeatureAttributeView& view)
{
    return view.findChild<QLineEdit*>("FeatureAttributeView_ValueLineEdit");
}

TEST(FeatureAttributeView, APasswordPromptShowsAsterisksWhileTheRealValueGrows)
{
    FeatureAttributeView view("qelto-zq-secret", "PassWord: ", false, false, nullptr, "ab");
    QSignalSpy accepted(&view, &FeatureAttributeView::accepted);
    QLineEdit* line = LineOf(view);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "PassWord: **");
    // The cursor goes to the end so that the new character is appended: "ab" becomes "abc" and the
    // mask grows from two asterisks to three.
    line->setCursorPosition(line->text().size());
    QTest::keyClick(line, Qt::Key_C);
    EXPECT_EQ(line->text(), "PassWord: ***");
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.at(0).at(0).toString(), "abc");
}

TEST(FeatureAttributeView, AnOrdinaryPromptShowsTheTypedTextAndKeepsTheCursorBehindIt)
{
    FeatureAttributeView view("qelto-zq-destination", "Destination: ", false, false, nullptr, "");
    QSignalSpy accepted(&view, &FeatureAttributeView::accepted);
    QLineEdit* line = LineOf(view);
    QTest::keyClicks(line, "42");
    EXPECT_EQ(line->text(), "Destination: 42");
    line->setCursorPosition(3);
    // "Destination: " is 13 characters long, so a cursor set to 3, inside the prompt, is moved to
    // 13, the first place of the value.
    EXPECT_EQ(line->cursorPosition(), 13);
    QTest::mouseClick(view.findChild<QToolButton*>("FeatureAttributeView_AcceptButton"), Qt::LeftButton);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.at(0).at(0).toString(), "42");
}

// A work code needs 1 to 16 digits. A reason code may be empty, one or two digits, or a digit
// followed by "#"; "4#2" fails because "#" is not last.
TEST(FeatureAttributeView, TheFormatsOfWorkAndReasonCodesDecideBetweenAcceptAndCancel)
{
    const struct {
        const char* attribute;
        QString value;
        bool accepted;
    } cases[] = {
        {"cwc-code", "", false},
        {"cwc-code", "12345678901234567", false},
        {"cwc-code", "1", true},
        {"cwc-code", "1234567890123456", true},
        {"cwc-code", "12a", false},
        {"qelto-zq-reason-code", "", true},
        {"qelto-zq-reason-code", "7", true},
        {"qelto-zq-reason-code", "42", true},
        {"qelto-zq-reason-code", "7#", true},
        {"qelto-zq-reason-code", "123", false},
        {"qelto-zq-reason-code", "4#2", false},
        {"qelto-zq-destination", "anything at all", true},
    };
    for (const auto& c : cases) {
        // The value comes in through the constructor, so the format is judged when Return is
        // pressed, not key by key. A value of the wrong form cancels the input instead of leaving
        // it open.
        FeatureAttributeView view(c.attribute, "Code: ", false, false, nullptr, c.value);
        QSignalSpy accepted(&view, &FeatureAttributeView::accepted);
        QSignalSpy canceled(&view, &FeatureAttributeView::canceled);
        QTest::keyClick(LineOf(view), Qt::Key_Return);
        EXPECT_EQ(accepted.count(), c.accepted ? 1 : 0) << c.attribute << " " << c.value.toStdString();
        EXPECT_EQ(canceled.count(), c.accepted ? 0 : 1) << c.attribute << " " << c.value.toStdString();
        // The count is checked again because at(0) on an empty spy would be out of range.
        if (c.accepted && accepted.count() == 1) {
            EXPECT_EQ(accepted.at(0).at(0).toString(), c.value);
        }
    }
}

TEST(FeatureAttributeView, AnAgentLogoutReasonCodeTakesOneDigitOnly)
{
    FeatureAttributeView view("qelto-zq-reason-code", "Reason-code: ", false, true, nullptr, "");
    QSignalSpy accepted(&view, &FeatureAttributeView::accepted);
    QTest::keyClicks(LineOf(view), "12");
    // The second digit is refused while typing, although "42" passes as a reason code when the
    // fourth argument is false.
    EXPECT_EQ(LineOf(view)->text(), "Reason-code: 1");
    QTest::keyClick(LineOf(view), Qt::Key_Return);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.at(0).at(0).toString(), "1");
}

TEST(FeatureAttributeView, APromptWithPatternCharactersStillTakesInput)
{
    // Read as a regular expression, this prompt would match "Codex: " but not its own text, so it
    // has to be treated as literal characters.
    FeatureAttributeView view("qelto-zq-code(x)", "Code(x)+?: ", false, false, nullptr, "");
    QSignalSpy accepted(&view, &FeatureAttributeView::accepted);
    QTest::keyClicks(LineOf(view), "5");
    EXPECT_EQ(LineOf(view)->text(), "Code(x)+?: 5");
    EXPECT_TRUE(LineOf(view)->hasAcceptableInput());
    // The line edit sends Return on only for acceptable input.
    QTest::keyClick(LineOf(view), Qt::Key_Return);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.at(0).at(0).toString(), "5");
}

TEST(FeatureAttributeView, CancelOnlyConfirmsWithAnEmptyValueExceptForAWorkCode)
{
    FeatureAttributeView view("qelto-zq-reason-code", "Reason-code: ", true, false, nullptr, "");
    QSignalSpy accepted(&view, &FeatureAttributeView::accepted);
    EXPECT_EQ(LineOf(view)->text(), "Cancel?");
    EXPECT_TRUE(LineOf(view)->isReadOnly());
    QTest::keyClick(LineOf(view), Qt::Key_Return);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.at(0).at(0).toString(), "");

    // The empty value that confirms a cancel is no valid work code, so the same Return emits
    // canceled here.
    FeatureAttributeView workCode("cwc-code", "Cwc-code: ", true, false, nullptr, "");
    QSignalSpy canceled(&workCode, &FeatureAttributeView::canceled);
    QTest::keyClick(LineOf(workCode), Qt::Key_Return);
    EXPECT_EQ(canceled.count(), 1);
}

TEST(FeatureAttributeView, EscapeAndTheRejectButtonCancel)
{
    FeatureAttributeView view("qelto-zq-destination", "Destination: ", false, false, nullptr, "");
    QSignalSpy canceled(&view, &FeatureAttributeView::canceled);
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::mouseClick(view.findChild<QToolButton*>("FeatureAttributeView_CancelButton"), Qt::LeftButton);
    // Each way of cancelling emits once, and the view still answers the button after Escape.
    EXPECT_EQ(canceled.count(), 2);
    EXPECT_EQ(view.lastTabWidget(), view.findChild<QToolButton*>("FeatureAttributeView_CancelButton"));
}

} // namespace

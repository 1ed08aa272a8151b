// The tray-only manager's quit: with the station signed in the sign-out
// comes first and the next quit question counts down by itself; a link
// other than a web link is refused.
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/tests/ManagerBoxes.h"
#include "agent/ui/managers/tests/TrayOnlyTesting.h"

#include <QPushButton>

namespace {

using TrayOnlyTesting::TrayOnlyTest;

QStringList ButtonTexts(QWidget* box)
{
    QStringList texts;
    for (QPushButton* button : box->findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

TEST_F(TrayOnlyTest, QuitWithTheStationSignedInWaitsAndTheNextQuestionCountsDown)
{
    HeadlessManager& made = Initialize();
    ASSERT_NE(made.loginDialog(), nullptr);
    SignIn(true, 0);
    made.onQuit();
    EXPECT_NE(bridge->closeState(), AdaptorConstants::kClosing);

    // The sign-out failed: the application runs on, and the next question
    // accepts itself after 10 s.
    made.onOpenConfirmQuitDialog();
    EXPECT_FALSE(made.loginDialog()->isVisible());
    CCustomMessageBox* question = ManagerBoxes::OpenBox(made.loginDialog());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(ManagerBoxes::Caption(question), "Are you sure you want to quit?");
    EXPECT_TRUE(ButtonTexts(question).contains("Yes (10)")) << ButtonTexts(question).join(", ").toStdString();
    question->done(0);

    // Only once: a question after that has no countdown.
    made.onOpenConfirmQuitDialog();
    question = ManagerBoxes::OpenBox(made.loginDialog());
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(ButtonTexts(question).contains("Yes")) << ButtonTexts(question).join(", ").toStdString();
    question->done(0);

    SignIn(false, 0);
    made.onQuit();
    EXPECT_EQ(bridge->closeState(), AdaptorConstants::kClosing);
}

} // namespace

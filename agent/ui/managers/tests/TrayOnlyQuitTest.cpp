// The tray-only manager's quit: the tray bar's Quit asks, signed in or not;
// with the station signed in the sign-out comes first and the next quit
// question counts down by itself; a link other than a web link is refused.
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/tests/ManagerBoxes.h"
#include "agent/ui/managers/tests/TrayOnlyTesting.h"

#include <QPushButton>

#include <functional>

namespace {

using TrayOnlyTesting::TrayOnlyTest;

// Runs `onHide` when the watched window hides.
class HideWatch : public QObject {
public:
    explicit HideWatch(std::function<void()> onHide) : m_onHide(std::move(onHide)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_onHide();
        return false;
    }

private:
    std::function<void()> m_onHide;
};

QStringList ButtonTexts(QWidget* box)
{
    QStringList texts;
    for (QPushButton* button : box->findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

TEST_F(TrayOnlyTest, TheTrayBarsQuitAsksSignedInOrNot)
{
    HeadlessManager& made = Initialize();
    ASSERT_NE(made.loginDialog(), nullptr);
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        SignIn(signedIn, 0);
        Entry("ActQuit")->trigger();
        CCustomMessageBox* question = ManagerBoxes::OpenBox(made.loginDialog());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(ManagerBoxes::Caption(question), "Are you sure you want to quit?");
        question->done(0);
        EXPECT_NE(bridge->closeState(), AdaptorConstants::kClosing);
    }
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

    // The teardown hides the sign-in dialog with the quit requested.
    made.onOpenLoginDialog(false);
    ASSERT_TRUE(made.loginDialog()->isVisible());
    int stateAtHide = -1;
    HideWatch watch([&] { stateAtHide = bridge->closeState(); });
    made.loginDialog()->installEventFilter(&watch);
    SignIn(false, 0);
    made.onQuit();
    EXPECT_EQ(stateAtHide, AdaptorConstants::kQuitRequested);
    EXPECT_EQ(bridge->closeState(), AdaptorConstants::kClosing);
}

} // namespace

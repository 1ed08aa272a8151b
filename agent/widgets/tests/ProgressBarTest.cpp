// The progress dialog: Escape does not close it, Cancel only tells its
// owner, and done() cuts the owner's receivers.
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/ProgressBar.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

CToolButtonFocus* CancelButton(CProgressBar& bar)
{
    return bar.findChild<CToolButtonFocus*>("m_btnCancel");
}

TEST(ProgressBar, EscapeLeavesItOpenAndCancelOnlyTellsTheOwner)
{
    CProgressBar bar;
    bar.showProgress("Signing out", true);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy cancelled(&bar, &CProgressBar::cancelButtonClicked);

    QTest::keyClick(&bar, Qt::Key_Escape);
    EXPECT_TRUE(bar.isVisible());

    ASSERT_NE(CancelButton(bar), nullptr);
    CancelButton(bar)->click();
    // A second click counts as well: the button stays usable after the first, and the dialog stays
    // open until its owner calls cancelProgressBar().
    CancelButton(bar)->click();
    EXPECT_EQ(cancelled.count(), 2);
    EXPECT_TRUE(bar.isVisible());

    bar.cancelProgressBar();
    EXPECT_FALSE(bar.isVisible());
}

TEST(ProgressBar, AfterDoneCancelReachesNoEarlierReceiver)
{
    CProgressBar bar;
    bar.showProgress("Signing in", true);
    bar.show();
    int stale = 0;
    QObject::connect(&bar, &CProgressBar::cancelButtonClicked, [&stale] { ++stale; });
    // done() drops the connections made to cancelButtonClicked so far. An owner that reuses the
    // dialog has to connect again after each done(), or its Cancel goes unheard.
    bar.done(QDialog::Accepted);
    EXPECT_FALSE(bar.isVisible());

    // Reused: shown again, Cancel reaches only receivers connected since.
    bar.show();
    int fresh = 0;
    QObject::connect(&bar, &CProgressBar::cancelButtonClicked, [&fresh] { ++fresh; });
    CancelButton(bar)->click();
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(fresh, 1);
}

TEST(ProgressBar, ShowProgressSetsTheCaptionAndCancelsOnlyWhenAsked)
{
    CProgressBar bar;
    // First without and then with Cancel on the same dialog, so the second call must bring back
    // the button that the first one hid.
    bar.showProgress("Shutting down", false);
    // isHidden() tells the button's own state. isVisible() would be false in both cases, as the
    // dialog itself is not shown here.
    EXPECT_TRUE(CancelButton(bar)->isHidden());
    bar.showProgress("Signing in", true);
    EXPECT_FALSE(CancelButton(bar)->isHidden());
    EXPECT_EQ(bar.findChild<QLabel*>("m_lblCaption")->text(), "Signing in");
    EXPECT_EQ(bar.objectName(), "ProgressDialog");
}

} // namespace

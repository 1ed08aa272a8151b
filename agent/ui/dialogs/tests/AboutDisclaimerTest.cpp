// The About window's texts and the start-up message's Continue and close,
// with checked screenshots of both.
#include "agent/ui/dialogs/AboutDialog.h"
#include "agent/ui/dialogs/DisclaimerDialog.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/TreePaths.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <openssl/crypto.h>

namespace {

// A label that cannot be found yields "<missing>" instead of a null dereference, so a renamed
// object name fails as a readable text difference. Two absent labels would compare equal, so a
// label-to-label comparison needs one side matched against a real pattern first.
QString LabelText(QWidget& dialog, const char* name)
{
    auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

TEST(AboutDialogTest, VersionArchitectureRevisionAndOpenSsl)
{
    AboutDialog dialog;
    EXPECT_EQ(dialog.objectName(), "AboutDialog");
    EXPECT_EQ(dialog.windowTitle(), "About Qelto Agent");
    EXPECT_EQ(LabelText(dialog, "m_pBuildVersionTxt"), "2.0.6.26.3004");
    // The expected text follows the pointer width of the test program itself: 8 bytes give "
    // 64-bit", anything else " 32-bit". The leading space is part of the label's text.
    EXPECT_EQ(LabelText(dialog, "m_pBuildArchTxt"), sizeof(void*) == 8 ? " 64-bit" : " 32-bit");
    // The test program is built from the same checkout as the dialog (its
    // revision may have moved on since the build); a build outside a
    // checkout shows no revision rows.
    const bool checkout = !QeltoTest::RunTool("git", {"-C", QString::fromStdString(TestTree::SourcePath("")),
                                                      "rev-parse", "--short=12", "HEAD"})
                               .trimmed()
                               .isEmpty();
    // Git's output decides just between the two patterns; the hash itself is not compared. "^$"
    // accepts an empty label and nothing else, and "<missing>" fits neither pattern.
    const QRegularExpression revision(checkout ? "^[0-9a-f]{12}$" : "^$");
    EXPECT_TRUE(revision.match(LabelText(dialog, "m_pQeltoAgentRevisionTxt")).hasMatch());
    EXPECT_EQ(LabelText(dialog, "m_pClienPlatformRevisionTxt"), LabelText(dialog, "m_pQeltoAgentRevisionTxt"));
    // The dialog has not been shown by this function yet, so isVisible() would be false for both
    // frames whatever their state. isHidden() tells an explicitly hidden frame from one that waits
    // for its parent.
    for (const char* frame : {"QeltoAgentRevisionFrame", "CPRevisionFrame"})
        EXPECT_EQ(dialog.findChild<QWidget*>(frame)->isHidden(), !checkout) << frame;
    // The expected string is asked of the OpenSSL library loaded at run time, so a library update
    // needs no change here.
    EXPECT_EQ(LabelText(dialog, "m_pOpenSSLVersionTxt"), QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)));
    EXPECT_FALSE(LabelText(dialog, "m_pCopyRight").isEmpty());

    const QImage shot = QeltoTest::TakeScreenshot(dialog, "about-dialog");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(200, 150), true), "");
    EXPECT_EQ(QeltoTest::LayoutFaults(dialog, shot), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(dialog, "2.0.6.26.3004"), nullptr);
    // The style sheet draws the logo.
    auto* logo = dialog.findChild<QLabel*>("m_pQeltoAgentLbl");
    ASSERT_NE(logo, nullptr);
    // Cutting out the logo's own rectangle keeps the texts around it from standing in for it in
    // the check.
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot.copy(logo->geometry()), logo->size()), "");
}

TEST(DisclaimerDialogTest, ContinueAndCloseBothAccept)
{
    // QDialog's own close ends in a rejection. Expecting Accepted both times pins down that this
    // dialog treats closing as agreement, so a caller cannot tell the two ways apart by the
    // result.
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "Continue");
        DisclaimerDialog dialog;
        dialog.setText("Calls are recorded.");
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        EXPECT_EQ(dialog.size(), QSize(400, 200));
        auto* text = dialog.findChild<QTextEdit*>("DisclaimerDialog_DisclaimerTextEdit");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->toPlainText(), "Calls are recorded.");
        if (close)
            dialog.close();
        else
            dialog.findChild<QPushButton*>("DisclaimerDialog_AcceptBtn")->click();
        // Exactly one record is needed before at(0) is read, and a close that finished the dialog
        // twice would show up here.
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(DisclaimerDialogTest, Screenshot)
{
    DisclaimerDialog dialog;
    // The markup takes the rich-text path that the plain sentence of the previous test does not
    // use.
    dialog.setText("<b>Calls are recorded.</b>");
    const QImage shot = QeltoTest::TakeScreenshot(dialog, "disclaimer-dialog");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(400, 200)), "");
    EXPECT_EQ(QeltoTest::LayoutFaults(dialog, shot), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(dialog, "Continue"), nullptr);
}

} // namespace

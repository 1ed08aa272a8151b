// The About window's texts and the start-up message's Continue and close,
// with checked screenshots of both.
#include "agent/ui/dialogs/AboutDialog.h"
#include "agent/ui/dialogs/DisclaimerDialog.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/ImageCheck.h"
#include "testing/qt/Screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <openssl/crypto.h>

namespace {

QString LabelText(QWidget& dialog, const char* name)
{
    auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

TEST(AboutDialogTest, VersionArchitectureOpenSslAndEmptyRevisions)
{
    AboutDialog dialog;
    EXPECT_EQ(dialog.objectName(), "AboutDialog");
    EXPECT_EQ(dialog.windowTitle(), "About Qelto Agent");
    EXPECT_EQ(LabelText(dialog, "m_pBuildVersionTxt"), "2.0.6.26.3004");
    EXPECT_EQ(LabelText(dialog, "m_pBuildArchTxt"), sizeof(void*) == 8 ? " 64-bit" : " 32-bit");
    EXPECT_EQ(LabelText(dialog, "m_pQeltoAgentRevisionTxt"), "");
    EXPECT_EQ(LabelText(dialog, "m_pClienPlatformRevisionTxt"), "");
    EXPECT_EQ(LabelText(dialog, "m_pOpenSSLVersionTxt"), QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)));
    EXPECT_FALSE(LabelText(dialog, "m_pCopyRight").isEmpty());

    const QImage shot = QeltoTest::TakeScreenshot(dialog, "about-dialog");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(200, 150), true), "");
    EXPECT_EQ(QeltoTest::WidgetsWithoutImage(dialog, QeltoWidgets::StyleSheet()), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(dialog, "2.0.6.26.3004"), nullptr);
}

TEST(DisclaimerDialogTest, ContinueAndCloseBothAccept)
{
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
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(DisclaimerDialogTest, Screenshot)
{
    DisclaimerDialog dialog;
    dialog.setText("<b>Calls are recorded.</b>");
    const QImage shot = QeltoTest::TakeScreenshot(dialog, "disclaimer-dialog");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(400, 200)), "");
    EXPECT_EQ(QeltoTest::WidgetsWithoutImage(dialog, QeltoWidgets::StyleSheet()), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(dialog, "Continue"), nullptr);
}

} // namespace

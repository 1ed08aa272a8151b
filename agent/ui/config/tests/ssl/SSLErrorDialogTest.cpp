// The SSL-error question on a real display: its rows in host order as plain
// text, its size over the tab, its two answers; and, registered as the
// browser's prompt, asked over a real tab for the kit's HTTPS server with an
// untrusted certificate: No keeps the host asked about, Yes lets it load and
// is kept for the run in every tab, in a checked screenshot; a refused load
// that ends after the Yes leaves the reload going.
#include "agent/ui/config/SSLErrorDialog.h"

#include "agent/ui/base/PolicyManager.h"
#include "agent/ui/dialogs/webengine/BrowserControl.h"
#include "agent/ui/dialogs/webengine/WebPage.h"
#include "agent/ui/dialogs/webengine/WebView.h"
#include "agent/ui/dialogs/webengine/tests/EngineForTests.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/AppLogFolder.h"
#include "testing/AppSettingsEnvironment.h"
#include "testing/HttpPeers.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TreePaths.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/QtTestMain.h"
#include "testing/qt/Screenshot.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineCertificateError>
#include <gtest/gtest.h>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
testing::Environment* const g_settings =
    testing::AddGlobalTestEnvironment(new AppSettingsEnvironment(TestTree::SourcePath("config")));

constexpr int kLoadMs = 30000;

// The labels of the question's grid, row by row.
QStringList Rows(SSLErrorDialog& dialog)
{
    auto* grid = dialog.findChild<QGridLayout*>("m_gridLayout");
    QStringList rows;
    for (int row = 0; grid && row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            if (QLayoutItem* cell = grid->itemAtPosition(row, column))
                cells << qobject_cast<QLabel*>(cell->widget())->text();
        rows << cells.join("|");
    }
    return rows;
}

} // namespace

TEST(SSLErrorDialogTest, RowsInHostOrderAsPlainTextAndTwoAnswers)
{
    QWidget tab;
    tab.resize(700, 500);
    QMap<QString, QString> hosts{{"b.example", "expired"}, {"a.example", "<b>self-signed</b>\nnot trusted"}};
    SSLErrorDialog dialog(&tab, hosts);
    hosts.clear();
    EXPECT_EQ(Rows(dialog), (QStringList{"Host: |a.example|Exception: |<b>self-signed</b>\nnot trusted",
                                         "Host: |b.example|Exception: |expired"}));
    for (QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    EXPECT_EQ(dialog.minimumSize(), QSize(700, 500));
    QMap<QString, QString> copy = dialog.hostErrors();
    copy.clear();
    EXPECT_EQ(dialog.hostErrors().keys(), (QStringList{"a.example", "b.example"}));

    QSignalSpy yes(&dialog, &SSLErrorQuestion::clickedYes);
    QSignalSpy no(&dialog, &SSLErrorQuestion::clickedNo);
    dialog.findChild<QPushButton*>("m_btnNo")->click();
    dialog.findChild<QPushButton*>("m_btnYes")->click();
    EXPECT_EQ(yes.count(), 1);
    EXPECT_EQ(no.count(), 1);
}

// A tab of the browser with the question as its prompt, and the kit's HTTPS
// server with a self-signed certificate.
class SSLErrorTabTest : public testing::Test {
protected:
    void SetUp() override
    {
        QeltoWidgets::InitResources();
        qApp->setStyleSheet(QeltoWidgets::StyleSheet());
        certs.SelfSigned("server", {"127.0.0.1", "IP:127.0.0.1"});
        ASSERT_TRUE(certs.Ok()) << certs.Error();
        std::string error;
        ASSERT_TRUE(tls.Start(error, certs.Path("server.pem"), certs.Path("server.key"))) << error;
        url = QString::fromStdString(tls.Url("/echo", "https"));
        BrowserControl::setSSLErrorPrompt(&prompt);
        tab.resize(640, 480);
        tab.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    }
    void TearDown() override { BrowserControl::setSSLErrorPrompt(nullptr); }

    QPointer<SSLErrorDialog> question() { return tab.findChild<SSLErrorDialog*>(); }

    TempDir dir;
    TestCa::CFolder certs{dir.Path()};
    TestPeers::CHttpServer tls;
    QString url;
    SSLErrorDialogPrompt prompt;
    CPolicyManager policy;
    BrowserControl tab{&policy, nullptr};
};

// Calls the page's certificate decision as the engine does.
struct CertificateErrorRaiser : WebPage {
    static bool Raise(WebPage& page, const QUrl& url)
    {
        const QWebEngineCertificateError error(QWebEngineCertificateError::CertificateAuthorityInvalid, url, true,
                                               "not trusted");
        return (page.*(&CertificateErrorRaiser::certificateError))(error);
    }
};

TEST_F(SSLErrorTabTest, AskedOverATabForAnUntrustedServerAndTheAnswerKept)
{
    // No: the page lists the errors, and the host is asked about again.
    tab.linkClickedSlot(url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return question() && question()->isVisible(); }, kLoadMs));
    EXPECT_EQ(question()->hostErrors().keys(), QStringList{"127.0.0.1"});
    EXPECT_GE(question()->width(), 640);
    question()->findChild<QPushButton*>("m_btnNo")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !question(); }, kLoadMs));
    EXPECT_TRUE(policy.ignoredSslErrors().isEmpty());
    tab.linkClickedSlot(url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return question() && question()->isVisible(); }, kLoadMs));
    const QImage shot = QeltoTest::TakeScreenshot(*question(), "ssl-error-question");
    EXPECT_EQ(QeltoTest::LayoutFaults(*question(), shot), "");

    // Yes: the page loads, and no tab of this run asks about the host again.
    QSignalSpy reloaded(&tab, &BrowserControl::loadingFinished);
    question()->findChild<QPushButton*>("m_btnYes")->click();
    EXPECT_EQ(policy.ignoredSslErrors(), QStringList{"127.0.0.1"});
    // The page came from the server (the error page's own end of loading
    // may come after the answer on a loaded machine).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tls.Received("GET", "/echo") >= 1 && !reloaded.isEmpty() && reloaded.last().at(0).toBool(); },
        kLoadMs));
    EXPECT_EQ(tls.Received("GET", "/echo"), 1);
    BrowserControl other(&policy, nullptr);
    other.resize(640, 480);
    other.show();
    QSignalSpy finished(&other, &BrowserControl::loadingFinished);
    other.linkClickedSlot(url + "?second");
    ASSERT_TRUE(finished.wait(kLoadMs));
    EXPECT_TRUE(finished.first().at(0).toBool());
    EXPECT_EQ(other.findChild<SSLErrorDialog*>(), nullptr);
}

// On a loaded machine the refused load can end after the agent said Yes: its
// end does not cover the reload, which comes from the server.
TEST_F(SSLErrorTabTest, ARefusedLoadEndingAfterYesLeavesTheReloadGoing)
{
    QSignalSpy finished(&tab, &BrowserControl::loadingFinished);
    tab.linkClickedSlot(url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return question() && question()->isVisible() && !finished.isEmpty(); }, kLoadMs));
    // A further request of the page refused, whose load has not ended.
    auto* page = tab.findChild<WebPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(CertificateErrorRaiser::Raise(*page, QUrl(url)));
    question()->findChild<QPushButton*>("m_btnYes")->click();
    emit page->loadFinished(false);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tls.Received("GET", "/echo") >= 1 && finished.last().at(0).toBool(); }, kLoadMs));
    EXPECT_EQ(tab.findChild<SSLErrorDialog*>(), nullptr);
}

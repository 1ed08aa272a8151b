// The SSL-error question on a real display: its rows in host order as plain
// text, its size over the tab, its two answers; and, registered as the
// browser's prompt, asked over a real tab for the kit's HTTPS server with an
// untrusted certificate: No keeps the host asked about, Yes lets it load and
// is kept for the run in every tab, in a checked screenshot.
#include "agent/ui/config/SSLErrorDialog.h"

#include "agent/ui/base/PolicyManager.h"
#include "agent/ui/dialogs/webengine/BrowserControl.h"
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

TEST(SSLErrorDialogTest, AskedOverATabForAnUntrustedServerAndTheAnswerKept)
{
    QeltoWidgets::InitResources();
    qApp->setStyleSheet(QeltoWidgets::StyleSheet());
    TempDir dir;
    TestCa::CFolder certs(dir.Path());
    certs.SelfSigned("server", {"127.0.0.1", "IP:127.0.0.1"});
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    TestPeers::CHttpServer tls;
    std::string error;
    ASSERT_TRUE(tls.Start(error, certs.Path("server.pem"), certs.Path("server.key"))) << error;
    const QString url = QString::fromStdString(tls.Url("/echo", "https"));

    SSLErrorDialogPrompt prompt;
    BrowserControl::setSSLErrorPrompt(&prompt);
    CPolicyManager policy;
    BrowserControl tab(&policy, nullptr);
    tab.resize(640, 480);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    auto question = [&tab] { return QPointer<SSLErrorDialog>(tab.findChild<SSLErrorDialog*>()); };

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
    BrowserControl::setSSLErrorPrompt(nullptr);
}

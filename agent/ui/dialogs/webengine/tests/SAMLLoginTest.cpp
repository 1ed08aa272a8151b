// The single-sign-on window over a real web engine: the callback scheme
// caught from a redirect and from a frame, no cookie of an earlier sign-in,
// certificate errors refused, Cancel and close, and the loading page.
#include "agent/ui/base/LockManager.h"
#include "agent/ui/dialogs/webengine/KORPSAMLWebView.h"
#include "agent/ui/dialogs/webengine/tests/EngineForTests.h"
#include "agent/ui/dialogs/web/SAMLLoginDialog.h"
#include "agent/ui/dialogs/web/SAMLWindowLink.h"
#include "testing/HttpPeers.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/QtTestMain.h"
#include "testing/qt/Screenshot.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kLoadMs = 30000;

// A shown view whose loading page has finished, so that a test's load is
// the only one under way.
class ShownView : public KORPSAMLWebView {
public:
    ShownView()
    {
        QSignalSpy loading(this, &QWebEngineView::loadFinished);
        resize(400, 300);
        show();
        loaded = loading.wait(kLoadMs);
    }
    bool loaded = false;
};

QString Url(const TestPeers::CHttpServer& server, const std::string& path)
{
    return QString::fromStdString(server.Url(path));
}

// Loads through the view's own load (no clearing) and waits for the end.
bool LoadAndWait(KORPSAMLWebView& view, const QString& url, bool viaAuthPage)
{
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    if (viaAuthPage)
        view.loadAuthPage(url);
    else
        view.load(QUrl(url));
    return finished.wait(kLoadMs) && finished.last().at(0).toBool();
}

QString PageText(KORPSAMLWebView& view)
{
    QString text;
    bool done = false;
    view.page()->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kLoadMs))
        return QStringLiteral("<no text>");
    return text;
}

class SAMLWebTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<TestPeers::CHttpServer>();
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        server->Put("frame.html", "<html><body><p>outer</p>"
                                  "<iframe src=\"/redirect?to=custom://cb?code=42\"></iframe></body></html>");
    }
    static void TearDownTestSuite() { server.reset(); }

    static std::unique_ptr<TestPeers::CHttpServer> server;
};
std::unique_ptr<TestPeers::CHttpServer> SAMLWebTest::server;

TEST_F(SAMLWebTest, RedirectToTheCallbackSchemeIsCaughtWithItsFullUrl)
{
    for (const char* page : {"/redirect?to=custom://cb?code=42", "/frame.html"}) {
        SCOPED_TRACE(page);
        ShownView view;
        ASSERT_TRUE(view.loaded);
        QSignalSpy callbacks(&view, &KORPSAMLWebView::oauthCallbackReceived);
        view.loadAuthPage(Url(*server, page));
        ASSERT_TRUE(callbacks.wait(kLoadMs));
        EXPECT_EQ(callbacks.at(0).at(0).toString(), "custom://cb?code=42");
        // Nothing more comes of it once another page has loaded.
        ASSERT_TRUE(LoadAndWait(view, Url(*server, "/echo"), false));
        EXPECT_EQ(callbacks.count(), 1);
    }
}

TEST_F(SAMLWebTest, TwoCallbacksGiveTwoSignalsInOrder)
{
    ShownView view;
    ASSERT_TRUE(view.loaded);
    QSignalSpy callbacks(&view, &KORPSAMLWebView::oauthCallbackReceived);
    view.loadAuthPage(Url(*server, "/redirect?to=custom://cb?code=1"));
    ASSERT_TRUE(callbacks.wait(kLoadMs));
    view.loadAuthPage(Url(*server, "/redirect?to=custom://cb?code=2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return callbacks.count() >= 2; }, kLoadMs));
    ASSERT_EQ(callbacks.count(), 2);
    EXPECT_EQ(callbacks.at(0).at(0).toString(), "custom://cb?code=1");
    EXPECT_EQ(callbacks.at(1).at(0).toString(), "custom://cb?code=2");
}

TEST_F(SAMLWebTest, ASecondSignInFindsNoCookieOfTheFirst)
{
    ShownView view;
    ASSERT_TRUE(view.loaded);
    ASSERT_TRUE(LoadAndWait(view, Url(*server, "/cookie?name=sso&value=first"), true));
    // Within one sign-in the cookie is sent back ...
    ASSERT_TRUE(LoadAndWait(view, Url(*server, "/echo"), false));
    EXPECT_TRUE(PageText(view).contains("sso=first"));
    // ... a new sign-in page starts without it.
    ASSERT_TRUE(LoadAndWait(view, Url(*server, "/echo?again"), true));
    const QString text = PageText(view);
    EXPECT_TRUE(text.contains("GET /echo")) << text.toStdString();
    EXPECT_FALSE(text.contains("sso=")) << text.toStdString();
}

TEST(SAMLCertificateTest, SelfSignedCertificateIsRefused)
{
    TempDir dir;
    TestCa::CFolder certs(dir.Path());
    certs.SelfSigned("server", {"127.0.0.1", "IP:127.0.0.1"});
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    TestPeers::CHttpServer tls;
    std::string error;
    ASSERT_TRUE(tls.Start(error, certs.Path("server.pem"), certs.Path("server.key"))) << error;

    ShownView view;
    ASSERT_TRUE(view.loaded);
    EXPECT_FALSE(LoadAndWait(view, QString::fromStdString(tls.Url("/echo", "https")), true));
    EXPECT_FALSE(PageText(view).contains("GET /echo"));
    // The handshake was made and refused: no request reached the server.
    EXPECT_EQ(tls.Received("GET", "/echo"), 0);
}

TEST(SAMLLoginDialogTest, CancelAndCloseEachGoBackToStepOne)
{
    SAMLLoginDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "SAMLLoginDialog");
    EXPECT_EQ(dialog.windowTitle(), "OAuth/SAML Authorization");
    // The view, and with it the web engine, waits for the window's showing.
    EXPECT_EQ(dialog.findChild<KORPSAMLWebView*>("m_pKORPSAMLLoginWebView"), nullptr);
    QSignalSpy stepOne(&dialog, &SAMLLoginDialog::goToKORPStepOne);
    dialog.show();
    auto* view = dialog.findChild<KORPSAMLWebView*>("m_pKORPSAMLLoginWebView");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    auto* cancel = dialog.findChild<QPushButton*>("m_pBtnCancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->property("type").toString(), "primary_btn");
    cancel->click();
    EXPECT_EQ(stepOne.count(), 1);
    EXPECT_TRUE(dialog.close());
    EXPECT_EQ(stepOne.count(), 2);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(SAMLLoginDialogTest, TheSignInWindowsLinkHidesWithoutGoingBackAgain)
{
    SAMLLoginDialog dialog(nullptr);
    SAMLWindowLink link(&dialog);
    QSignalSpy stepOne(&dialog, &SAMLLoginDialog::goToKORPStepOne);
    // A window never shown has no view to clear and makes none.
    link.clearAndClose();
    EXPECT_FALSE(dialog.hasView());
    dialog.show();
    EXPECT_TRUE(link.isShown());
    link.clearAndClose();
    EXPECT_FALSE(link.isShown());
    EXPECT_EQ(stepOne.count(), 0);
    link.goBack();
    EXPECT_EQ(stepOne.count(), 1);
}

TEST(SAMLLoginDialogTest, LocksApplyOnceTheWindowIsBuilt)
{
    CLockManager locks;
    locks.onPRVDisabledContolAdded({"m_pBtnCancel"});
    SAMLLoginDialog dialog(&locks);
    auto* cancel = dialog.findChild<QPushButton*>("m_pBtnCancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isEnabled());
}

TEST(SAMLLoginDialogTest, LoadingPageScreenshot)
{
    SAMLLoginDialog dialog(nullptr);
    auto* view = static_cast<KORPSAMLWebView*>(dialog.view());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    const QColor loading("#8B9EC6");
    // The web engine paints on its own schedule: wait (bounded) until the
    // view's centre shows the loading page.
    const auto centreColour = [&] {
        const QPoint centre = view->mapTo(&dialog, view->rect().center());
        return dialog.screen()->grabWindow(dialog.winId()).toImage().pixelColor(centre);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return centreColour() == loading; }, kLoadMs))
        << centreColour().name().toStdString();
    const QImage shot = QeltoTest::TakeScreenshot(dialog, "saml-loading-page");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(428, 327), true), "");
    EXPECT_EQ(QeltoTest::LayoutFaults(dialog, shot), "");
    EXPECT_EQ(view->title(), "OAuth/SAML Authorization");
}

} // namespace

// One browser tab over a real web engine: the tab's title and progress, the
// error page, HTTP credentials, the trimmed context menu, the click-to-dial
// bridge, and the SSL-error decisions with the agent's answer.
#include "agent/ui/dialogs/webengine/BrowserControl.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/PolicyManager.h"
#include "agent/ui/dialogs/webengine/AuthenticationDialog.h"
#include "agent/ui/dialogs/webengine/BrowserHandler.h"
#include "agent/ui/dialogs/web/PageScripts.h"
#include "agent/ui/dialogs/web/SSLErrorPrompt.h"
#include "agent/ui/dialogs/webengine/WebView.h"
#include "agent/ui/dialogs/webengine/tests/PageScript.h"
#include "agent/ui/dialogs/webengine/tests/RecordingPrompt.h"
#include "testing/AppLogFolder.h"
#include "testing/AppSettingsEnvironment.h"
#include "testing/HttpPeers.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TreePaths.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace BrowserTabTests {
namespace {

// Both environments are registered while the static objects are initialised, before any test runs.
// Google Test sets them up in the order of registration and tears them down in reverse, so the log
// folder is there before the settings and outlasts them.
testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
testing::Environment* const g_settings =
    testing::AddGlobalTestEnvironment(new AppSettingsEnvironment(TestTree::SourcePath("config")));

// An upper limit for one wait, not a pause: qWaitFor() returns as soon as its condition holds.
constexpr int kLoadMs = 30000;
constexpr int32_t kIgnoreSslErrorsInBrowser = 798;

// The engine delivers the text later through the callback, so the event loop has to run until it
// has come. A page without text gives an empty string and a timeout gives "<no text>", which keeps
// the two apart in a failure message.
QString PageText(QWebEnginePage& page)
{
    QString text;
    bool done = false;
    page.toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kLoadMs))
        return QStringLiteral("<no text>");
    return text;
}

// The markup keeps what the plain text loses: runs of blanks and the escaped form of characters
// such as "<". Tests that check the exact line of a host on the SSL list therefore read this.
QString PageHtml(QWebEnginePage& page)
{
    QString html;
    bool done = false;
    page.toHtml([&](const QString& h) {
        html = h;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kLoadMs))
        return QStringLiteral("<no html>");
    return html;
}

bool WaitForHtml(BrowserControl& tab, const QString& part)
{
    // The page is read again in each round, because the document may be replaced while the test
    // waits. One round can itself last up to kLoadMs, in PageHtml().
    return QTest::qWaitFor([&] { return PageHtml(*tab.view()->page()).contains(part); }, kLoadMs);
}

bool WaitForText(BrowserControl& tab, const QString& part)
{
    return QTest::qWaitFor([&] { return PageText(*tab.view()->page()).contains(part); }, kLoadMs);
}

using WebTestKit::RunScript;

// A shown tab of its own policy manager (or a shared one).
class Tab {
public:
    // The control is given only the address of the policy manager, so the manager must outlive the
    // tab. The fixture's member does: it goes after the locals of the test body.
    explicit Tab(CPolicyManager& policy) : control(&policy, nullptr)
    {
        control.resize(500, 400);
        // isVisible() of the view is true only while its parent is shown too, and the SSL tests
        // check the view's visibility.
        control.show();
    }
    // Loads the URL through the tab and waits for the first end of a load.
    bool Open(const QString& url)
    {
        // The spy exists before the load starts, so even an immediate end is counted. False means
        // either a load that ended in failure or no end within kLoadMs; the order of the two
        // conditions keeps first() off an empty list.
        QSignalSpy finished(&control, &BrowserControl::loadingFinished);
        control.linkClickedSlot(url);
        return finished.wait(kLoadMs) && finished.first().at(0).toBool();
    }
    bool SetHtml(const QString& html)
    {
        QSignalSpy finished(&control, &BrowserControl::loadingFinished);
        // The base URL gives the text an http origin; nothing is requested from that address. The
        // result tells only that a load ended, not whether it succeeded.
        control.view()->setHtml(html, QUrl(QStringLiteral("http://127.0.0.1/")));
        return finished.wait(kLoadMs);
    }
    BrowserControl control;
};

// One plain HTTP server serves a whole suite, while each test gets a new policy manager, so a host
// accepted in one test is unknown in the next. BrowserSslTest inherits the suite functions and
// therefore starts a server of its own.
class BrowserControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<TestPeers::CHttpServer>();
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        // Without a body margin the link covers the full width and the top 300 pixels, so the
        // context menu test's click at (50, 50) is sure to hit it.
        server->Put("link.html", "<html><head><title>Links</title></head><body style=\"margin:0\">"
                                 "<a href=\"/echo\" style=\"display:block;width:100%;height:300px\">link</a>"
                                 "</body></html>");
    }
    static void TearDownTestSuite() { server.reset(); }
    static QString Url(const std::string& path) { return QString::fromStdString(server->Url(path)); }

    static std::unique_ptr<TestPeers::CHttpServer> server;
    CPolicyManager policy;
};
std::unique_ptr<TestPeers::CHttpServer> BrowserControlTest::server;

TEST_F(BrowserControlTest, BuiltWithItsNamesAndTheBridgeOnTheChannel)
{
    BrowserControl control(&policy, nullptr);
    EXPECT_EQ(control.objectName(), "BrowserWindow_BrowserTab");
    EXPECT_EQ(control.property("name").toString(), "BrowserTab");
    EXPECT_EQ(control.view()->property("name").toString(), "View");
    ASSERT_NE(control.view()->page()->webChannel(), nullptr);
    // Page scripts find the object by this very name, as c.objects.BrowserHandler: a new name on
    // the C++ side alone would cut off their dialing.
    EXPECT_NE(control.view()->page()->webChannel()->registeredObjects().value("BrowserHandler"), nullptr);
}

TEST_F(BrowserControlTest, TitleIsShortenedAndCarriesTheProgressWhileLoading)
{
    struct Case {
        const char* title;
        int progress;
        const char* shown;
    };
    // The limit lies between 14 and 15 characters: "Fourteen chars" (14) stays whole, while
    // "Fifteen chars!!" (15) is cut to its first 13 characters plus three dots. The percentage is
    // added after the cut and appears for 1, 45 and 99, but not for 0 or 100.
    const Case cases[] = {
        {"Fourteen chars", 0, "Fourteen chars"},
        {"Fifteen chars!!", 100, "Fifteen chars..."},
        {"T", 45, "T(45%)"},
        {"T", 1, "T(1%)"},
        {"Fifteen chars!!", 99, "Fifteen chars...(99%)"},
    };
    Tab tab(policy);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(tab.SetHtml(QStringLiteral("<title>%1</title>").arg(c.title)));
        // The title can reach the view after the end of the load, so it is awaited separately. The
        // spies are made only after that, so the count of one covers setProgress() alone and not
        // the signals of the load.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tab.control.view()->title() == c.title; }, kLoadMs));
        QSignalSpy titles(&tab.control, &BrowserControl::titleChanged);
        QSignalSpy progress(&tab.control, &BrowserControl::progressSet);
        tab.control.setProgress(c.progress);
        ASSERT_EQ(titles.count(), 1);
        EXPECT_EQ(titles.at(0).at(0).toString(), c.shown);
        ASSERT_EQ(progress.count(), 1);
        EXPECT_EQ(progress.at(0).at(0).toInt(), c.progress);
    }
}

TEST_F(BrowserControlTest, FailedLoadShowsTheErrorPageAndStillRunsTheScripts)
{
    Tab tab(policy);
    // The script leaves a mark on the body of whichever document it runs in, so finding the mark
    // later on the error page proves that the scripts ran there.
    tab.control.setScripts(QStringLiteral("document.body.setAttribute('data-scanned', '1');"), {});
    // Nothing listens on port 1 of the loopback.
    const QString url = QStringLiteral("http://127.0.0.1:1/missing?a=<b>");
    QSignalSpy titles(&tab.control, &BrowserControl::titleChanged);
    QSignalSpy locations(&tab.control, &BrowserControl::locationAdjusted);
    QSignalSpy finished(&tab.control, &BrowserControl::loadingFinished);
    tab.control.linkClickedSlot(url);
    ASSERT_TRUE(finished.wait(kLoadMs));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    // A load sends several titles and locations, and their number and order are not fixed. The
    // test therefore collects them and asks only whether the expected text is among them.
    QStringList titleTexts;
    for (const auto& t : titles)
        titleTexts << t.at(0).toString();
    EXPECT_TRUE(titleTexts.contains("Page Not Found")) << titleTexts.join('|').toStdString();
    QStringList locationTexts;
    for (const auto& l : locations)
        locationTexts << l.at(0).toString();
    // The expected text comes from QUrl rather than from the literal, because QUrl decides in what
    // form "<b>" is written. Finding it in the plain text of the page also shows that no part of
    // the URL was swallowed as a tag.
    const QString shownUrl = QUrl(url, QUrl::TolerantMode).toString();
    EXPECT_TRUE(locationTexts.contains(shownUrl)) << locationTexts.join('|').toStdString();
    ASSERT_TRUE(WaitForText(tab.control, "Page Not Found:")) << PageText(*tab.control.view()->page()).toStdString();
    EXPECT_TRUE(PageText(*tab.control.view()->page()).contains(shownUrl));
    // The text of the error page can be there before the scripts have run, so the mark is polled
    // for instead of being read once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return RunScript(*tab.control.view()->page(), "document.body.getAttribute('data-scanned')").toString() ==
                   "1";
        },
        kLoadMs));
}

// Answers every credential question while the owner lives: fills the
// fields and presses the named button; counts the questions.
void AnswerCredentials(QObject* owner, const QString& user, const QString& password, const char* button,
                       QString* domain, int* asked)
{
    // While the modal question is open the test is still inside its wait for the load, so the
    // answer has to come from the event loop. The timer is a child of the owner and stops with it;
    // the pointers it copies must stay valid until then.
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<AuthenticationDialog*>(QApplication::activeModalWidget());
        // The cast gives null both when no modal window is open and when it is of another type;
        // the timer then just tries again 20 ms later.
        if (!dialog)
            return;
        ++*asked;
        *domain = dialog->findChild<QLabel*>("m_pDomainNameLabel")->text();
        dialog->findChild<QLineEdit*>("m_pLoginEdit")->setText(user);
        dialog->findChild<QLineEdit*>("m_pPasswordEdit")->setText(password);
        EXPECT_EQ(dialog->findChild<QLineEdit*>("m_pPasswordEdit")->echoMode(), QLineEdit::Password);
        dialog->findChild<QPushButton*>(button)->click();
    });
    timer->start(20);
}

TEST(AuthenticationDialogTest, Screenshot)
{
    AuthenticationDialog dialog(nullptr);
    dialog.setDomainName("intranet.example.org");
    const QImage shot = QeltoTest::TakeScreenshot(dialog, "authentication-dialog");
    // Both checks answer with a text, empty when they find nothing, so a failure prints what was
    // found.
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(300, 150), true), "");
    EXPECT_EQ(QeltoTest::LayoutFaults(dialog, shot), "");
}

TEST_F(BrowserControlTest, CredentialsAreAskedForAndPassedOnlyOnSignIn)
{
    // The engine keeps accepted credentials for the rest of the run: Cancel
    // comes first.
    const QString page = Url("/digest?alg=MD5");
    {
        // Each step has a block of its own: its tab, and with it the timer that answers the
        // questions, is gone before the next step starts with other answers.
        Tab tab(policy);
        QString domain;
        int asked = 0;
        AnswerCredentials(&tab.control, "fixuser", "Fx-pw-2290-secret", "m_pBtnCancel", &domain, &asked);
        tab.Open(page);
        EXPECT_EQ(domain, "127.0.0.1");
        EXPECT_FALSE(PageText(*tab.control.view()->page()).contains("digest ok"));
        // The engine may ask again after a refusal, so the number of questions has only a lower
        // bound here.
        EXPECT_GE(asked, 1);
        // Each question stems from one request answered with a challenge. Had the typed
        // credentials been sent in spite of Cancel, the server would have counted one more request
        // than there were questions.
        EXPECT_EQ(server->Received("GET", "/digest?alg=MD5"), asked) << "challenges only";
    }
    {
        Tab tab(policy);
        QString domain;
        int asked = 0;
        AnswerCredentials(&tab.control, "fixuser", "Fx-pw-2290-secret", "m_pBtnLogin", &domain, &asked);
        ASSERT_TRUE(tab.Open(page));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(domain, "127.0.0.1");
        EXPECT_TRUE(PageText(*tab.control.view()->page()).contains("digest ok"));
    }
    {
        Tab tab(policy);
        QString domain;
        int asked = 0;
        AnswerCredentials(&tab.control, "fixuser", "Fx-pw-2290-secret", "m_pBtnLogin", &domain, &asked);
        ASSERT_TRUE(tab.Open(Url("/basic")));
        // The sign-in accepted for Digest on the same host does not cover this page: it brings
        // exactly one question of its own.
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(PageText(*tab.control.view()->page()).contains("basic ok"));
    }
}

TEST_F(BrowserControlTest, ContextMenuNeverOffersTheRemovedActions)
{
    Tab tab(policy);
    ASSERT_TRUE(tab.Open(Url("/link.html")));
    // The web view does not handle the mouse itself: the engine draws and takes input in a child
    // widget, which the view names as its focus proxy. A click sent to the view would not reach
    // the page.
    QWidget* surface = tab.control.view()->focusProxy();
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(50, 50));
    // The menu opens only after the engine has reported what lies under the pointer, so the
    // condition below both waits for the popup and stores it.
    QMenu* menu = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, kLoadMs));
    QWebEnginePage* page = tab.control.view()->page();
    // A link was under the pointer: the engine offered its link actions.
    EXPECT_TRUE(menu->actions().contains(page->action(QWebEnginePage::CopyLinkToClipboard)));
    for (auto removed :
         {QWebEnginePage::DownloadImageToDisk, QWebEnginePage::DownloadLinkToDisk, QWebEnginePage::OpenLinkInNewTab,
          QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::SavePage, QWebEnginePage::ViewSource})
        EXPECT_FALSE(menu->actions().contains(page->action(removed))) << removed;
    menu->close();
}

TEST_F(BrowserControlTest, PageScriptDialsThroughTheBridge)
{
    Tab tab(policy);
    ASSERT_TRUE(tab.Open(Url("/link.html")));
    // Qt ships the page's side of the web channel as a resource. The test page does not include
    // it, so its text is put in front of the test's script and both run as one.
    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    ASSERT_TRUE(channelScript.open(QIODevice::ReadOnly));
    QSignalSpy dials(&tab.control, &BrowserControl::clickToDial);
    tab.control.view()->page()->runJavaScript(QString::fromUtf8(channelScript.readAll()) +
                                              "new QWebChannel(qt.webChannelTransport, function(c) {"
                                              "  c.objects.BrowserHandler.makeCall('+1 555 1234');"
                                              "  c.objects.BrowserHandler.makeCall('javascript:alert(1)');"
                                              "});");
    ASSERT_TRUE(dials.wait(kLoadMs));
    // Only the blanks are taken out: "+1 555 1234" arrives as "+15551234". The calls are made in
    // order, so the refused one follows this one.
    EXPECT_EQ(dials.at(0).at(0).toString(), "+15551234");
    // The junk that followed never comes out.
    QTest::qWait(200);
    EXPECT_EQ(dials.count(), 1);
}

TEST(DialCodeRulesTest, FieldsAreTrimmedAndShortLinesSkipped)
{
    // The line for 44 shows the trimming and the loss of a fourth field, "x:1" has too few fields
    // and is skipped, and the second line for 1 replaces the first, which leaves "011:later".
    const QMap<int, QString> rules =
        PageScripts::ParseDialCodeRules(" 44 : 00 : ^[1-9]\\d{9}$ :extra\n1:011:^[2-9]\\d{9}$\nx:1\n1:011:later\n");
    EXPECT_EQ(rules.keys(), (QList<int>{1, 44}));
    EXPECT_EQ(rules.value(44), "00:^[1-9]\\d{9}$");
    EXPECT_EQ(rules.value(1), "011:later");
}

TEST_F(BrowserControlTest, SettingsAndTablesReachThePageUnchanged)
{
    struct Case {
        const char* countryCode;
        const char* forceOwn;
        const char* shownCode;
        bool shownForce;
    };
    // The text holds what would end or break a script if pasted in unescaped: a quote, a
    // backslash, a line break, the end of a call, and U+2028, which older JavaScript takes as a
    // line end within a string.
    const QString pattern = QStringLiteral("it's \\d{3}\n'); alert(1); ('\u2028");
    ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(790, pattern));
    // The entries are separated by runs of blanks and line breaks and reach the page joined with
    // ", "; the backslash and the quotes must survive.
    ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(828, "a.example  \n b.example\\x \"q\""));
    Tab tab(policy);
    tab.control.setScripts(QStringLiteral("window.bundleRan = true;"), {{44, "00:^it's\\d$"}});
    // An empty country code and "0" both come out as "1", while "44" stays. For the flag only "1"
    // means true: "0" and "x" both give false.
    for (const Case& c : {Case{"", "1", "1", true}, Case{"0", "0", "1", false}, Case{"44", "x", "44", false}}) {
        SCOPED_TRACE(c.countryCode);
        ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(305, c.countryCode));
        ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(791, c.forceOwn));
        // The settings change before each load while setScripts() ran just once, so the values
        // must be read anew for each page.
        ASSERT_TRUE(tab.Open(Url("/link.html")));
        QWebEnginePage& page = *tab.control.view()->page();
        // Each load brings a new window object without the mark, so a true value here belongs to
        // this round and not to the one before.
        ASSERT_TRUE(QTest::qWaitFor([&] { return RunScript(page, "window.bundleRan === true").toBool(); }, kLoadMs));
        const QVariantMap settings = RunScript(page, "internalBrowser_userSettings").toMap();
        EXPECT_EQ(settings.value("countryCode").toString(), c.shownCode);
        EXPECT_EQ(settings.value("regexp").toString(), pattern);
        EXPECT_EQ(settings.value("useOnlyUserRegexp"), QVariant(c.shownForce));
        EXPECT_EQ(settings.value("exclusionList").toString(), "a.example, b.example\\x, \"q\"");
        EXPECT_TRUE(RunScript(page, "isInternalBrowser").toBool());
        EXPECT_EQ(RunScript(page, "internalBrowser_countryDataStore[44]").toString(), "00:^it's\\d$");
        // The highlight style is there even without its file.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return RunScript(page, "document.getElementById('highlight') !== null").toBool(); }, kLoadMs));
    }
}

TEST(BrowserHandlerTest, OnlyDialableNumbersArePassedOn)
{
    // A null second entry means the number must be dropped. The pair of long numbers marks the
    // limit: 32 digits pass, 33 do not. A blank may also be a tab, and "+" counts only once and
    // only in front.
    const std::pair<const char*, const char*> cases[] = {
        {"+15551234", "+15551234"},
        {" 555 12\t34 ", "5551234"},
        {"*72#", "*72#"},
        {"12345678901234567890123456789012", "12345678901234567890123456789012"},
        {"123456789012345678901234567890123", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"++1", nullptr},
        {"1+2", nullptr},
        {"555-1234", nullptr},
        {"555;1234", nullptr},
        {"tel:5551234", nullptr},
    };
    for (const auto& [given, passed] : cases) {
        SCOPED_TRACE(given);
        BrowserHandler handler;
        QSignalSpy dials(&handler, &BrowserHandler::clickToDial);
        // The signal is emitted within the call, so the count can be read right after it without
        // running the event loop.
        handler.makeCall(QString::fromUtf8(given));
        if (passed) {
            ASSERT_EQ(dials.count(), 1);
            EXPECT_EQ(dials.at(0).at(0).toString(), passed);
        } else {
            EXPECT_EQ(dials.count(), 0);
        }
    }
}

TEST(PolicyManagerTest, HostsAreKeptInLowerCase)
{
    // The case is ignored both on adding and on asking, and the whole name must match:
    // "intranet.example.org" is another host although it begins with an accepted one.
    CPolicyManager policy;
    EXPECT_FALSE(policy.isIgnoredHost("Intranet.Example"));
    policy.addIgnoredHost("Intranet.Example");
    EXPECT_EQ(policy.ignoredSslErrors(), QStringList{"intranet.example"});
    EXPECT_TRUE(policy.isIgnoredHost("intranet.example"));
    EXPECT_TRUE(policy.isIgnoredHost("INTRANET.EXAMPLE"));
    EXPECT_FALSE(policy.isIgnoredHost("intranet.example.org"));
}

class BrowserSslTest : public BrowserControlTest {
protected:
    void SetUp() override
    {
        // The certificate names the address the test connects to but is its own issuer, so the
        // engine has no reason to trust it and reports an error for each new connection.
        certs.SelfSigned("server", {"127.0.0.1", "IP:127.0.0.1"});
        ASSERT_TRUE(certs.Ok()) << certs.Error();
        std::string error;
        ASSERT_TRUE(tls.Start(error, certs.Path("server.pem"), certs.Path("server.key"))) << error;
    }
    // The setting belongs to the whole program and not to the fixture: left on, it would let the
    // errors of the following tests pass without a question.
    void TearDown() override { WEQConfigurationModule::SetSetting(kIgnoreSslErrorsInBrowser, false); }
    QString TlsUrl(const std::string& path) const { return QString::fromStdString(tls.Url(path, "https")); }

    // The order of these members matters: the certificate folder is initialised with the path of
    // the temporary one. The server is new for each test, so its request counts start at zero.
    TempDir dir;
    TestCa::CFolder certs{dir.Path()};
    TestPeers::CHttpServer tls;
};

TEST_F(BrowserSslTest, SettingOnLetsEveryErrorPass)
{
    RecordingPrompt prompt;
    ASSERT_EQ(0, WEQConfigurationModule::SetSetting(kIgnoreSslErrorsInBrowser, true));
    Tab tab(policy);
    ASSERT_TRUE(tab.Open(TlsUrl("/echo")));
    EXPECT_TRUE(PageText(*tab.control.view()->page()).contains("GET /echo"));
    EXPECT_TRUE(tab.control.pendingSslErrors().isEmpty());
    EXPECT_TRUE(tab.control.view()->isVisible());
    // Longer than the 1,000 ms before a question, so one that had been started by mistake would
    // have been asked by now.
    QTest::qWait(1200);
    EXPECT_EQ(prompt.asked, 0);
    EXPECT_TRUE(policy.ignoredSslErrors().isEmpty());
}

TEST_F(BrowserSslTest, WithoutAPromptTheErrorsStayRefusedAndAreListed)
{
    Tab tab(policy);
    // The refused load's end and the list shown after the question's pause
    // come in either order on a slow machine; the hiding during the pause
    // is checked where the errors are handed over directly.
    tab.control.linkClickedSlot(TlsUrl("/echo"));
    // No RecordingPrompt is made in this test, so nobody can be asked and the list appears without
    // an answer from the agent.
    ASSERT_TRUE(WaitForText(tab.control, "SSL errors"));
    const QString html = PageHtml(*tab.control.view()->page());
    EXPECT_TRUE(html.contains("<p>Host: 127.0.0.1    Exception: ")) << html.toStdString();
    EXPECT_TRUE(tab.control.view()->isVisible());
    // The connection was given up during the TLS handshake, before any HTTP request was sent.
    EXPECT_EQ(tls.Received("GET", "/echo"), 0);
    EXPECT_TRUE(policy.ignoredSslErrors().isEmpty());
}

TEST_F(BrowserSslTest, ARefusedLoadEndingAfterTheListLeavesTheListShown)
{
    Tab tab(policy);
    BrowserControl& control = tab.control;
    // The refused load's end as a slow engine delivers it: just after the
    // list page was asked for.
    bool ended = false;
    // The queued connection runs the lambda from the event loop, after the code that emitted the
    // signal has returned and thus after it has asked for the list page. The exchange lets it act
    // on the first signal only, however many follow.
    QObject::connect(
        &control, &BrowserControl::navigationBtnChanged, &control,
        [&] {
            if (!std::exchange(ended, true))
                control.finishLoading(false);
        },
        Qt::QueuedConnection);
    QSignalSpy finished(&control, &BrowserControl::loadingFinished);
    // The error is handed over directly, so nothing is ever requested from this host and no real
    // load end can mix with the one made by hand.
    EXPECT_FALSE(control.handleSslErrors(QUrl("https://b.example/x"), {"expired"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, kLoadMs));
    EXPECT_TRUE(ended);
    // The first end is the refused load's, the second that of the list page. An error page put up
    // at the first would have replaced the list, which the last check would notice.
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(finished.at(1).at(0).toBool());
    EXPECT_TRUE(PageHtml(*control.view()->page()).contains("<p>Host: b.example    Exception: expired</p>"));
}

TEST_F(BrowserSslTest, YesRemembersTheHostForEveryTabAndReloads)
{
    RecordingPrompt prompt;
    Tab tab(policy);
    QSignalSpy navigation(&tab.control, &BrowserControl::navigationBtnChanged);
    EXPECT_FALSE(tab.Open(TlsUrl("/echo")));
    ASSERT_TRUE(prompt.WaitForQuestion(1));
    EXPECT_TRUE(tab.control.isSSLDialogOpen());
    EXPECT_EQ(prompt.last->hosts().keys(), QStringList{"127.0.0.1"});
    const int navigationBefore = navigation.count();
    // The slots run within the emit, as all objects live in one thread: the checks below see the
    // state after the answer without waiting. Only the reloaded page has to be awaited.
    emit prompt.last->clickedYes();
    EXPECT_GT(navigation.count(), navigationBefore);
    EXPECT_FALSE(tab.control.isSSLDialogOpen());
    EXPECT_TRUE(tab.control.pendingSslErrors().isEmpty());
    EXPECT_EQ(policy.ignoredSslErrors(), QStringList{"127.0.0.1"});
    ASSERT_TRUE(WaitForText(tab.control, "GET /echo"));
    EXPECT_TRUE(tab.control.view()->isVisible());

    // Another tab of the same run passes at once.
    Tab other(policy);
    // This tab has met no error of its own; it passes through the policy manager that both tabs
    // share, which is why the count of questions stays at one.
    ASSERT_TRUE(other.Open(TlsUrl("/echo?second")));
    EXPECT_EQ(prompt.asked, 1);
}

// A refused load that ends only after the agent's Yes puts up no error page
// over the reload, which would cancel it.
TEST_F(BrowserSslTest, ARefusedLoadEndingAfterYesLeavesTheReloadGoing)
{
    RecordingPrompt prompt;
    Tab tab(policy);
    BrowserControl& control = tab.control;
    EXPECT_FALSE(tab.Open(TlsUrl("/echo")));
    ASSERT_TRUE(prompt.WaitForQuestion(1));
    // A further request of the page refused, whose load has not ended yet.
    EXPECT_FALSE(control.handleSslErrors(QUrl(TlsUrl("/echo")), {"not trusted"}));
    // Made after the first failed load, so that only the ends from the answer onwards are counted.
    QSignalSpy finished(&control, &BrowserControl::loadingFinished);
    emit prompt.last->clickedYes();
    // This stands for the late end of the refused load, arriving when the reload has already been
    // asked for.
    control.finishLoading(false);
    ASSERT_TRUE(WaitForText(control, "GET /echo"));
    ASSERT_FALSE(finished.isEmpty());
    EXPECT_TRUE(finished.last().at(0).toBool());
    // The refused attempts never got as far as an HTTP request, so the single one counted is the
    // reload: it was neither cancelled and repeated nor started twice.
    EXPECT_EQ(tls.Received("GET", "/echo"), 1);
}

TEST_F(BrowserSslTest, ErrorsWithinThePauseMakeOneQuestionAndNoKeepsThemPending)
{
    RecordingPrompt prompt;
    Tab tab(policy);
    BrowserControl& control = tab.control;
    EXPECT_FALSE(control.handleSslErrors(QUrl("https://b.example/x"), {"first"}));
    // The view is hidden at once, with the first refusal, and not only when the question appears.
    EXPECT_FALSE(control.view()->isVisible());
    EXPECT_FALSE(control.handleSslErrors(QUrl("https://b.example/y"), {"expired", "self-signed"}));
    EXPECT_FALSE(control.handleSslErrors(QUrl("https://A.example/"), {"one"}));
    ASSERT_TRUE(prompt.WaitForQuestion(1));
    const QMap<QString, QString> asked = prompt.last->hosts();
    // Three errors make two hosts. The second error of b.example replaces "first", and the two
    // texts of that one request are joined by a line break. The name "A.example" is kept in lower
    // case, and the map returns its keys sorted.
    EXPECT_EQ(asked.keys(), (QStringList{"a.example", "b.example"}));
    EXPECT_EQ(asked.value("b.example"), "expired\nself-signed");
    EXPECT_EQ(asked.value("a.example"), "one");

    // A new host while asking: no second question.
    EXPECT_FALSE(control.handleSslErrors(QUrl("https://c.example/"), {"<late>"}));
    // Long enough for a second question to appear, had the late host started the pause again.
    QTest::qWait(1200);
    EXPECT_EQ(prompt.asked, 1);

    emit prompt.last->clickedNo();
    EXPECT_FALSE(control.isSSLDialogOpen());
    // The late host was not part of the question but is pending like the others, so the list names
    // it. Its error text comes from outside and must show up escaped, not as a tag.
    ASSERT_TRUE(WaitForHtml(control, "<p>Host: c.example    Exception: &lt;late&gt;</p>"));
    EXPECT_TRUE(
        PageHtml(*control.view()->page()).contains("<p>Host: b.example    Exception: expired\nself-signed</p>"));
    EXPECT_TRUE(policy.ignoredSslErrors().isEmpty());

    // The next error asks about the hosts answered No as well.
    EXPECT_FALSE(control.handleSslErrors(QUrl("https://d.example/"), {"x"}));
    ASSERT_TRUE(prompt.WaitForQuestion(2));
    // The answer No cleared nothing: the three earlier hosts are asked about again together with
    // the new one.
    EXPECT_EQ(prompt.last->hosts().keys(), (QStringList{"a.example", "b.example", "c.example", "d.example"}));
    emit prompt.last->clickedYes();
    EXPECT_EQ(policy.ignoredSslErrors().size(), 4);
    // After Yes the decision is made from the remembered hosts, without a prompt, and the spelling
    // in capitals finds the entry "c.example".
    EXPECT_TRUE(control.handleSslErrors(QUrl("https://C.EXAMPLE/"), {"again"}));
}

} // namespace
} // namespace BrowserTabTests

// The click-to-dial scanner in real pages of the browser window: numbers
// become links that dial through the window, a page link around a number
// and a tel: link, what is left alone, the rescan after a change, frames of
// the page's origin and of another, the agent's own pattern, and excluded
// pages. (The program's settings environment is registered once, in
// BrowserControlTest.cpp.)
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/PolicyManager.h"
#include "agent/ui/dialogs/webengine/BrowserControl.h"
#include "agent/ui/dialogs/web/BrowserDialog.h"
#include "agent/ui/dialogs/webengine/WebView.h"
#include "agent/ui/dialogs/webengine/tests/PageScript.h"
#include "testing/HttpPeers.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace PageScannerTests {
namespace {

using WebTestKit::RunScript;

constexpr int kBoundMs = 30000;
constexpr int32_t kCountryCode = 305;
constexpr int32_t kOwnPattern = 790;
constexpr int32_t kOnlyOwnPattern = 791;
constexpr int32_t kExcludedPages = 828;

// Each link of the document: id, number to dial, text, and its wrapper.
constexpr const char* kLinksScript =
    "JSON.stringify(Array.prototype.map.call(document.querySelectorAll('a.dcelink'), function (a) {"
    "  return [a.id, a.getAttribute('value'), a.textContent,"
    "          a.parentNode.tagName.toLowerCase() + '.' + a.parentNode.className]; }))";

QString Json(const char* text)
{
    return QString::fromUtf8(QJsonDocument::fromJson(text).toJson(QJsonDocument::Compact));
}

class PageScannerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<TestPeers::CHttpServer>();
        other = std::make_unique<TestPeers::CHttpServer>();
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        ASSERT_TRUE(other->Start(error)) << error;
        // The frame of another origin comes first: the scan must go past it.
        server->Put("numbers.html",
                    "<html><body>"
                    "<p id='national'>Call 020 7946 0958 today</p>"
                    "<p id='international'>Or +44 20 7946 0958.</p>"
                    "<p id='ip'>Server 85.214.132.117 is up</p>"
                    "<p id='date'>Due 30.12.2021</p>"
                    "<p id='digits'>Ref 02079460958</p>"
                    "<a id='pagelink' class='teaser' href='/elsewhere'>Sales <b>desk</b> 020 7946 0959</a>"
                    "<a id='tel' href='tel:+442079460960'>+44 20 7946 0960</a>"
                    "<textarea>020 7946 0961</textarea>"
                    "<iframe id='foreign' src='" +
                        other->Url("/frame.html") +
                        "'></iframe>"
                        "<iframe id='own' src='/frame.html'></iframe>"
                        "</body></html>");
        server->Put("frame.html", "<html><body><p>Frame 020 7946 0962</p></body></html>");
        other->Put("frame.html", "<html><body><p>Foreign 020 7946 0963</p></body></html>");
        server->Put("own.html", "<html><body><p>ID 123 456 and 020 7946 0958</p></body></html>");
        server->Put("excluded/page.html", "<html><body><p>Call 020 7946 0958 today</p></body></html>");
    }
    static void TearDownTestSuite()
    {
        server.reset();
        other.reset();
    }

    void SetUp() override
    {
        ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(kCountryCode, "44"));
        ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(kOwnPattern, ""));
        ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(kOnlyOwnPattern, "0"));
        ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(kExcludedPages, ""));
        window.show();
    }

    // Opens the path in the window's tab and waits until the page's
    // scripts have run; the page, or null.
    QWebEnginePage* Open(const std::string& path)
    {
        window.openUrl(QString::fromStdString(server->Url(path)));
        auto* tabs = window.findChild<QTabWidget*>("BrowserWindow_Tabs");
        auto* control = tabs ? qobject_cast<BrowserControl*>(tabs->currentWidget()) : nullptr;
        if (!control)
            return nullptr;
        QWebEnginePage* page = control->view()->page();
        const bool ran = QTest::qWaitFor(
            [&] {
                return RunScript(*page, "location.pathname === '" + QString::fromStdString(path) +
                                            "' && document.dceScannerStarted === true")
                    .toBool();
            },
            kBoundMs);
        return ran ? page : nullptr;
    }
    static bool WaitForLinks(QWebEnginePage& page, int count)
    {
        return QTest::qWaitFor(
            [&] { return RunScript(page, "document.querySelectorAll('a.dcelink').length").toInt() >= count; },
            kBoundMs);
    }

    static std::unique_ptr<TestPeers::CHttpServer> server;
    static std::unique_ptr<TestPeers::CHttpServer> other;
    CPolicyManager policy;
    BrowserDialog window{&policy, nullptr};
};
std::unique_ptr<TestPeers::CHttpServer> PageScannerTest::server;
std::unique_ptr<TestPeers::CHttpServer> PageScannerTest::other;

TEST_F(PageScannerTest, NumbersBecomeLinksThatDialThroughTheWindow)
{
    QWebEnginePage* page = Open("/numbers.html");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitForLinks(*page, 3));
    EXPECT_EQ(RunScript(*page, kLinksScript).toString(),
              Json("[[\"dceLink-1\",\"02079460958\",\"020 7946 0958\",\"razozurivadi.contentWrapper\"],"
                   "[\"dceLink-2\",\"+442079460958\",\"+44 20 7946 0958\",\"razozurivadi.contentWrapper\"],"
                   "[\"dceLink-3\",\"02079460959\",\"020 7946 0959\",\"razozurivadi.contentWrapper\"]]"));
    // Neither an address, a date, a bare run of digits nor a text box.
    for (const char* id : {"ip", "date", "digits"})
        EXPECT_EQ(RunScript(*page, QStringLiteral("document.getElementById('%1').textContent").arg(id)),
                  RunScript(*page, QStringLiteral("document.getElementById('%1').innerHTML").arg(id)))
            << id;
    EXPECT_EQ(RunScript(*page, "document.querySelector('textarea').value").toString(), "020 7946 0961");

    // The page link became a plain block that keeps its class and children.
    EXPECT_FALSE(RunScript(*page, "document.getElementById('pagelink') !== null").toBool());
    EXPECT_TRUE(RunScript(*page, "var d = document.querySelector('div.teaser');"
                                 "d !== null && d.style.all === 'unset' && d.querySelector('b').textContent === "
                                 "'desk' && d.querySelector('a.dcelink') !== null")
                    .toBool());

    // A click dials the number through the window. (Made from a timer of the
    // page, as a person's click is: a channel message sent while a script of
    // the host runs is not delivered until the channel's next message.)
    QSignalSpy dials(&window, &BrowserDialog::clickToDial);
    RunScript(*page, "setTimeout(function () { document.getElementById('dceLink-2').click(); }, 10)");
    ASSERT_TRUE(dials.wait(kBoundMs));
    EXPECT_EQ(dials.at(0).at(0).toString(), "+442079460958");
}

TEST_F(PageScannerTest, TelLinksAreWrappedOnceAndFramesOfTheOriginScanned)
{
    QWebEnginePage* page = Open("/numbers.html");
    ASSERT_NE(page, nullptr);
    // The tel: link keeps its address; the frame of the page's origin is
    // scanned after the foreign one was passed by.
    const QString telLink = "var t = document.getElementById('dceLink-4');"
                            "t !== null && t.getAttribute('href') === 'tel:+442079460960' &&"
                            "t.getAttribute('callElement') === '+442079460960' &&"
                            "t.textContent === '+44 20 7946 0960' &&"
                            "t.parentNode.tagName === 'RAZOZURIVADI' && t.parentNode.parentNode.tagName !== "
                            "'RAZOZURIVADI'";
    ASSERT_TRUE(QTest::qWaitFor([&] { return RunScript(*page, telLink).toBool(); }, kBoundMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return RunScript(*page, "var a = document.getElementById('own').contentDocument"
                                    ".querySelector('a.dcelink'); a ? a.id + ' ' + a.getAttribute('value') : ''")
                       .toString() == "dceLink-5 02079460962";
        },
        kBoundMs));
    // The foreign frame loads beside the page's own: its request is awaited
    // at the other server, and it was made once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->Received("GET", "/frame.html") > 0; }, kBoundMs));
    EXPECT_EQ(other->Received("GET", "/frame.html"), 1);

    // A change is scanned again, not before 500 ms; the ids count on and the
    // tel: link is not wrapped a second time.
    QElapsedTimer changed;
    changed.start();
    RunScript(*page, "var p = document.createElement('p'); p.id = 'late';"
                     "p.textContent = 'New 020 7946 0964'; document.body.appendChild(p);");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return RunScript(*page, "document.querySelector('#late a.dcelink') !== null").toBool(); }, kBoundMs));
    EXPECT_GE(changed.elapsed(), 500);
    EXPECT_EQ(RunScript(*page, "document.querySelector('#late a.dcelink').id").toString(), "dceLink-6");
    EXPECT_TRUE(RunScript(*page, telLink).toBool());
    EXPECT_EQ(RunScript(*page, "document.querySelectorAll('razozurivadi razozurivadi').length").toInt(), 0);
}

TEST_F(PageScannerTest, OnlyTheAgentsPatternWhenForced)
{
    ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(kOwnPattern, "ID [0-9]{3} [0-9]{3}"));
    ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(kOnlyOwnPattern, "1"));
    QWebEnginePage* page = Open("/own.html");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitForLinks(*page, 1));
    EXPECT_EQ(RunScript(*page, kLinksScript).toString(),
              Json("[[\"dceLink-1\",\"ID123456\",\"ID 123 456\",\"razozurivadi.contentWrapper\"]]"));
}

TEST_F(PageScannerTest, ExcludedPagesAreNotScanned)
{
    ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(kExcludedPages, "*/nothing/*  */excluded/*"));
    QWebEnginePage* page = Open("/excluded/page.html");
    ASSERT_NE(page, nullptr);
    // The scripts ran to their end: no scan, no watcher.
    EXPECT_TRUE(RunScript(*page, "dcePageScanner.watcher === null && !dcePageScanner.scanning").toBool());
    EXPECT_EQ(RunScript(*page, "document.querySelectorAll('a.dcelink').length").toInt(), 0);
    // The same page elsewhere is scanned.
    ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(kExcludedPages, "*/nothing/*"));
    page = Open("/excluded/page.html");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(WaitForLinks(*page, 1));
}

} // namespace
} // namespace PageScannerTests

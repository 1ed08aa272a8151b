// Screen pops of calls moved by the station's catalogue events through the
// session state machine: the answered call's page, its caller data encoded,
// fetched from an HTTP server on loopback as a browser would.
#include "SessionsTesting.h"

#include "agent/control/ScreenPopController.h"
#include "message/CallMiscMessages.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

namespace SessionsTest {
namespace {

constexpr int kBaseWait = 806;

// "python3 -m http.server" on a port of its own choosing on 127.0.0.1; its
// request lines are read from its log.
class LoopbackHttpServer {
public:
    LoopbackHttpServer()
    {
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start("python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1"});
        const QRegularExpression serving("port (\\d+)");
        while (m_port == 0 && m_server.waitForReadyRead(10000)) {
            m_log += QString::fromUtf8(m_server.readAll());
            const auto match = serving.match(m_log);
            if (match.hasMatch())
                m_port = match.captured(1).toInt();
        }
    }
    ~LoopbackHttpServer()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    int port() const { return m_port; }
    // Waits (bounded) until the log holds the text.
    QString waitForLog(const QString& text)
    {
        while (!m_log.contains(text) && m_server.waitForReadyRead(10000))
            m_log += QString::fromUtf8(m_server.readAll());
        return m_log;
    }

private:
    QProcess m_server;
    QString m_log;
    int m_port = 0;
};

class ScreenPopSessionsTest : public SessionsFixture {
protected:
    CSessionStateMachine& Call(int connectionId)
    {
        sessions->updateCallAppearanceId(Line(1000 + connectionId));
        EXPECT_NE(sessions->createSession(1000 + connectionId, connectionId), nullptr);
        return *sessions->getSessionStateMachine(connectionId);
    }
    // Hands the session records the machines announced to the controller.
    void Deliver(ScreenPopController& controller)
    {
        for (; m_delivered < ui.records.size(); ++m_delivered)
            controller.processSession(ui.records.at(m_delivered));
    }

    TestConfig::ScopedParameter m_wait{kBaseWait, 50};

private:
    size_t m_delivered = 0;
};

TEST_F(ScreenPopSessionsTest, AnsweredCallOpensItsPageWithEncodedCallerData)
{
    LoopbackHttpServer server;
    ASSERT_GT(server.port(), 0);
    ScreenPopController controller;
    controller.getModel()->setRecords({MappedRecord{
        {"id", 1},
        {"trigger", 2},
        {"type", 2},
        {"url", QString("http://127.0.0.1:%1/pop").arg(server.port())},
        {"params", "name=<n>&num=<m>"},
    }});
    QSignalSpy opened(&controller, &ScreenPopController::openUrl);

    CSessionStateMachine& call = Call(7);
    Msg::CSessionCreatedEvent created;
    created.connectionId = 7;
    created.remoteAddress = L"2001";
    created.remoteUserName = L"a&x=1#";
    created.outgoing = false;
    CLineAppearance ringing;
    ringing.state = 5;
    created.lineAppearance.Set(ringing);
    call.CallInitiated(created);
    Deliver(controller);
    Msg::CEstablishedEvent established;
    established.connectionId = 7;
    call.CallEstablished(established);
    Deliver(controller);

    ASSERT_TRUE(opened.wait(10000));
    Deliver(controller);
    EXPECT_EQ(opened.count(), 1);
    const QString url = opened.at(0).at(0).toString();
    const QString path = "/pop?name=a%26x%3D1%23&num=2001";
    EXPECT_EQ(url.toStdString(), QString("http://127.0.0.1:%1%2").arg(server.port()).arg(path).toStdString());

    // The page fetched as a browser would, the address taken as it is.
    QProcess browser;
    browser.start("python3", {"-c",
                              "import sys, urllib.request; "
                              "urllib.request.build_opener(urllib.request.ProxyHandler({}))"
                              ".open(sys.argv[1], timeout=10).read()",
                              url});
    ASSERT_TRUE(browser.waitForFinished(15000)); // the server answers 404: no such page
    const QString log = server.waitForLog("GET " + path + " ");
    EXPECT_TRUE(log.contains("GET " + path + " HTTP/1.1")) << log.toStdString();
}

} // namespace
} // namespace SessionsTest

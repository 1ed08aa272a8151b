#pragma once
// Clients of a local TCP server under test, run by peers/tcp_client_peer.py
// while this thread's event loop serves the server: idle connections held
// from another process (as another user when asked), and one request sent
// in pieces with what came back.
#include "testing/PeerProcess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTest>

namespace QeltoTest {

// Idle connections held by a child process until Release() or the end.
class HeldConnections {
public:
    ~HeldConnections() { Release(); }

    // Starts `count` connections to the port at once (as `uid` when not
    // -1) and waits until each is open or failed, at most `settleSeconds`;
    // how many opened (the rest still connect or failed: Waiting(),
    // Failed()), -1 when the client did not report within `ms`.
    int Open(quint16 port, int count, int uid = -1, int settleSeconds = 10, int ms = 90000)
    {
        QStringList arguments{QString::fromStdString(TestPeers::PeerScript("tcp_client_peer.py")),
                              "hold",
                              QString::number(port),
                              QString::number(count),
                              "--settle",
                              QString::number(settleSeconds)};
        if (uid >= 0)
            arguments << "--uid" << QString::number(uid);
        m_process.start("python3", arguments);
        QByteArray line;
        if (!QTest::qWaitFor(
                [&] {
                    line += m_process.readAllStandardOutput();
                    return line.contains('\n') || m_process.state() == QProcess::NotRunning;
                },
                ms))
            return -1;
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() != 6 || words[0] != "opened")
            return -1;
        m_waiting = words[3].toInt();
        m_failed = words[5].toInt();
        return words[1].toInt();
    }
    // Of the last Open(): the connections still connecting, and those that failed.
    int Waiting() const { return m_waiting; }
    int Failed() const { return m_failed; }

    // Closes them all.
    void Release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
    int m_waiting = 0;
    int m_failed = 0;
};

// What one request got: how long until the server closed (or the
// client's bound of 30 s), whether it closed, and its reply; `error` names
// a connect that failed (e.g. "ConnectionRefusedError").
struct SentRequest {
    int ms = -1;
    bool closed = false;
    QString reply;
    QString error;
};

// Sends the pieces `gapMs` apart over one connection to host:port.
inline SentRequest SendRequest(quint16 port, const QStringList& pieces, int gapMs = 300,
                               const QString& host = "127.0.0.1")
{
    QProcess process;
    process.start("python3", QStringList{QString::fromStdString(TestPeers::PeerScript("tcp_client_peer.py")), "send",
                                         "--host", host, "--gap", QString::number(gapMs), QString::number(port)}
                                 << pieces);
    SentRequest result;
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished();
        result.error = "no report";
        return result;
    }
    const QJsonObject report = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    result.ms = report.value("ms").toInt(-1);
    result.closed = report.value("closed").toBool();
    result.reply = report.value("reply").toString();
    result.error = report.value("error").toString();
    return result;
}

} // namespace QeltoTest

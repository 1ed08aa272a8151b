#pragma once
// The real program qelto-agent as a process of the test's: a data folder of
// a user who went through the first run (or an empty one), a private runtime
// folder shared by the instances of one test, and its logs read back.
#include "testing/TempDir.h"
#include "testing/TreePaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

#include <fstream>
#include <string>

namespace EntryTestKit {

// One user's folders: data and runtime.
class AgentUser {
public:
    AgentUser()
    {
        QDir().mkpath(Runtime());
        QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The start-up file of a user who accepted the agreement; the first
    // launch ends with this start.
    void KnownUser(int startMode = 1) const
    {
        std::ofstream(m_home.Path() + "/startupconfig.ini")
            << "[General]\nEulaAcceptance=2020-06\nLanguage=en_US\nStartMode=" << startMode << "\n";
    }
    QString Home() const { return QString::fromStdString(m_home.Path()); }
    QString Runtime() const { return QString::fromStdString(m_runtime.Path()) + "/run"; }
    QString SocketPath() const { return Runtime() + "/qelto-agent/tumk-call-server"; }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QELTO_AGENT_HOME", Home());
        env.insert("XDG_RUNTIME_DIR", Runtime());
        // The embedded browser's engine refuses to run as root with its
        // sandbox (the tests run as root).
        env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        return env;
    }
    // Every log file of the data folder, in name order.
    std::string Logs() const
    {
        std::string text;
        const QDir logs(Home() + "/logs");
        for (const QString& name : logs.entryList({"*.txt"}, QDir::Files, QDir::Name)) {
            QFile file(logs.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += file.readAll().toStdString();
        }
        return text;
    }
    size_t Count(const std::string& part) const
    {
        const std::string text = Logs();
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    // Bounded wait for a log line.
    bool WaitForLog(const std::string& part, int ms = 60000) const
    {
        return QTest::qWaitFor([&] { return Logs().find(part) != std::string::npos; }, ms);
    }
    // The first instance serves commands (a probe connection, which carries
    // no text and so no command).
    bool WaitUntilServing(int ms = 90000) const
    {
        return QTest::qWaitFor(
            [&] {
                QLocalSocket probe;
                probe.connectToServer(SocketPath());
                const bool connected = probe.waitForConnected(200);
                probe.abort();
                return connected;
            },
            ms);
    }

private:
    TempDir m_home;
    TempDir m_runtime;
};

// One run of the program; killed when the object goes.
class AgentProcess {
public:
    AgentProcess(const AgentUser& user, const QStringList& arguments = {})
    {
        m_process.setProcessEnvironment(user.Environment());
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(user.Home() + "/console-" + QString::number(++Counter()) + ".txt");
        m_process.start(QString::fromStdString(TestTree::BuildPath(QELTO_AGENT_PROGRAM)), arguments);
        m_process.waitForStarted(10000);
    }
    ~AgentProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    AgentProcess(const AgentProcess&) = delete;
    AgentProcess& operator=(const AgentProcess&) = delete;

    qint64 Pid() const { return m_process.processId(); }
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    // The exit code, or -1 when it did not end normally within the bound.
    int WaitForExit(int ms = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_process.state() != QProcess::NotRunning && clock.elapsed() < ms)
            QTest::qWait(50);
        if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    void Kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    static int& Counter()
    {
        static int counter = 0;
        return counter;
    }
    QProcess m_process;
};

} // namespace EntryTestKit

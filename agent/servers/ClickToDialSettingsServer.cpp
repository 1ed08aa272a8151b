/*
 * Serves the click-to-dial settings as JSON to clients on the loopback interface. Each accepted
 * socket is handed to a connection object, which calls back into reply() when the settings are
 * asked for, so they are read afresh for every answer. At most kMaxConnections such objects live
 * at a time; the destruction of one frees its place and takes up a waiting client.
 */
#include "agent/servers/ClickToDialSettingsServer.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/servers/ClickToDialSettingsConnection.h"
#include "agent/servers/JsonText.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// The settings the extension needs, by number.
enum : int {
    kDialPlanCountryCode = 305,
    kClickToDialRegexp = 790,
    kClickToDialUseOnlyUserRegexp = 791,
    kClickToDialExclusionList = 828,
};

QString ReadSetting(int id)
{
    Utils::CStringW value;
    WEQConfigurationModule::GetSetting(id, value);
    return QString::fromWCharArray(value.GetString(), value.GetLength());
}

} // namespace

ClickToDialSettingsServer::ClickToDialSettingsServer(quint16 port, SettingReader reader)
    : m_server(new QTcpServer(this)), m_reader(reader ? std::move(reader) : SettingReader(ReadSetting))
{
    connect(m_server, &QTcpServer::newConnection, this, &ClickToDialSettingsServer::onClientConnected);
    connect(m_server, &QTcpServer::acceptError, this, &ClickToDialSettingsServer::onAcceptError);
    // The server stops accepting while one accepted connection waits: the
    // rest stay in the system's queue.
    m_server->setMaxPendingConnections(1);
    m_acceptRetry.setSingleShot(true);
    connect(&m_acceptRetry, &QTimer::timeout, m_server, &QTcpServer::resumeAccepting);
    // If listening fails, the object stays usable but idle: m_listening remains false and
    // onClientConnected returns at once.
    if (m_server->listen(QHostAddress::LocalHost, port))
        m_listening = true;
    else
        WEQ_TRACE() << "Could not start settings server for browser extension";
}

ClickToDialSettingsServer::~ClickToDialSettingsServer()
{
    // Closing comes first because each deletion below runs onClientConnected through destroyed,
    // which must find no pending client to take up.
    if (m_server->isListening())
        m_server->close();
    // The connections go while the count they update is still here.
    for (auto* connection : findChildren<ClickToDialSettingsConnection*>(QString(), Qt::FindDirectChildrenOnly))
        delete connection;
}

void ClickToDialSettingsServer::onClientConnected()
{
    if (!m_listening)
        return;
    // At the limit a client stays pending, which also pauses accepting until nextPendingConnection
    // takes it.
    while (m_connections < kMaxConnections && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        auto* connection = new ClickToDialSettingsConnection(
            socket, [this] { return reply(); }, this);
        ++m_connections;
        // newConnection is not emitted again for a client left pending, so the freed place has to
        // be offered to it here.
        connect(connection, &QObject::destroyed, this, [this] {
            --m_connections;
            onClientConnected();
        });
    }
}

void ClickToDialSettingsServer::onAcceptError()
{
    // The server paused accepting; it resumes after a while.
    if (m_acceptRetry.isActive())
        return;
    WEQ_TRACE().SetLevel(3) << "Settings server for browser extension could not accept a connection: "
                            << m_server->errorString();
    m_acceptRetry.start(kAcceptRetryMs);
}

QString ClickToDialSettingsServer::replyBody(const QString& countryCode, const QString& regexp,
                                             const QString& useOnlyUserRegexp, const QString& exclusionList)
{
    bool number = false;
    // Text that is not a number counts as false, as "0" does: "1" gives true, "" and "yes" give
    // false.
    const bool useOnly = useOnlyUserRegexp.toInt(&number) != 0 && number;
    QString sites = exclusionList;
    // Any run of whitespace, line breaks included, becomes one separator: "a.com\nb.com  c.com"
    // gives "a.com, b.com, c.com".
    sites.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(", "));
    return QStringLiteral("{\"countryCode\":") + JsonStringLiteral(countryCode) + QStringLiteral(", \"regexp\":") +
           JsonStringLiteral(regexp) + QStringLiteral(", \"useOnlyUserRegexp\":") +
           (useOnly ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", \"exclusionList\":") +
           JsonStringLiteral(sites) + '}';
}

QByteArray ClickToDialSettingsServer::reply() const
{
    const QString body = replyBody(m_reader(kDialPlanCountryCode), m_reader(kClickToDialRegexp),
                                   m_reader(kClickToDialUseOnlyUserRegexp), m_reader(kClickToDialExclusionList));
    // No length is sent, so the client knows the body is complete only when the connection closes,
    // which it does right after this is written.
    return (QStringLiteral("HTTP/1.1 200 Ok\r\n\r\n") + body).toLatin1();
}

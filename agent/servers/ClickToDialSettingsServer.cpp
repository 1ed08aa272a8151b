#include "agent/servers/ClickToDialSettingsServer.h"

#include "agent/main/logger/trace/Trace.h"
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
    if (m_server->listen(QHostAddress::LocalHost, port))
        m_listening = true;
    else
        WEQ_TRACE() << "Could not start settings server for browser extension";
}

ClickToDialSettingsServer::~ClickToDialSettingsServer()
{
    if (m_server->isListening())
        m_server->close();
}

void ClickToDialSettingsServer::onClientConnected()
{
    if (!m_listening)
        return;
    QTcpSocket* connection = m_server->nextPendingConnection();
    if (connection)
        connect(connection, &QTcpSocket::readyRead, this, &ClickToDialSettingsServer::onGetRequest);
}

QString ClickToDialSettingsServer::replyBody(const QString& countryCode, const QString& regexp,
                                             const QString& useOnlyUserRegexp, const QString& exclusionList)
{
    bool number = false;
    const bool useOnly = useOnlyUserRegexp.toInt(&number) != 0 && number;
    QString sites = exclusionList;
    sites.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(", "));
    return QStringLiteral("{\"countryCode\":") + JsonStringLiteral(countryCode) + QStringLiteral(", \"regexp\":") +
           JsonStringLiteral(regexp) + QStringLiteral(", \"useOnlyUserRegexp\":") +
           (useOnly ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", \"exclusionList\":") +
           JsonStringLiteral(sites) + '}';
}

void ClickToDialSettingsServer::onGetRequest()
{
    auto* connection = qobject_cast<QTcpSocket*>(sender());
    if (!connection)
        return;
    const QString request = QString::fromUtf8(connection->readAll());
    if (request.contains(QStringLiteral("plugin-settings"))) {
        const QString body = replyBody(m_reader(kDialPlanCountryCode), m_reader(kClickToDialRegexp),
                                       m_reader(kClickToDialUseOnlyUserRegexp), m_reader(kClickToDialExclusionList));
        connection->write((QStringLiteral("HTTP/1.1 200 Ok\r\n\r\n") + body).toLatin1());
    }
    // Released once the answer has gone out and the connection is closed.
    connection->disconnect(this);
    connect(connection, &QAbstractSocket::disconnected, connection, &QObject::deleteLater);
    connection->disconnectFromHost();
}

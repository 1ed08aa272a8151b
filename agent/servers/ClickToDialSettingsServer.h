#pragma once
// ClickToDialSettingsServer: serves the dialing settings to the browser's
// click-to-dial extension on 127.0.0.1 (port 33333). A request whose bytes
// hold "plugin-settings" is answered with "HTTP/1.1 200 Ok", an empty line
// and one JSON object, {"countryCode":..., "regexp":..., "useOnlyUserRegexp":
// true|false, "exclusionList":...}, read from the settings when the request
// comes; the connection is then closed. Any other request is closed without
// an answer (ClickToDialSettingsConnection gathers a request across reads
// and closes an idle or slow one). At most kMaxConnections are served at
// once; further ones wait in the system's queue, holding no descriptor of
// this process, until one ends. A connection the system could not accept
// (no descriptor free) is logged, and accepting resumes after
// kAcceptRetryMs. A port that cannot be taken leaves the server silent
// after one log line. GUI thread.
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QTcpServer;

class ClickToDialSettingsServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 33333;
    // The extension asks once for each page the browser loads: a few
    // requests at once at most. The bound keeps the descriptors another
    // local user can make this process hold to that many.
    static constexpr int kMaxConnections = 8;
    // Accepting waits this long after the system refused a connection for
    // want of descriptors, so that a full table is not tried in a loop.
    static constexpr int kAcceptRetryMs = 1000;
    // A setting's text by its number.
    using SettingReader = std::function<QString(int)>;

    // Listens at once. Without a reader the settings come from
    // WEQConfigurationModule.
    explicit ClickToDialSettingsServer(quint16 port = kPort, SettingReader reader = SettingReader());
    ~ClickToDialSettingsServer() override;

    bool isListening() const { return m_listening; }
    // The connections being served.
    int connectionCount() const { return m_connections; }

    // The answer's body for these settings.
    static QString replyBody(const QString& countryCode, const QString& regexp, const QString& useOnlyUserRegexp,
                             const QString& exclusionList);

private slots:
    void onClientConnected();

private:
    QByteArray reply() const;
    void onAcceptError();

    QTcpServer* m_server;
    SettingReader m_reader;
    QTimer m_acceptRetry;
    int m_connections = 0;
    bool m_listening = false;
};

#pragma once
// ClickToDialSettingsServer: serves the dialing settings to the browser's
// click-to-dial extension on 127.0.0.1 (port 33333). A request whose bytes
// hold "plugin-settings" is answered with "HTTP/1.1 200 Ok", an empty line
// and one JSON object, {"countryCode":..., "regexp":..., "useOnlyUserRegexp":
// true|false, "exclusionList":...}, read from the settings when the request
// comes; the connection is then closed. Any other request is closed without
// an answer. A port that cannot be taken leaves the server silent after one
// log line. GUI thread.
#include <QObject>
#include <QString>

#include <functional>

class QTcpServer;

class ClickToDialSettingsServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 33333;
    // A setting's text by its number.
    using SettingReader = std::function<QString(int)>;

    // Listens at once. Without a reader the settings come from
    // WEQConfigurationModule.
    explicit ClickToDialSettingsServer(quint16 port = kPort, SettingReader reader = SettingReader());
    ~ClickToDialSettingsServer() override;

    bool isListening() const { return m_listening; }

    // The answer's body for these settings.
    static QString replyBody(const QString& countryCode, const QString& regexp, const QString& useOnlyUserRegexp,
                             const QString& exclusionList);

private slots:
    void onClientConnected();
    void onGetRequest();

private:
    QTcpServer* m_server;
    SettingReader m_reader;
    bool m_listening = false;
};

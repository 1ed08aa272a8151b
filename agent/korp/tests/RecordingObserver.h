#pragma once
// The bridge's side of the device-services client in the tests: every
// result the client sends, as "name arguments" lines in arrival order.
#include "agent/bridge/application/ConfigServerClients.h"

#include <QMap>
#include <QStringList>
#include <functional>

class RecordingObserver : public IConfigSrvAdaptorObserver {
    Q_OBJECT
public:
    QStringList events;
    QByteArray settingsFile;
    QString authorizeUrl;
    QMap<int, QString>* lentMap = nullptr;
    // Run while the settings file is delivered, as the settings module's
    // download requests are.
    std::function<void()> onSettings;

    // The events whose line begins with the name.
    QStringList Named(const QString& name) const { return events.filter(QRegExp("^" + name + "\\b")); }

public slots:
    void onIterationProgress(int, int) override {}
    void onUploadFinished(int) override {}
    void onDownloadFinished(int) override {}
    void onReadyToCopyFiles() override {}
    void onControlDisabled(QStringList) override {}
    void onProfilesDownloadFinished(QStringList) override {}
    void onKORPBasicLogin_Finished(KORPAdaptorError error) override { Add("basic", QString::number(error)); }
    void onKORPDNSSDQuery_Finished(KORPDNSSDResult result, const QStringList& services) override
    {
        Add("discovery", QString::number(result) + " " + services.join(','));
    }
    void onKORPDNSSDGetUrlFromQueryResult_Finished(const QString& url) override { Add("url", url); }
    void onTokenRefreshFailed(int result, const QString& text) override
    {
        Add("refreshFailed", QString::number(result) + " " + text);
    }
    void onTokenRefreshSucceed() override { Add("refreshed", ""); }
    void onStartSAML3PartyAuthRequest(const QString& url, bool desktop) override
    {
        authorizeUrl = url;
        Add("browser", desktop ? "desktop" : "embedded");
    }
    void onKORPSAMLLogin_Finished(KORPAdaptorError error) override { Add("sso", QString::number(error)); }
    void onKORPConfigReceived(const QByteArray& data) override
    {
        settingsFile = data;
        Add("settings", QString::number(data.size()));
        if (onSettings)
            onSettings();
    }
    void onPRVAugmentConfigReceived(const QByteArray&) override {}
    void onSwitchToKORPWindowThree() override { Add("credentials", ""); }
    void onKORPFileDownloadFailed(eKORPDownloadFileType type, const QString& name) override
    {
        Add("downloadFailed", QString::number(type) + " " + name);
    }
    void onSaveKORPLocalSettings(QMap<int, QString>* map) { lentMap = map; }
    void onKORPStationLogout() { Add("logout", ""); }

private:
    void Add(const QString& name, const QString& arguments) { events.append((name + " " + arguments).trimmed()); }
};

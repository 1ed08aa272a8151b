/*
 * Turns the client's results into text that tests can compare. The slots for results append a line
 * to one shared list, so both the values and their order can be checked. The slots with empty
 * bodies only satisfy the interface and leave no trace. Nothing is cleared here, so lines from an
 * earlier run stay until a test removes them.
 */
#pragma once
// The bridge's side of the control-manager client in the tests: every
// result the client sends, as "name arguments" lines in arrival order
// (progress left out).
#include "agent/bridge/application/ConfigServerClients.h"

#include <QRegExp>
#include <QStringList>

class RecordingBrexnObserver : public IConfigSrvAdaptorObserver {
    Q_OBJECT
public:
    QStringList events;
    // Holds the latest list only; its event line is the bare word "controls", so the content must
    // be checked here.
    QStringList controls;
    QStringList profiles;

    // The events whose line begins with the name.
    QStringList Named(const QString& name) const { return events.filter(QRegExp("^" + name + "\\b")); }

public slots:
    void onIterationProgress(int, int) override {}
    void onUploadFinished(int error) override { events << "upload " + QString::number(error); }
    void onDownloadFinished(int error) override { events << "finished " + QString::number(error); }
    void onReadyToCopyFiles() override { events << "ready"; }
    void onControlDisabled(QStringList disabled) override
    {
        controls = disabled;
        events << "controls";
    }
    void onProfilesDownloadFinished(QStringList offered) override
    {
        profiles = offered;
        // The names are joined with a bar: "a" and "b" give "profiles a|b", and an empty list
        // gives "profiles " with the trailing space.
        events << "profiles " + offered.join('|');
    }
    void onKORPBasicLogin_Finished(KORPAdaptorError) override {}
    void onKORPDNSSDQuery_Finished(KORPDNSSDResult, const QStringList&) override {}
    void onKORPDNSSDGetUrlFromQueryResult_Finished(const QString&) override {}
    void onTokenRefreshFailed(int, const QString&) override {}
    void onTokenRefreshSucceed() override {}
    void onStartSAML3PartyAuthRequest(const QString&, bool) override {}
    void onKORPSAMLLogin_Finished(KORPAdaptorError) override {}
    void onKORPConfigReceived(const QByteArray&) override {}
    void onPRVAugmentConfigReceived(const QByteArray& data) override { events << "augments " + QString(data); }
    void onSwitchToKORPWindowThree() override {}
    void onKORPFileDownloadFailed(eKORPDownloadFileType, const QString&) override {}
};

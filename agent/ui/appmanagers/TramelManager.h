#pragma once
// The call server's application-platform features of every call: kept per
// session as the call events bring them, answered as the call's buttons
// (display format "action") and labels ("label"), and run when a button is
// pressed or, for a feature that asks for it, as soon as it arrives.
// Running substitutes the call's data into the feature's address: a web
// address opens in a browser or is fetched in the background, an "app://"
// one starts the program with an argument vector, never through a shell.
//
// Threads: features arrive and are read on the core adaptor's listener
// thread, buttons run on the GUI thread; the map is behind a mutex that is
// never held while a feature runs.
#include "agent/bridge/application/AdaptorManagers.h"
#include "agent/ui/base/UiRecords.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

class TramelManager : public ITramelFeatures {
public:
    // What running a feature needs from the rest of the application.
    struct Services {
        std::function<SessionDetails(int sessionId)> sessionDetails;
        // 0 while no agent is signed in.
        std::function<int()> agentState;
        // A background GET whose answer nobody waits for.
        std::function<void(const QString& url)> sendHttpRequest;
        std::function<void(const QString& url, bool embeddedBrowser)> openUrl;
        std::function<bool(const QString& program, const QStringList& arguments)> launch;
    };
    // Platform codes; 0 undefined.
    enum Platform { kUndefinedPlatform = 0, kWin = 1, kLinux = 2, kMac = 3, kAll = 4 };
    // Display-format codes; 0 undefined.
    enum Format { kUndefinedFormat = 0, kNone = 1, kAction = 2, kLabel = 3 };

    // The program's manager, over the application bridge and the hub.
    static TramelManager* instance();
    // A manager of its own (tests); missing services come from the program.
    explicit TramelManager(Services services);

    // Keeps a copy of a feature for this platform ("win" or "all") and runs
    // it at once when it asks to be run by itself.
    void addTramelFeatureForSession(int sessionId, CQeltoTramelFeature& feature) override;
    QList<CQeltoTramelFeature> getTramelActionsForSession(int sessionId) override;
    QStringList getTramelLabelsForSession(int sessionId) override;
    // Runs every feature of the session with the id, in order.
    void handleTramelButtonClicked(int sessionId, const QString& featureId) override;
    void dropTramelFeaturesForSession(int sessionId) override;
    // Replaces every placeholder ({n}, {m}, {p}, {v}, {u}, {s}, {e}, {d},
    // {a}, {i}, {xkld}, {zuop}, {kxztime}) with the call's value, in one
    // pass: a substituted value is never scanned again.
    void convertParams(int sessionId, QString& text);

    static int getFeaturePlatformFromName(const QString& name);
    static int getFeatureFormatFromName(const QString& name);

private:
    using Values = QMap<QString, QString>;
    Values placeholderValues(int sessionId);
    static QString substitute(const QString& text, const Values& values, bool percentEncode);
    void run(int sessionId, const CQeltoTramelFeature& feature);
    QList<CQeltoTramelFeature> features(int sessionId);

    Services m_services;
    std::mutex m_lock;
    QMap<int, QList<CQeltoTramelFeature>> m_features;
};

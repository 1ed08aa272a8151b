/*
 * Stands in for the managers the bridge gets from its factory and turns their calls into text that
 * a test can compare in order. The headset and presence recorders write into one list held by the
 * factory, so the order of calls between them is kept too, while the feature recorder has a list
 * of its own. The bridge owns the headset and presence managers it is given; the rest are handed
 * out as plain pointers and stay with the factory or the test. The factory must therefore outlive
 * the bridge's use of them.
 */
#pragma once
// The program's application-manager factory for the bridge's tests: the
// headset and presence managers and the application-platform features,
// each writing what it is asked as a line ("agent 1 0 12", "station 2 1",
// "added 100", "add 3 crm"), and the own presence the presence manager
// answers.
#include "agent/bridge/application/AppManagerFactory.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/settings/WEQUtils.h"

#include <QStringList>

#include <memory>

namespace AdaptorTesting {

// Records only the choice of device and the integration switch. The other calls do nothing or give
// empty answers, so a test sees no line for them.
class HeadsetRecorder : public IHeadsetManager {
public:
    explicit HeadsetRecorder(QStringList& lines) : m_lines(lines) {}
    bool hasControlDevice() override { return false; }
    void setHookState(int, int) override {}
    void setSoftphoneReady(bool) override {}
    QStringList getDeviceNameList() override { return {}; }
    QString getDeviceName() override { return {}; }
    bool setDevice(const QString& name) override
    {
        m_lines << "headset " + name;
        // Reports success for any name, so the path for a headset that cannot be selected is not
        // exercised.
        return true;
    }
    void setEnableHeadsetIntegration(bool enable) override { m_lines << QString("integration %1").arg(enable); }
    void restoreHookState(int) override {}
    void setMute(bool) override {}
    void setControlDeviceAvailability(bool) override {}

private:
    QStringList& m_lines;
};

// Writes each presence update as a line and answers queries from fixed or preset values; the
// queries themselves leave no line.
class PresenceRecorder : public IPresenceManager {
public:
    explicit PresenceRecorder(QStringList& lines) : m_lines(lines) {}
    void updateSelfPresenceFromAgentState(int state, bool logout, const QString& reason) override
    {
        // The flag is written as 0 or 1: state 1, no logout and reason "12" give "agent 1 0 12".
        m_lines << QString("agent %1 %2 %3").arg(state).arg(logout).arg(reason);
    }
    void updateSelfPresenceFromStationState(int state, bool update) override
    {
        m_lines << QString("station %1 %2").arg(state).arg(update);
    }
    void updateSelfPresenceFromSession(const SessionDetails& session) override
    {
        m_lines << QString("session %1 %2").arg(session.callId).arg(session.callState);
    }
    void requestPresenceForContacts(const QList<QHash<QString, QVariant>>& contacts) override
    {
        m_lines << QString("contacts %1").arg(contacts.size());
    }
    void onContactAdded(const QHash<QString, QVariant>& contact) override
    {
        // Only the work number is written; a contact without one gives "added " with nothing after
        // it.
        m_lines << "added " + contact.value("work").toString();
    }
    void onContactUpdated(const QHash<QString, QVariant>& contact) override
    {
        m_lines << "updated " + contact.value("work").toString();
    }
    PresenceInfo getContactPresence(const QString& userName) override
    {
        PresenceInfo info;
        info.userName = userName;
        // A fixed value that differs from the -1 seen without a connection, so a test can tell
        // that the answer came from here.
        info.availability = 2;
        return info;
    }
    PresenceInfo getSelfPresence() override { return self; }

    // Public so that a test can set the own presence before the bridge asks for it.
    PresenceInfo self;

private:
    QStringList& m_lines;
};

class TramelRecorder : public ITramelFeatures {
public:
    void addTramelFeatureForSession(int session, CQeltoTramelFeature& feature) override
    {
        lines << QString("add %1 %2").arg(session).arg(ToQString(feature.featureId));
    }
    // One default feature whatever the session, so a caller can check the count but not the
    // content.
    QList<CQeltoTramelFeature> getTramelActionsForSession(int) override { return {CQeltoTramelFeature()}; }
    QStringList getTramelLabelsForSession(int session) override { return {QString("label %1").arg(session)}; }
    void handleTramelButtonClicked(int session, const QString& id) override
    {
        lines << QString("click %1 %2").arg(session).arg(id);
    }
    void dropTramelFeaturesForSession(int session) override { lines << QString("drop %1").arg(session); }

    // Kept apart from the factory's lines, so feature calls never mix with headset and presence
    // lines.
    QStringList lines;
};

class RecordingAppManagerFactory : public IAppManagerFactory {
public:
    std::unique_ptr<IHeadsetManager> createHeadsetManager(CWEQAdaptor&) override
    {
        return std::make_unique<HeadsetRecorder>(lines);
    }
    std::unique_ptr<IPresenceManager> createPresenceManager(CWEQAdaptor&) override
    {
        auto made = std::make_unique<PresenceRecorder>(lines);
        // The plain pointer is taken before ownership passes to the caller. It is valid only as
        // long as the bridge keeps the manager, and is not reset when that goes.
        presence = made.get();
        return made;
    }
    // Gives the address of a member, so the caller must not delete it.
    ITramelFeatures* tramelFeatures() override { return &tramel; }
    INoHoldConferenceManager* noHoldConferenceManager() override { return noHoldConference; }
    IServiceObservingManager* serviceObservingManager() override { return serviceObserving; }

    QStringList lines;
    TramelRecorder tramel;
    // The presence manager the bridge owns, once it made one.
    PresenceRecorder* presence = nullptr;
    // The process-wide managers the factory names (not owned).
    INoHoldConferenceManager* noHoldConference = nullptr;
    IServiceObservingManager* serviceObserving = nullptr;
};

} // namespace AdaptorTesting

#pragma once
// The managers the application bridge hands call and sign-in events to, as
// it sees them: the headset, the no-hold conference, the service observing
// and the sound of the DTMF digits. The program registers the real ones
// with the bridge (CWEQAdaptor::SetManagers); a call that finds none logs
// one line. Everything runs on the GUI thread.
#include "agent/ui/base/UiRecords.h"

#include "core/data/SessionRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Msg {
class CSOInfoUpdatedEvent;
}

class IHeadsetManager {
public:
    virtual ~IHeadsetManager() = default;
    virtual bool hasControlDevice() = 0;
    virtual void setHookState(int state, int value) = 0;
    virtual void setSoftphoneReady(bool ready) = 0;
    virtual QStringList getDeviceNameList() = 0;
    // The name of the headset in use.
    virtual QString getDeviceName() = 0;
    // Selects the control headset by name; true when one was selected.
    virtual bool setDevice(const QString& name) = 0;
    virtual void setEnableHeadsetIntegration(bool enable) = 0;
    // 0: back to the call state; 2: back to ringing after a refused answer.
    virtual void restoreHookState(int state) = 0;
    virtual void setMute(bool mute) = 0;
    virtual void setControlDeviceAvailability(bool available) = 0;
};

class INoHoldConferenceManager {
public:
    virtual ~INoHoldConferenceManager() = default;
    virtual void PrepareNoHoldConferenceInitiation(const QString& number, bool overlap) = 0;
    virtual void CancelPendingNoHoldConference() = 0;
    // Whether the call is the no-hold conference's that waits for its
    // feature invocation.
    virtual bool isWaitingForFeatureInvocation(int callId) = 0;
    virtual void OverlapCurrentNoHoldConferenceSession(bool overlap) = 0;
    virtual bool InitiateOrCancelNoHoldConference() = 0;
    // The response's status code of a failed invocation: shown to the agent.
    virtual void ShowNoHoldConferenceError(int code) = 0;
};

class IServiceObservingManager {
public:
    virtual ~IServiceObservingManager() = default;
    virtual bool changeMode(int mode) = 0;
    virtual bool createSOSession(const QString& agentNumber) = 0;
    // 0 when no service-observing session exists.
    virtual int mode() = 0;
    virtual void endSOSession() = 0;
    // 2 while the observing feature's lamp flashes; 0 when none is known.
    virtual int GetState() { return 0; }
    // The session as the windows see it.
    virtual SOInfo getSOInfo() { return {}; }
    // The connection of an incoming automatic service-observing call.
    virtual void setSOSessionId(int /*sessionId*/) {}
    // Everything back to none, without an announcement.
    virtual void resetSOState() {}
    // The server's service-observing information.
    virtual void processSOInfoUpdatedEvent(const Msg::CSOInfoUpdatedEvent& /*event*/) {}
};

// Where the DTMF digits go: mode 0 in-band, 1 out-of-band; tone codes 23
// to 34.
class IDtmfMedia {
public:
    virtual ~IDtmfMedia() = default;
    virtual void SetDTMFMode(int mode) = 0;
    virtual void SendDTMF(int toneCode) = 0;
    virtual void PlayDTMF(int toneCode, int durationMs) = 0;
};

// The application-platform features of the calls: kept per session, shown
// as the call's buttons and labels, run when pressed or at once.
class ITramelFeatures {
public:
    virtual ~ITramelFeatures() = default;
    virtual void addTramelFeatureForSession(int sessionId, CQeltoTramelFeature& feature) = 0;
    virtual QList<CQeltoTramelFeature> getTramelActionsForSession(int sessionId) = 0;
    virtual QStringList getTramelLabelsForSession(int sessionId) = 0;
    virtual void handleTramelButtonClicked(int sessionId, const QString& featureId) = 0;
    // The session's call ended, or a new call took its id.
    virtual void dropTramelFeaturesForSession(int sessionId) = 0;
};

struct AdaptorManagers {
    IHeadsetManager* headset = nullptr;
    INoHoldConferenceManager* noHoldConference = nullptr;
    IServiceObservingManager* serviceObserving = nullptr;
    // Null: the audio adaptor of the media engine.
    IDtmfMedia* dtmf = nullptr;
    ITramelFeatures* tramel = nullptr;
};

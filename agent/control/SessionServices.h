#pragma once
// What the call sessions and their line displays ask of the parts above the
// control layer (the application bridge, the service-observing manager, the
// one-step conference, the audio adaptor): the program registers them at
// start-up (SetSessionServices). Until then every question gets the neutral
// answer of this base class.
#include "agent/control/OperationDetails.h"
#include "agent/ui/base/UiRecords.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace WEQMedia {
class CWRTCAudioAdaptor;
}

class ISessionServices {
public:
    virtual ~ISessionServices() = default;
    // The agent state the control layer keeps; 0 while no agent is signed in.
    virtual int GetAgentState() { return 0; }

    // The local contact-list item of a number as its entries ("firstName",
    // "lastName", "work" ...); empty when there is none.
    virtual QMap<QString, QString> FindContactListItemByPhone(const QString& /*number*/, int /*kind*/) { return {}; }
    virtual PresenceInfo GetPresenceInfo(const QString& /*number*/) { return {}; }

    // The number the agent dialled for the call being placed.
    virtual QString GetInitialNumber() { return {}; }
    virtual void ClearInitialNumber() {}

    // The application-platform features offered on a call.
    virtual void AddTramelFeatureForSession(int /*session*/, const CQeltoTramelFeature& /*feature*/) {}
    virtual QList<CQeltoTramelFeature> GetTramelActionsForSession(int /*session*/) { return {}; }
    virtual QStringList GetTramelLabelsForSession(int /*session*/) { return {}; }
    // The session's call ended, or a new call arrived under its id.
    virtual void DropTramelFeaturesForSession(int /*session*/) {}

    // The greeting file (a name in the greetings folder) for calls through
    // the KXZ; empty when none.
    virtual QString GetGreetingFilePathByKXZ(const QString& /*kxz*/) { return {}; }

    // Invokes the feature of the agent feature manager's button.
    virtual void InvokeFeature(int /*featureIndex*/) {}

    // Service observing.
    virtual bool IsServiceObservingActive() { return false; }
    virtual bool isSOSession(int /*session*/) { return false; }
    virtual QString soEntity() { return {}; }
    virtual void updateSOOnSessionEnded(int /*session*/) {}

    // Holds a consult completion until the call's screen pop confirms it.
    virtual void InitiateOperationCompleteWaiting(int /*callId*/, int /*operation*/,
                                                  std::shared_ptr<OperationDetails::BaseOperationDetails> /*details*/)
    {
    }
    virtual void CompletePendingOperationAfterUnhold(int /*callId*/) {}

    // The one-step conference under way: its conference id and the id of
    // its destination party (-1 each when none).
    virtual int OneStepConferenceId() { return -1; }
    virtual int OneStepConferenceDestinationId() { return -1; }

    // The audio adaptor that plays greetings; null when there is none.
    virtual std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> GetAudioAdaptor() { return nullptr; }
};

// Never null.
ISessionServices& SessionServices();
// Null restores the neutral answers. Not owned.
void SetSessionServices(ISessionServices* services);

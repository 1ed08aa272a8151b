#pragma once
// The strip of three call panels in the main window. The UI manager hands it
// every session the control layer reports; the container binds the session
// to the panel of its line, keeps the panels consistent with each other
// (which call is held, which panel waits for a consultation, which one shows
// a service-observing session), writes a call-history record when a call or
// a conference leaves a panel, and relays the panels' requests as its own
// signals. GUI thread only.
#include "agent/bridge/TelephonyAction.h"
#include "agent/ui/appmanagers/ServiceObservingManager.h"
#include "agent/ui/base/UIKeys.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"
#include "agent/ui/callviews/models/ContactNumberInfo.h"
#include "agent/widgets/CustomFrame.h"

#include <QList>
#include <QMap>

class CallPanel;
class CLockManager;

// A history record: text keys to values (all texts except "remoteUsers").
using HashMapData = MappedRecord;
// The list a record belongs to (ContactListMode, shared with the contacts
// and history windows).
constexpr ContactListMode kContactListModeContacts = ContactListContacts;
constexpr ContactListMode kContactListModeHistory = ContactListHistory;

class CallPanelContainer : public CCustomFrame {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 3;

    CallPanelContainer(CLockManager* lockManager, QWidget* parent = nullptr);
    ~CallPanelContainer() override;

    // Builds the panels and registers the shortcuts; called once.
    void setupUIWidgets();

    void updateSession(const SessionDetails& session, ConferenceSessionDetails* conference, bool recovering,
                       const SOInfo& soInfo);
    void removeSession(const SessionDetails& session);
    void onSOInfoUpdated(const SOInfo& info);
    void disableNewCallDialing(bool disable, int count);
    void updatePresenceInfo(const PresenceInfo& presence);

    // Broadcasts to every panel.
    void setPanelsCallButtonsEnabled(bool enable);
    void disableNewCallDialingOnAllPanels();
    void setDropVisibleOnHeldCalls(bool visible);
    void setServiceObservingAvailable(bool available);
    void setWorkCodeFeatureAvailable(bool available);
    void setSpeedDialList(const QMap<QString, QString>& entries);
    void setCallWorkCodes(const QMap<QString, QString>& codes);
    void updateNoHoldConferenceState(const NHCInfo& info);
    void setObservingHintOnRingingPanel(bool observing);

    CallPanel* getCallPanelByLineId(int lineId) const;
    CallPanel* getCallPanelBySessionId(int sessionId) const;
    CallPanel* getFreeCallPanel() const;
    void setLineIdForCallPanel(CallPanel* panel, int lineId);
    // A make-call refused at once binds no call: the free lines reserved
    // for an outgoing call are free for any call again. (No line dials
    // while another line's call is being set up: new-call dialing stays
    // disabled until the station has answered that request.)
    void releaseOutgoingReservations();

    // History records (CallPanelContainerHistory.cpp).
    void SaveCallInHistory(const SessionDetails& session, CallPanel* panel);
    void SaveConferenceInHistory(const SessionDetails& session, CallPanel* panel);

    // The panels in their order (the shortcuts' "first").
    QList<CallPanel*> panels() const;
    // The line the dial pad types into while no panel holds it: the idle
    // panel that has the focus, else the first idle panel; none when every
    // line is busy.
    CallPanel* dialPadLine() const;
    // The line that shows the call `callId` and takes the dial pad's keys
    // for it; none when no line shows that call yet (its face follows the
    // call's events) or its face gives the keys nowhere.
    CallPanel* dialPadCallLine(int callId) const;

signals:
    void raiseDTMFButtonEntered(UIKeys key);
    void raiseGrabDialPadInput(QObject* panel, bool grab);
    void raiseSaveHistory(const HashMapData& record, ContactListMode mode);
    void raiseCreateSOSession(const QString& number);
    void raiseChangeSOMode(ServiceObservingMode mode);
    void raiseDropCoaching();
    void raiseDropSOSession();
    void raisePerformTelephonyAction(int sessionId, int otherId, TelephonyAction action, const QString& number,
                                     bool applyDialingRules);
    void raisePerformTelephonyActionWithActiveCall(int otherId, TelephonyAction action, const QString& number,
                                                   bool applyDialingRules);
    void raiseTramelButtonClicked(int connectionId, const QString& featureId);
    void raiseInvokeFeatureWorkCode(const QString& code, int sessionId);
    void raiseInitiateNoHoldConference(const QString& number, bool applyDialingRules);
    void raiseCancelPendingNoHoldConference();
    void raiseShowNotification(const QString& text);

private:
    struct Entry {
        CallPanel* panel;
        int lineId;
    };

    void relayPanelSignals(CallPanel* panel);
    void registerShortcuts();
    void bindPanel(Entry& entry, const SessionDetails& session);
    Entry* entryOf(const CallPanel* panel);
    CallPanel* firstPanelIn(int callState) const;
    void resetPendingObservingPanel();
    void addSOPendingSession(const SOInfo& info);
    void switchToObserving(const SOInfo& info);

    QList<Entry> m_callPanels;
    bool m_newCallDialingDisabled = true;
    CLockManager* m_lockManager;
    bool m_serviceObservingAvailable = false;
};

#pragma once
// One call's strip in the main window. The container binds a panel to a
// line and hands it the call's SessionDetails on every change; the panel
// shows the session by switching its face for the session's CallState
// (labels, icons, buttons, texts, colours, the running timer). The agent's
// clicks, keys and dial-pad presses leave as "raise..." signals that the
// container relays; the panel never calls the control layer and never
// changes its face on its own after a request. GUI thread only.
#include "agent/bridge/TelephonyAction.h"
#include "agent/ui/appmanagers/ServiceObservingManager.h"
#include "agent/ui/base/UIKeys.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/DTMFEventFilter.h"
#include "agent/widgets/CustomFrame.h"

#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>

class CCallInfoDisplayController;
class CDynamicControlBox;
class CLockManager;
class QAction;
class QMenu;
class QEvent;
class QTimer;
struct CallPanelForm;

class CallPanel : public CCustomFrame {
    Q_OBJECT
public:
    // Seconds since 1970 (UTC); the panel's one source of the time.
    using Clock = std::function<unsigned int()>;
    // The period of the panel's timers.
    static constexpr int kTimerPeriodMs = 1000;

    CallPanel(int position, CLockManager* lockManager, QWidget* parent = nullptr);
    ~CallPanel() override;

    // 220 x 105 at least, and as high as the face shown needs (a transfer or
    // conference entry with its hint below it), so that the window makes
    // room for it rather than squeezing a row.
    QSize minimumSizeHint() const override;

    // Test seam: the system time unless set; agent_callviews_tests and
    // agent_callviews_shots_tests give a clock of their own.
    void setClock(Clock clock);

    void setPanelId(int id) { m_panelId = id; }
    int panelId() const { return m_panelId; }
    int position() const { return m_position; }

    SessionDetails getCallerDetails() const;
    void setCallerDetails(const SessionDetails& details);
    void setConferenceDetails(ConferenceSessionDetails* details);
    void switchFace(CallState state, bool bIsOutgoingCall, unsigned int startTime);
    CallState faceState() const { return m_faceState; }
    // The widget the dial pad's keys go to is there and shown (the face
    // drawn last gave the panel one).
    bool takesDialPadKeys() const { return !m_dialPadTarget.isNull() && m_dialPadTarget->isVisible(); }

    void disableNewCallDialing(bool disable);
    void setCallButtonsEnabled(bool enable);
    void setRetrieveAllowed(bool allowed, bool apply);
    void setConferenceButtonEnabled(bool enable);
    void setTransferButtonEnabled(bool enable);
    void stopConferenceTimer();
    void restartCallTimer();
    void clearWorkCodes();
    bool isOutgoingReserved() const { return m_outgoingReserved; }
    void clearOutgoingReservation() { m_outgoingReserved = false; }
    int getCallDuration() const { return m_callSeconds; }
    int getConferenceDuration() const { return m_conferenceSeconds; }
    SOInfo getSOInfo() const { return m_soInfo; }
    void updateNoHoldConferenceState(const NHCInfo& info);
    // The Complete and Cancel buttons of a pending transfer (1) or
    // conference (2, 5) in place of the call buttons.
    void showPendingOperationFace(int kind);
    void setSpeedDialList(const QMap<QString, QString>& entries);
    void setCallWorkCodes(const QMap<QString, QString>& codes);
    void addWorkCodeForSession(const QString& code);
    void setPresenceInfo(const PresenceInfo& presence);
    void setServiceObservingAvailable(bool available);
    void setWorkCodeFeatureAvailable(bool available) { m_workCodeFeatureAvailable = available; }
    void setDropVisible(bool visible);
    void setObservingHint(bool observing);

    // "H:mm:ss" when an hour or more, else "mm:ss".
    static QString formatDuration(int seconds);

signals:
    void raiseTelephonyAction(TelephonyAction action);
    void raisePerformTelephonyAction(int sessionId, int otherId, TelephonyAction action, const QString& number,
                                     bool applyDialingRules);
    void raisePerformTelephonyActionWithActiveCall(int otherId, TelephonyAction action, const QString& number,
                                                   bool applyDialingRules);
    void raiseDTMFInputFinished();
    void raiseDTMFButtonEntered(UIKeys key);
    void raiseGrabDialPadInput(QObject* panel, bool grab);
    void raiseTramelButtonClicked(int connectionId, const QString& featureId);
    void raiseDropSOSession();
    void raiseChangeSOMode(ServiceObservingMode mode);
    void raiseDropCoaching();
    void raiseInvokeFeatureWorkCode(const QString& code, int sessionId);
    void raiseCreateSOSession(const QString& number);
    void raiseInitiateNoHoldConference(const QString& number, bool applyDialingRules);
    void raiseCancelPendingNoHoldConference();

public slots:
    void handleTelephonyAction(TelephonyAction action);
    void handleTransfOrConfAction(int otherId, const QString& number, int operation);
    void handleDropConsult();
    void handleCancelTransfOrConf();
    void handleConfirmConsult(int operation);
    void handleFrameColorChangeRequest(bool request) { m_frameColorRequest = request; }
    void handleFrameColorBackGroundChangeRequest(bool request) { m_frameBackgroundRequest = request; }
    void handleDropSOSession();
    void onInitTransferClicked();
    void onInitConferenceClicked();
    void onSOInfoUpdated(const SOInfo& info);
    void onHeldCallClicked();
    void onRetrieveCallClicked();
    void onAcceptCallClicked();
    void onMakeCallClicked();
    void onRejectCallClicked();
    void onSOClicked();
    void onJoinCallClicked();
    void onCompleteTransferClicked();
    void onCompleteConferenceClicked();
    void onCancelPendingOperationClicked();
    void onCompletePendingOperationClicked();
    void onCancelTransferClicked();
    void onCancelConferenceClicked();
    void onTransferClicked();
    void onConferenceClicked();
    void onRingingTimerTicked();
    void onCallTimerTicked();
    void onHeldTimerTicked();
    void onConferenceTimerTicked();
    void onCallMenuTimerTicker() { m_callMenuBlink = !m_callMenuBlink; }
    void onDialingTimerTicked();
    void onDropPartyTriggered(int partyId);
    void onSpeedDialActionTriggered(QAction* action);
    void onEnter();
    void onLeave();
    void onDTMFClicked();
    void onDTMFFromMenuClicked();
    void onDTMFInputFinished();
    void onDTMFChanged(const QString& text);
    void onFocusChanged(QWidget* lost, QWidget* got);
    void onDTMFInitiatedFromKeyboard(const QString& key);
    void onWorkCodeClicked();
    void onWorkCodeFinished();
    void onWorkCodeAdded();
    void handleDialpadClick(UIKeys key);
    void onSOModeChanged(int index);
    void onEditControlFocusIn(QWidget* sender);
    void onParticipantsButtonVisibilityChanged(bool visible);

protected:
    bool event(QEvent* event) override;

private:
    // Construction and wiring (CallPanel.cpp).
    void setupUIWidgets();
    void applyLocks();
    QList<QWidget*> callButtons() const;

    // Faces (CallPanelFaces.cpp).
    void setPanelName(const QString& name);
    void setCallType(const QString& type);
    void setStatusText(const QString& text);
    void updateAccessibleName();
    void updatePresenceIcon();
    void applyHeldStyling(bool kxzCall, bool bIsOutgoingCall);
    void applyDtmfMenuRule();
    void setWhiteLabels();
    void showIdleFace();
    void showRingingFace();
    void showDialingFace(bool delivered);
    void showBridgedFace();
    void showHeldFace();
    void showActiveFace(bool pending, unsigned int startTime, const bool openBoxes[4]);
    void showObservingFace();
    void showCoachingPendingFace();
    void showConsultFace(CallState state, bool dtmfWasOpen);
    void showWaitConsultFace();
    bool isKxzCall() const { return !m_details.kxzName.isEmpty(); }

    // Timers (CallPanelTimers.cpp).
    unsigned int now() const;
    void startTimer(QTimer* timer);
    void resetCounters();
    void startCallTimer(unsigned int startTime);
    void writeTimerLabel(int seconds);

    // Entries (CallPanelOperations.cpp).
    void openConferenceInput();
    void closeEntry();
    void redrawCallerDetails();
    void hideEntriesFor(QWidget* keep);
    void showWorkCodeBox();
    int readIntSetting(int id) const;
    bool noHoldConferenceFeaturePresent() const;

    // The "..." menu (CallPanelMenu.cpp). Its entries follow the face's
    // buttons: offered while the face shows them (noted at each face
    // switch), enabled while they are (when the menu opens). Transfer and
    // conference name the number they stand for: the one typed into their
    // box, else into the number box.
    void setupCallMenu();
    void noteCallMenuEntries();
    void updateCallMenu();
    QString callMenuNumber(const CDynamicControlBox* box) const;
    void openEntryFromCallMenu(bool transfer);

    // Keyboard capture (CallPanelDtmf.cpp).
    void showDTMFInputBox();
    void startKeyboardCapture();
    void stopKeyboardCapture();
    void connectKeyboardCapture();
    void installKeyFilter(QWidget* widget);

    // Service observing (CallPanelObserving.cpp).
    void fillModeBox();
    void selectStoredMode();

    // Log levels of the trace logger's scale beside trc::kLevelWarning.
    static constexpr int kTraceCritical = 2;
    static constexpr int kTraceError = 3;

    int m_panelId = -1;
    std::unique_ptr<CallPanelForm> ui;
    bool m_timerKeptHidden = false;
    SOInfo m_soInfo;
    QString m_nhcNumber;
    int m_nhcState = 0;
    int m_nhcSessionId = -1;
    bool m_nhcFlag = false;
    CallState m_faceState = kCallStateIdle;
    bool m_nhcInitiated = false;
    bool m_serviceObservingAllowed = false;
    bool m_callMenuBlink = false;
    bool m_workCodeFeatureAvailable = false;
    bool m_frameColorRequest = false;
    bool m_frameBackgroundRequest = false;
    int m_pendingKind = 0; // 0 none, 1 transfer, 2 conference
    SessionDetails m_details;
    ConferenceSessionDetails* m_conferenceDetails = nullptr;
    bool m_outgoingReserved = false;
    bool m_newCallDialingDisabled = true;
    bool m_retrieveAllowed = false;
    QTimer* m_pRingingTimer = nullptr;
    QTimer* m_pCallTimer = nullptr;
    QTimer* m_pHeldTimer = nullptr;
    QTimer* m_pConferenceTimer = nullptr;
    QTimer* m_pCallMenuTimer = nullptr;
    QTimer* m_pDialingTimer = nullptr;
    int m_ringingTicks = 0;
    int m_callSeconds = 0;
    int m_heldSeconds = 0;
    int m_conferenceSeconds = 0;
    int m_dtmfLength = 0;
    unsigned int m_callStart = 0;
    unsigned int m_conferenceStart = 0;
    unsigned int m_heldStart = 0;
    int m_dialingTicks = 0;
    int m_position;
    QPointer<QWidget> m_dialPadTarget;
    CLockManager* m_lockManager;
    DTMFEventFilter m_keyFilter;
    std::unique_ptr<CCallInfoDisplayController> m_callInfoDisplay;
    QMenu* m_pDTMFMenu = nullptr;
    Clock m_clock;
    QList<QMetaObject::Connection> m_captureConnections;
    QMetaObject::Connection m_finishRelay;
};

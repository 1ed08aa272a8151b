/*
 * Gives the observer slots default bodies for derived managers to override, and carries the logs
 * export in full. onLogsSaveAs collects the exporter's arguments, has flushLogs run each flush on
 * a pool thread while a nested event loop serves the GUI, then starts the exporter as a child
 * process. From there control returns through signals: onProcessFinished disposes of the process,
 * and onProcessCanceled kills it and leaves the disposal to that slot. m_flushing and the state of
 * m_exporter together keep a second export out, so both must stay true to what is running.
 */
#include "agent/ui/managers/base/BaseUIManager.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SecurityStorageModule.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>

namespace {

// Each flush gets this time anew, so it bounds no total: two slow flushes are each asked to stop
// after about 2,000 ms.
constexpr int kFlushWatchdogMs = 2000;
// Longest wait for the exporter to start; the GUI thread is blocked meanwhile, unlike during the
// flushes.
constexpr int kExporterStartMs = 30000;
// The box of an export whose exporter did not start: titled with the
// product's name.
constexpr MessageType kExportFailedMessage = MessageType(0);

} // namespace

// applicationDirPath needs the QCoreApplication object, so a manager must be made after it.
BaseUIManager::BaseUIManager(QObject* parent)
    : WEQObserverInterface(parent), m_flushWatchdog(new QTimer(this)), m_flushSteps(DefaultLogFlushSteps()),
      m_exporterProgram(QCoreApplication::applicationDirPath() + "/CrashReporter")
{
    // One timeout per start, so a flush is asked to stop once at most.
    m_flushWatchdog->setSingleShot(true);
}

BaseUIManager::~BaseUIManager()
{
    if (m_pRecoveryTimer)
        m_pRecoveryTimer->deleteLater();
    // Runs after the derived manager's destructor body and members are gone, so nothing here may
    // count on them.
    SecurityStorageModule::instance()->purgeIfStorageModeChanged();
    // Deleting the timer also takes it off this object's child list, so QObject's destructor does
    // not delete it again.
    delete m_flushWatchdog;
}

void BaseUIManager::Initialize()
{
    WEQ_TRACE() << "Enter";
}

// Must not be called while an export is flushing: flushLogs serves events while it holds
// references into this vector, which the assignment would leave dangling.
void BaseUIManager::setLogFlushSteps(std::vector<LogFlushStep> steps)
{
    m_flushSteps = std::move(steps);
}

// Read at the next start, so an exporter already running is unaffected.
void BaseUIManager::setExporterProgram(const QString& program)
{
    m_exporterProgram = program;
}

void BaseUIManager::showTrayMessage(const QString&)
{
    WEQ_TRACE() << "Enter";
}

bool BaseUIManager::hasStartupWindow() const
{
    return false;
}

void BaseUIManager::showStartupProgress(const QString&) {}

void BaseUIManager::onLogsSaveAs()
{
    WEQ_TRACE() << "Enter";
    // Events are served during the flushes, so the menu may ask again; a
    // second exporter would take the first one's place.
    if (m_flushing || (m_exporter && m_exporter->state() != QProcess::NotRunning)) {
        WEQ_TRACE() << "A logs export is under way";
        return;
    }
    // Taken before the flushes, which serve events, so the export uses the folders as they were
    // when it was asked for.
    const QStringList arguments = CrashReporterArguments(CurrentLogsExportFolders());
    flushLogs();
    // An exporter still held here is not running, for example one that failed to start: that emits
    // no finished signal, so onProcessFinished never cleared the member.
    if (m_exporter)
        m_exporter->deleteLater();
    m_exporter = new QProcess(this);
    // Connected before the start so that an exporter that ends at once is still cleaned up.
    connect(m_exporter, SIGNAL(finished(int, QProcess::ExitStatus)), this,
            SLOT(onProcessFinished(int, QProcess::ExitStatus)));
    m_exporter->start(m_exporterProgram, arguments, QIODevice::ReadWrite);
    if (m_exporter->waitForStarted(kExporterStartMs))
        return;
    // A start that failed leaves the process in m_exporter in the NotRunning state, so the guard
    // above lets the agent ask again.
    WEQ_TRACE() << "Can't run the CrashReporter";
    // Otherwise the person who asked sees nothing happen.
    onShowErrorMessage(tr("The logs could not be exported: the log exporter could not be started."),
                       kExportFailedMessage, nullptr, nullptr, nullptr, true, false);
}

void BaseUIManager::flushLogs()
{
    // Set before the first nested loop, since a menu action served there can re-enter
    // onLogsSaveAs.
    m_flushing = true;
    for (const LogFlushStep& step : m_flushSteps) {
        // One loop per step: a step's queued quit cannot end the wait for another.
        QEventLoop loop;
        // Runs on the GUI thread while the flush may still be busy on a pool thread, so abort must
        // be callable alongside flush.
        auto connection = connect(m_flushWatchdog, &QTimer::timeout, this, [&step] {
            WEQ_TRACE().SetLevel(4) << "A log flush took too long: asking it to stop";
            step.abort();
        });
        // The task quits the loop through its queue, so a task done before
        // the loop runs still ends it.
        QThreadPool::globalInstance()->start(QRunnable::create([&step, &loop] {
            // step and loop are held by reference, so the quit must come last: nothing in the task
            // may use them after it.
            step.flush();
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        }));
        // The clock also covers time the task spends waiting for a free pool thread.
        m_flushWatchdog->start(kFlushWatchdogMs);
        // The wait ends with the flush, not with the watchdog: a flush of 500 ms is not asked to
        // stop, while one of 2,500 ms is asked at about 2,000 and awaited until it returns.
        loop.exec();
        m_flushWatchdog->stop();
        // Without this, a later step's timeout would also call this step's abort.
        disconnect(connection);
    }
    m_flushing = false;
}

void BaseUIManager::onProcessFinished(int, QProcess::ExitStatus)
{
    WEQ_TRACE() << "Enter";
    // Only the exporter that ended goes, whichever the member holds now.
    auto* process = qobject_cast<QProcess*>(sender());
    // sender() is null when the slot is called directly rather than by a signal; there is then
    // nothing to dispose of.
    if (!process)
        return;
    // Deletion is deferred because the process is still emitting the signal being handled.
    process->deleteLater();
    // Cleared so that exporterProcess and the next export do not see a process that is due for
    // deletion.
    if (process == m_exporter)
        m_exporter = nullptr;
}

void BaseUIManager::onProcessCanceled()
{
    WEQ_TRACE() << "Enter";
    // The member is kept here: the kill makes the process emit finished, and onProcessFinished
    // then clears it. Killing one that no longer runs does nothing.
    if (m_exporter)
        m_exporter->kill();
}

void BaseUIManager::onPrvLoginTypeChanged(int)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowValidationErrorMessage(int error)
{
    QString reason;
    // 3 combines 1 and 2; any other value, 0 included, returns with neither a tray message nor a
    // trace.
    switch (error) {
    case 1:
        reason = tr("hostname");
        break;
    case 2:
        reason = tr("SIP domain");
        break;
    case 3:
        reason = tr("hostname and SIP domain");
        break;
    default:
        return;
    }
    const QString message =
        tr("Server certificate validation failed by %1. Using this server may be unsecure.").arg(reason);
    // A virtual call, so a derived manager's override decides how the text is shown. Error 2, for
    // example, gives "Server certificate validation failed by SIP domain." and the warning after
    // it.
    showTrayMessage(message);
    WEQ_TRACE() << message;
}

void BaseUIManager::onShowPhoneDisplayMessage(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onQStatsReceived(const CAgentQStatsInfo&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKivmetrReceived(const CAgentKivmetrInfo&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSetAgentStateChange(AgentState)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onUpdateAgentStateTime(uint)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSetStationState(UIStationState)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSCSessionStateChanged(int)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSCH323EndpointLogoutRequested()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowRecovering()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onRecoveryCompletedSuccessfully()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSOInfoUpdated(const SOInfo&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSetLoggedInAgentID(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onAddSession(const SessionDetails&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onUpdateSession(const SessionDetails&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onRemoveSession(const SessionDetails&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onMuteStateChanged(bool, bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSetRemoteMute(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSetMuteForGreeting(int)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSetMuteForGreetingDelay()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onPlayGreetingStop()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onRemoteSetVolume(int)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onRemoteConfirmSetVolume(bool)
{
    WEQ_TRACE() << "Enter";
}

// Launches nothing and drops both arguments; an override must do the work.
void BaseUIManager::onLaunchApp(const QString&, const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onOpenConfirmQuitDialog(int)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShutdown(const QString&)
{
    WEQ_TRACE() << "Enter";
}

// Does not end the application or look at the flag; quitting is left to an override.
void BaseUIManager::onQuit(bool)
{
    WEQ_TRACE() << "Enter";
}

// The receiver and function for cancelling are dropped, so this default offers no way to cancel
// the login.
void BaseUIManager::onAgentLoginStarted(const QObject*, const char*)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onAgentLoginCompleted(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onAgentLoginFinishing()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onAgentLogoutStarted()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onAgentLogoutCompleted(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onOpenConfirmAgentLogoutDialog(const QString&, bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSetLogoutInProgress()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSetCancelButtonAvailability(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onStationLoginStarted(const QObject*, const char*)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onStationLoginCompleted(int, bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onStationLogoutStarted()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onStationLogoutCompleted(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onBREXNLoginStarted()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onBREXNLoginCompleted(int)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onBREXNLogoutStarted()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onBREXNLogoutCompleted(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onPRVProfilesDownloadFinished(const QStringList&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onPRVProfileConfigurationDownloadStarted()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPLoginStarted(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPLoginCompleted(int)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::completeKORPLogout()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPDNSSDQueryLookupStarted()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPDNSSDQueryLookupCompleted(int, const QStringList&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPTokenRefreshFailed(int, const QString&, int)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPTokenRefreshSucceed()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSwitchLoginDialogToKORPWindowThree()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPDNSSDGetUrlFromQueryResult_UpdateUrl(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPGreetingFileDownloadFailed(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPCertificateFileDownloadFailed(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPLockManagerDownloaded()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onUpdateUIonConfigChanges()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onConferenceCreateCompleted(ConferenceErrorReason)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onTransferCompleted(const SessionDetails&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onTransferFailed()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onMWIUpdate(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onMWIShow(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onQPRDownloadFinished()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSMRedirectRequestReceived()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onUpdateEnableAgentRegister(AgentAllowRegisterType)
{
    WEQ_TRACE() << "Enter";
}

// The model is neither stored nor deleted, so its ownership is unchanged by this default.
void BaseUIManager::onSetTableModel(int, QAbstractItemModel*)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowProgress(const QString&, const QObject*, const char*)
{
    WEQ_TRACE() << "Enter";
}

// onLogsSaveAs reports a failed start through this virtual call, so without an override that
// failure shows only as trace lines.
void BaseUIManager::onShowErrorMessage(const QString&, MessageType, const QObject*, const char*, QWidget*, bool, bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowQuestionMessage(const QString&, MessageType, const QObject*, const char*, bool, QWidget*,
                                          bool, bool)
{
    WEQ_TRACE() << "Enter";
}

// This overload takes separate accept and reject functions. A derived class that declares just one
// of the two overloads hides the other from calls made through its own type.
void BaseUIManager::onShowQuestionMessage(const QString&, MessageType, const QObject*, const char*, const char*, bool,
                                          QWidget*, bool, bool, int, bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowWrongStationMessage()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowFeatureInvocationErrorMessage()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowNoHoldConferenceErrorMessage(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onNoHoldConferenceStateUpdated(const NHCInfo&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowOverlapNoHoldConferenceMessage()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowSOErrorMessage(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowAgentStateEventError(etAGENT_ERROR_CODES)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowAudioErrorMessages(const QStringList&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowAudioErrorMessage(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowCertificateErrorMessage(int)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowExpiredCerts(const QString&, const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowNetworkMessageBox(const QString&, const QString&, const char*)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onAgentStateChanged(AgentState, const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowMyCertFailureMessage()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onLdapSearchStarted()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSearchContactError()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onStopContactsFetch()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onDisableNewCallDialing(bool, bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onChangeAuxReasonCode(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSetFlagReasonCodeFromServer(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSetFlagActAgntAuxWorkFeatureButton(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSupportedDevice(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onInputDeviceAvailabilityChanged(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onProcessScreenPopParameterStart()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onProcessScreenPopParameterFinished()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onOpenUrl(const QString&, bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onPresenceConnectionStatusChanged(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onUpdatePresenceInfo(const PresenceInfo&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onUpdateSelfPresenceInfo(const PresenceInfo&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onAddWorkCodeForSession(int, const QString&)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onCallAppearancesCountUpdated(int, bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onAlwaysOnTop(bool)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPForceLogout()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onShowSAMLLoginWindow()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onSCDeviceIPChanged()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onFocusOnLoginDialog()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onFocusOnMainWindow()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onAuxFeatureInvocationFailed()
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPLoginStepChanged(KORPLoginWindowType, KORPLoginWindowType)
{
    WEQ_TRACE() << "Enter";
}

void BaseUIManager::onKORPSignInFailure()
{
    WEQ_TRACE() << "Enter";
}
void BaseUIManager::onSetStationLoginAttempt(int)
{
    WEQ_TRACE() << "Enter";
}

// No page is loaded and no failure is reported, so a manager that supports this login must
// override it.
void BaseUIManager::onKORPSAMLLoadAuthPageRequest(const QString&, bool)
{
    WEQ_TRACE() << "Enter";
}

// The observer interface's slots in their order, and the base's defaults:
// each slot only writes its DBG "Enter" line.
#include "ManagersTesting.h"

#include <QMetaMethod>
#include <QMetaType>
#include <QVariant>
#include <gtest/gtest.h>

#include <vector>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

const char* const kSlotsInOrder[] = {
    "onShowPhoneDisplayMessage(QString)",
    "onQStatsReceived(CAgentQStatsInfo)",
    "onKivmetrReceived(CAgentKivmetrInfo)",
    "onSetAgentStateChange(AgentState)",
    "onUpdateAgentStateTime(uint)",
    "onSetStationState(UIStationState)",
    "onSCSessionStateChanged(int)",
    "onSCH323EndpointLogoutRequested()",
    "onShowRecovering()",
    "onRecoveryCompletedSuccessfully()",
    "onSOInfoUpdated(SOInfo)",
    "onSetLoggedInAgentID(QString)",
    "onSetStationLoginAttempt(int)",
    "onAddSession(SessionDetails)",
    "onUpdateSession(SessionDetails)",
    "onRemoveSession(SessionDetails)",
    "onMuteStateChanged(bool,bool)",
    "onSetRemoteMute(bool)",
    "onSetMuteForGreeting(int)",
    "onSetMuteForGreetingDelay()",
    "onPlayGreetingStop()",
    "onRemoteSetVolume(int)",
    "onRemoteConfirmSetVolume(bool)",
    "onLaunchApp(QString,QString)",
    "onOpenConfirmQuitDialog(int)",
    "onShutdown(QString)",
    "onQuit(bool)",
    "onAgentLoginStarted(const QObject*,const char*)",
    "onAgentLoginCompleted(bool)",
    "onAgentLoginFinishing()",
    "onAgentLogoutStarted()",
    "onAgentLogoutCompleted(bool)",
    "onOpenConfirmAgentLogoutDialog(QString,bool)",
    "onSetLogoutInProgress()",
    "onSetCancelButtonAvailability(bool)",
    "onStationLoginStarted(const QObject*,const char*)",
    "onStationLoginCompleted(int,bool)",
    "onStationLogoutStarted()",
    "onStationLogoutCompleted(bool)",
    "onBREXNLoginStarted()",
    "onBREXNLoginCompleted(int)",
    "onBREXNLogoutStarted()",
    "onBREXNLogoutCompleted(bool)",
    "onPRVProfilesDownloadFinished(QStringList)",
    "onPRVProfileConfigurationDownloadStarted()",
    "onKORPLoginStarted(QString)",
    "onKORPLoginCompleted(int)",
    "completeKORPLogout()",
    "onKORPDNSSDQueryLookupStarted()",
    "onKORPDNSSDQueryLookupCompleted(int,QStringList)",
    "onKORPTokenRefreshFailed(int,QString,int)",
    "onKORPTokenRefreshSucceed()",
    "onSwitchLoginDialogToKORPWindowThree()",
    "onKORPDNSSDGetUrlFromQueryResult_UpdateUrl(QString)",
    "onKORPSAMLLoadAuthPageRequest(QString,bool)",
    "onKORPGreetingFileDownloadFailed(QString)",
    "onKORPCertificateFileDownloadFailed(QString)",
    "onKORPLockManagerDownloaded()",
    "onUpdateUIonConfigChanges()",
    "onConferenceCreateCompleted(ConferenceErrorReason)",
    "onTransferCompleted(SessionDetails)",
    "onTransferFailed()",
    "onMWIUpdate(bool)",
    "onMWIShow(bool)",
    "onQPRDownloadFinished()",
    "onSMRedirectRequestReceived()",
    "onUpdateEnableAgentRegister(AgentAllowRegisterType)",
    "onSetTableModel(int,QAbstractItemModel*)",
    "onShowProgress(QString,const QObject*,const char*)",
    "onShowErrorMessage(QString,MessageType,const QObject*,const char*,QWidget*,bool,bool)",
    "onShowQuestionMessage(QString,MessageType,const QObject*,const char*,bool,QWidget*,bool,bool)",
    ("onShowQuestionMessage(QString,MessageType,const QObject*,const char*,const char*,bool,QWidget*,bool,bool,int,"
     "bool)"),
    "onShowWrongStationMessage()",
    "onShowFeatureInvocationErrorMessage()",
    "onShowNoHoldConferenceErrorMessage(QString)",
    "onNoHoldConferenceStateUpdated(NHCInfo)",
    "onShowOverlapNoHoldConferenceMessage()",
    "onShowSOErrorMessage(QString)",
    "onShowAgentStateEventError(etAGENT_ERROR_CODES)",
    "onShowAudioErrorMessages(QStringList)",
    "onShowAudioErrorMessage(QString)",
    "onShowValidationErrorMessage(int)",
    "onShowCertificateErrorMessage(int)",
    "onShowExpiredCerts(QString,QString)",
    "onShowNetworkMessageBox(QString,QString,const char*)",
    "onAgentStateChanged(AgentState,QString)",
    "onShowMyCertFailureMessage()",
    "onLdapSearchStarted()",
    "onSearchContactError()",
    "onStopContactsFetch()",
    "onDisableNewCallDialing(bool,bool)",
    "onChangeAuxReasonCode(QString)",
    "onSetFlagReasonCodeFromServer(bool)",
    "onSetFlagActAgntAuxWorkFeatureButton(bool)",
    "onSupportedDevice(bool)",
    "onInputDeviceAvailabilityChanged(bool)",
    "onProcessScreenPopParameterStart()",
    "onProcessScreenPopParameterFinished()",
    "onOpenUrl(QString,bool)",
    "onPresenceConnectionStatusChanged(bool)",
    "onUpdatePresenceInfo(PresenceInfo)",
    "onUpdateSelfPresenceInfo(PresenceInfo)",
    "onAddWorkCodeForSession(int,QString)",
    "onCallAppearancesCountUpdated(int,bool)",
    "onAlwaysOnTop(bool)",
    "onKORPForceLogout()",
    "onShowSAMLLoginWindow()",
    "onSCDeviceIPChanged()",
    "onFocusOnLoginDialog()",
    "onFocusOnMainWindow()",
    "onAuxFeatureInvocationFailed()",
    "onKORPLoginStepChanged(KORPLoginWindowType,KORPLoginWindowType)",
    "onKORPSignInFailure()",
};

// The interface's own slots, shorter forms (defaulted parameters) left out.
std::vector<QMetaMethod> InterfaceSlots()
{
    const QMetaObject& meta = WEQObserverInterface::staticMetaObject;
    std::vector<QMetaMethod> found;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Slot && !(method.attributes() & QMetaMethod::Cloned))
            found.push_back(method);
    }
    return found;
}

TEST(ObserverInterface, SlotsInTheirOrderAndNothingElse)
{
    const std::vector<QMetaMethod> found = InterfaceSlots();
    ASSERT_EQ(found.size(), std::size(kSlotsInOrder));
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i].methodSignature().toStdString(), kSlotsInOrder[i]) << "slot " << i;
    const QMetaObject& meta = WEQObserverInterface::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        EXPECT_NE(meta.method(i).methodType(), QMetaMethod::Signal) << meta.method(i).methodSignature().data();
}

TEST(ObserverInterface, EveryDefaultOnlyWritesItsEnterLine)
{
    RegisterUiMetaTypes();
    ManagersTest::TrayRecordingManager manager;
    for (const QMetaMethod& method : InterfaceSlots()) {
        const std::string name = method.name().toStdString();
        // Called with each argument's default value (0, empty, null).
        std::vector<QVariant> values(method.parameterCount());
        std::vector<void*> arguments{nullptr};
        for (int p = 0; p < method.parameterCount(); ++p) {
            const int type = method.parameterType(p);
            ASSERT_NE(type, QMetaType::UnknownType) << name << " parameter " << p;
            values[p] = QVariant(type, nullptr);
            arguments.push_back(values[p].data());
        }
        const size_t from = AppLogFolder::Text().size();
        QMetaObject::metacall(&manager, QMetaObject::InvokeMetaMethod, method.methodIndex(), arguments.data());
        const std::string written = ManagersTest::LogSince(from);
        if (name == "onShowValidationErrorMessage") {
            EXPECT_EQ(written, "") << "code 0 shows nothing";
            continue;
        }
        EXPECT_NE(written.find("BaseUIManager::" + name), std::string::npos) << name << ": " << written;
        EXPECT_NE(written.find("Enter"), std::string::npos) << name;
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << name << ": " << written;
    }
    EXPECT_TRUE(manager.trayMessages.isEmpty());
}

TEST(ObserverInterface, ValidationCodesOneToThreeGiveTheirTexts)
{
    struct Row {
        int code;
        const char* text;
    };
    const Row rows[] = {
        {0, nullptr},
        {1, "Server certificate validation failed by hostname. Using this server may be unsecure."},
        {2, "Server certificate validation failed by SIP domain. Using this server may be unsecure."},
        {3, "Server certificate validation failed by hostname and SIP domain. Using this server may be unsecure."},
        {4, nullptr},
        {-1, nullptr},
    };
    for (const Row& row : rows) {
        ManagersTest::TrayRecordingManager manager;
        const size_t from = AppLogFolder::Text().size();
        manager.onShowValidationErrorMessage(row.code);
        const std::string written = ManagersTest::LogSince(from);
        if (!row.text) {
            EXPECT_TRUE(manager.trayMessages.isEmpty()) << row.code;
            EXPECT_EQ(written, "") << row.code;
            continue;
        }
        EXPECT_EQ(manager.trayMessages, QStringList{row.text}) << row.code;
        EXPECT_NE(written.find(row.text), std::string::npos) << row.code << ": " << written;
    }
}

} // namespace

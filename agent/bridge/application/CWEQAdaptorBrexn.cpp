// The bridge's side of the control-manager sign-in: the sign-in against the
// primary and the secondary server with failover, the profile download, the
// upload when the application closes, the local sign-out, and the choice of
// the login window.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/ControlLayerDatabase.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpServices.h"
#include "core/base/Errors.h"

#include <QEventLoop>

#include <algorithm>

namespace {

using namespace AdaptorConstants;

constexpr int32_t kPrimaryServer = 754;
constexpr int32_t kSecondaryServer = 755;
constexpr int32_t kStationOnly = 696;
constexpr int32_t kAgentLogin = 733;
constexpr int32_t kAgentPassword = 732;
constexpr int32_t kStationPassword = 741;

constexpr int kBasicSignIn = 2;
constexpr int kLocalOnly = 3;
constexpr int kDeviceServices = 4;

// The credential store's types.
constexpr int kStationCredential = 0;
constexpr int kAgentCredential = 1;
constexpr int kControlManagerCredential = 2;
constexpr int kDirectoryCredential = 3;

constexpr int kInvalidAddress = 5;
constexpr int kInvalidAdaptor = 10;

int IntSetting(int32_t id, int32_t fallback)
{
    int32_t value = fallback;
    WEQConfigurationModule::GetSetting(id, value);
    return value;
}

bool BoolSetting(int32_t id)
{
    bool value = false;
    WEQConfigurationModule::GetSetting(id, value);
    return value;
}

// The primary, then the secondary server; empty settings are left out.
QStringList ServerAddresses()
{
    QStringList addresses;
    for (int32_t id : {kPrimaryServer, kSecondaryServer}) {
        Utils::CStringW value;
        WEQConfigurationModule::GetSetting(id, value);
        if (!value.IsEmpty())
            addresses << ToQString(value);
    }
    return addresses;
}

// Final for a sign-in: bad data, file or XML problems, the TLS handshake
// and wrong credentials are not tried on the other server.
bool IsFinal(int error)
{
    return error == 2 || error == 101 || error == 102 || error == 201 || error == 203;
}

void ClearPassword(int type)
{
    if (WEQConfigurationModule::IKorpPasswords* passwords = WEQConfigurationModule::KorpPasswords())
        passwords->WritePassword(type, Utils::CStringW());
}

} // namespace

BREXNAdaptor* CWEQAdaptor::Brexn()
{
    if (!m_brexnAdaptor && Clients())
        m_brexnAdaptor = Clients()->createBREXNAdaptor();
    if (!m_brexnAdaptor)
        WEQ_TRACE_NOT_AVAILABLE("control-manager client");
    return m_brexnAdaptor.get();
}

void CWEQAdaptor::BREXNLogin(const QString& user, const QString& password, int authenticationMode)
{
    WEQ_TRACE() << "Enter";
    const QStringList addresses = ServerAddresses();
    if (!m_brexnAccessor && Clients())
        m_brexnAccessor = Clients()->createBREXNAccessor();
    BREXNAdaptor* brexn = Brexn();
    m_brexnServerIndex = 0;
    int code = addresses.isEmpty() ? kInvalidAddress : 0;
    if (!brexn || !m_brexnAccessor)
        code = kInvalidAdaptor;
    if (code == 0) {
        const QString folder = WEQConfigurationModule::DataFolder() + QStringLiteral("/BrexnConfig");
        code = brexn->Init(m_brexnAccessor.get(), this, folder);
        if (code == 0)
            code = brexn->SetServerAddress(addresses.at(m_brexnServerIndex++));
        if (code == 0)
            code = brexn->SetLoginParameters(user, password);
        if (code == 0)
            code = brexn->DownloadConfiguration();
        if (code == 0)
            code = brexn->SetAuthenticationMode(authenticationMode);
        if (code == 0) {
            if (m_uiController)
                m_uiController->raiseBREXNLoginStarted();
            return;
        }
    }
    WEQ_TRACE().SetLevel(kError) << "Error during Qelto Control Manager initialization. Error code " << code
                                 << ". Error message: " << BREXNErrorToString(code);
    if (m_uiController)
        m_uiController->raiseBREXNLoginCompleted(code);
}

void CWEQAdaptor::RetryBREXNLoginIgnoringSSLErrors(bool trustAlways)
{
    BREXNAdaptor* brexn = Brexn();
    if (!brexn)
        return;
    if (trustAlways)
        brexn->TrustPresentedCertificate();
    brexn->MakeIgnoredSSLError();
    brexn->DownloadConfiguration();
    if (m_uiController)
        m_uiController->raiseBREXNLoginStarted();
}

void CWEQAdaptor::DoPRVProfileDownload(const QString& profile)
{
    WEQ_TRACE() << "Enter";
    if (m_brexnAccessor)
        m_brexnAccessor->startConfigurationDownload(profile);
    if (m_uiController)
        m_uiController->raisePRVProfileConfigurationDownloadStarted();
}

void CWEQAdaptor::onIterationProgress(int iteration, int percent)
{
    WEQ_TRACE() << "Qelto Control Manager iteration " << iteration << ". Progress " << percent << "%";
}

void CWEQAdaptor::onDownloadFinished(int error)
{
    if (!IsControlInitialized())
        return;
    BREXNAdaptor* brexn = Brexn();
    WEQ_TRACE() << "Enter, error = " << error << ". Error message: " << BREXNErrorToString(error);
    if (error == 0) {
        WEQ_TRACE().SetLevel(kInfo) << "Downloading Qelto Control Manager configuration finished successfully";
        try {
            m_controlLayer->initializeDB();
        } catch (const control_error& error) {
            WEQ_TRACE().SetLevel(kError) << error.what();
        }
        ReloadScreenPops();
        if (brexn)
            brexn->readPRVAugments();
        m_controlLayer->restoreAudioSettings(true, true, true, true, false);
    } else if (!IsFinal(error)) {
        // Failover: the next configured address, unless it repeats one
        // already tried.
        const QStringList addresses = ServerAddresses();
        if (brexn && m_brexnServerIndex < addresses.size() &&
            !addresses.mid(0, m_brexnServerIndex).contains(addresses.at(m_brexnServerIndex))) {
            int code = brexn->SetServerAddress(addresses.at(m_brexnServerIndex++));
            if (code == 0)
                code = brexn->DownloadConfiguration();
            if (code == 0)
                return;
            error = code;
        }
        WEQ_TRACE().SetLevel(kError) << "Error attempting to download Qelto Control Manager configuration, error = "
                                     << error << ". Error message: " << BREXNErrorToString(error);
    }
    m_controlLayer->loadContactList();
    m_brexnLoggedIn = error == 0;
    if (error != 0 && error != 201 && m_brexnAccessor)
        m_brexnAccessor->ResetNetworkManager();
    m_uiController->raiseBREXNLoginCompleted(error);
    m_controlLayer->updateDialingRules();
}

void CWEQAdaptor::onReadyToCopyFiles()
{
    if (IsControlInitialized())
        ControlLayerDatabase::closeDB();
    if (BREXNAdaptor* brexn = Brexn())
        brexn->CompleteProcessingDownloadedFiles();
}

void CWEQAdaptor::onControlDisabled(QStringList disabledControls)
{
    WEQAUserInterfaceController::Instance()->raiseAddPRVDisabledControl(disabledControls);
}

void CWEQAdaptor::onProfilesDownloadFinished(QStringList profiles)
{
    WEQ_TRACE() << "Enter";
    WEQAUserInterfaceController::Instance()->raisePRVProfilesDownloadFinished(profiles);
}

void CWEQAdaptor::onPRVAugmentConfigReceived(const QByteArray& data)
{
    if (IsControlInitialized())
        m_controlLayer->OnPRVAugmentConfigReceived(data);
}

void CWEQAdaptor::BREXNLogout()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        ControlLayerDatabase::closeDB();
    BREXNAdaptor* brexn = Brexn();
    const int code = brexn ? brexn->UploadConfiguration() : kInvalidAdaptor;
    if (code == 0)
        return;
    WEQ_TRACE() << "Error during upload to Qelto Control Manager. Error code " << code
                << ". Error message: " << BREXNErrorToString(code);
    if (m_closeState != kClosing) {
        m_closeState = kClosing;
        doCloseApp(false);
    }
}

void CWEQAdaptor::onUploadFinished(int error)
{
    Brexn();
    WEQ_TRACE() << "Enter, error " << error << ". Error message: " << BREXNErrorToString(error);
    if (error != 0) {
        // The application closes once the user has read the message.
        if (m_uiController) {
            QEventLoop loop;
            m_uiController->raiseShowErrorMessage(tr("Configuration's upload to Qelto Control Manager server failed."),
                                                  MessageType(kErrorDialog), &loop, SLOT(quit()), nullptr, true, false);
            loop.exec();
        }
    } else {
        WEQ_TRACE().SetLevel(kInfo) << "Configuration's upload to Qelto Control Manager server success.";
    }
    if (m_closeState != kClosing) {
        m_closeState = kClosing;
        doCloseApp(false);
    }
}

void CWEQAdaptor::BREXNLocalLogout()
{
    if (m_uiController)
        m_uiController->raiseBREXNLogoutStarted();
    m_brexnLoggedIn = false;
    if (m_brexnAccessor) {
        m_brexnAccessor->ResetNetworkManager();
        m_brexnAccessor->Cancel();
    }
    if (m_controlLayer) {
        ControlLayerDatabase::clearTableInDB(QStringLiteral("ScreenPops"));
        ReloadScreenPops();
    }
    const bool basic = IntSetting(kLoginType, -1) == kBasicSignIn;
    const std::vector<int32_t> supplied = WEQConfigurationModule::GetBrexnParameterIds();
    if (!basic) {
        if (m_controlLayer) {
            ControlLayerDatabase::clearTableInDB(QStringLiteral("ReasonCodes"));
            ControlLayerDatabase::clearPRVContactsInDB();
            m_controlLayer->loadReasonCodes();
            m_controlLayer->loadContactList();
        }
        WEQConfigurationModule::RestoreDefaultValue();
    }
    if (m_uiController)
        m_uiController->raiseAddPRVDisabledControl(QStringList());
    if (!basic) {
        ClearPassword(kControlManagerCredential);
        if (std::find(supplied.begin(), supplied.end(), kAgentPassword) != supplied.end())
            ClearPassword(kAgentCredential);
        if (std::find(supplied.begin(), supplied.end(), kStationPassword) != supplied.end())
            ClearPassword(kStationCredential);
    }
    if (!BoolSetting(kSaveDirectoryPassword))
        ClearPassword(kDirectoryCredential);
    if (m_uiController)
        m_uiController->raiseBREXNLogoutCompleted(true);
}

bool CWEQAdaptor::IsBREXNEnabled()
{
    const int type = IntSetting(kLoginType, -1);
    return Clients() && type != kLocalOnly && type != kDeviceServices;
}

int CWEQAdaptor::determinateLoginWindowType()
{
    const int window = (BoolSetting(kStationOnly) || !BoolSetting(kAgentLogin)) ? 3 : 2;
    if (!IsControlInitialized())
        return window;
    if (IsBREXNEnabled() && !m_brexnLoggedIn)
        return 0;
    if (IsKORPEnabled())
        return 4;
    if (m_controlLayer->m_stationState == 1 && m_controlLayer->m_agentState <= 0)
        return 1;
    return window;
}

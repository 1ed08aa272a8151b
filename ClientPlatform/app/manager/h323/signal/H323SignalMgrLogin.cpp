// CH323SignalMgr: the login and logoff flows. The queue holds at most two
// requests; the front one is in progress and stays queued until answered.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323ResultTexts.h"
#include "manager/h323/signal/H323SignalMgr.h"
#include "manager/message/CoreMsgManager.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"

namespace H323Control {
namespace {

constexpr int kLoginLog = Utils::LOG_CAT_SIGNAL;
constexpr size_t kLoginMaxTelecommuterLength = 24;
constexpr const wchar_t* kLoginTelecommuterCharacters = L"01234567890#*+~";

bool LoginIsNumeric(const Utils::CStringW& text)
{
    const wchar_t* p = text.GetString();
    if (*p == L'-')
        ++p;
    if (*p == 0)
        return false;
    for (; *p; ++p) {
        if (*p < L'0' || *p > L'9')
            return false;
    }
    return true;
}

} // namespace

void CH323SignalMgr::OnRequestLogin(const Msg::CLoginRequest& request)
{
    Utils::Log()->LogInfo(kLoginLog, L"OnRequestLogin() extension: %ls retry: %d, forceLogin:%d.\n",
                          request.username.GetString(), request.autoRetry.IsSet() ? int(request.autoRetry.Get()) : -1,
                          int(request.forceLogin));
    if (request.productId.IsSet() && !request.productId.Get().IsEmpty())
        m_h323Config.productId = request.productId.Get();
    if (request.productVersion.IsSet() && !request.productVersion.Get().IsEmpty())
        m_h323Config.productVersion = request.productVersion.Get();
    if (!m_bInitialized) {
        Utils::Log()->LogError(kLoginLog, L"OnRequestLogin(): Initialize() must be called first.\n");
        CompleteLoginRequest(31, false, true);
        return;
    }
    if (m_pendingRequests.size() >= kMaxPendingRequests) {
        Utils::Log()->LogError(kLoginLog, L"OnRequestLogin(): Exceeded number of pending tasks: %d\n",
                               kMaxPendingRequests);
        Msg::CLoginResponse response;
        Answer(request, response, 1);
        return;
    }
    m_pendingRequests.emplace_back(static_cast<Msg::CBaseRequest*>(request.Clone()));
    if (m_pendingRequests.size() == 1)
        ProcessLoginRequest(static_cast<const Msg::CLoginRequest&>(*m_pendingRequests.front()));
}

void CH323SignalMgr::OnRequestLogoff(const Msg::CLogoffRequest& request)
{
    Utils::Log()->LogInfo(kLoginLog, L"OnRequestLogoff().\n");
    if (m_pendingRequests.size() >= kMaxPendingRequests) {
        GenerateLogoffResponse(request, 1);
        return;
    }
    if (!m_pendingRequests.empty() && m_pendingRequests.front()->typeId == Msg::eMSG_LOGIN_REQUEST) {
        CancelLogin(false);
        CompleteLoginRequest(1, false, false);
    }
    m_pendingRequests.emplace_back(static_cast<Msg::CBaseRequest*>(request.Clone()));
    if (m_pendingRequests.size() == 1)
        ProcessLogoffRequest(static_cast<const Msg::CLogoffRequest&>(*m_pendingRequests.front()));
}

void CH323SignalMgr::ProcessLoginRequest(const Msg::CLoginRequest& request)
{
    Utils::Log()->LogInfo(kLoginLog, L"ProcessLoginRequest: m_bLinkRecoveryInProgress: %d, loginModeSet: %d\n",
                          m_bLinkRecoveryInProgress, m_bLoginModeSet);
    if (m_bLinkRecoveryInProgress) {
        Utils::Log()->LogInfo(kLoginLog,
                              L"CH323SignalMgr::ProcessLoginRequest: link recovery in progress. Cancel recovery\n");
        CancelLogin(false);
    }
    const bool autoRetry = request.autoRetry.IsSet() ? request.autoRetry.Get() : true;
    if (!m_bLoginModeSet) {
        m_h323Config.loginMode = m_config.GetIntValue(Config::Param::LoginMode, -1);
    }
    const int mode = m_h323Config.loginMode;
    if (mode < 1 || mode > 3) {
        Utils::Log()->LogError(kLoginLog, L"ProcessloginRequest:: Invalid loginMode\n");
        CompleteLoginRequest(14, false, false);
        return;
    }
    m_h323Config.PrepareLogin({});
    const int invalid = ValidateLoginData(request);
    if (invalid != 0) {
        CompleteLoginRequest(invalid, false, false);
        return;
    }
    m_h323Config.extension = request.username;
    m_h323Config.password = request.password;
    m_config.SetParameter(Config::Param::SipUserAccount, request.username, true, true);
    m_config.SetParameter(Config::Param::SipUserPassword, request.password, true, true);
    Utils::CStringW server;
    for (const Utils::CStringW& address : m_h323Config.gatekeepers) {
        if (address != L"0.0.0.0") {
            server = address;
            break;
        }
    }
    if (server.IsEmpty()) {
        Utils::Log()->LogError(kLoginLog, L"ProcessLoginRequest(): No server address provisioned.\n");
        CompleteLoginRequest(35, false, true);
        return;
    }
    m_h323Config.SetServerInUse(server);
    m_bLoginInProgress = true;
    if (CCallController* calls = m_parts.CallController())
        calls->ResetCallHandling();
    Utils::Log()->LogInfo(kLoginLog,
                          L"StartUserRegistration: server: '%ls', extension: '%ls', LoginMode: %d, forceLogin: %d\n",
                          server.GetString(), request.username.GetString(), mode, int(request.forceLogin));
    const int result =
        m_pH323Controller->StartUserRegistration(request.username, request.password, autoRetry, request.forceLogin);
    if (result != 0)
        CompleteLoginRequest(result, false, true);
}

int CH323SignalMgr::ValidateLoginData(const Msg::CLoginRequest& request)
{
    if (request.username.IsEmpty() || request.password.IsEmpty()) {
        Utils::Log()->LogError(kLoginLog, L"ProcessLoginRequest::Missing extension or password\n");
        return 14;
    }
    if (!LoginIsNumeric(request.username)) {
        Utils::Log()->LogError(kLoginLog, L"ProcessLoginRequest::user name '%ls' contains invalid characters\n",
                               request.username.GetString());
        return 45;
    }
    if (m_h323Config.loginMode == 3) {
        const int telecommuter = ValidateTelecommuterNumber(request);
        if (telecommuter != 0)
            return telecommuter;
    }
    if (request.networkRegion.IsSet()) {
        const int region = request.networkRegion.Get();
        if (region < 1 || region > 250) {
            Utils::Log()->LogError(kLoginLog, L"ProcessLoginRequest: Network region specified is not valid '%d'\n",
                                   region);
            return 14;
        }
        m_h323Config.networkRegion = region;
        Utils::Log()->LogInfo(kLoginLog, L"ProcessLoginRequest: Using network region '%d'\n", region);
    }
    return 0;
}

int CH323SignalMgr::ValidateTelecommuterNumber(const Msg::CLoginRequest& request)
{
    H323::CH323Config& config = m_h323Config;
    if (config.telecommuterNumber.IsEmpty()) {
        config.rawTelecommuteNumber = m_config.GetStringValue(Config::Param::TelecommuteNumber, Utils::CStringW());
        Utils::Log()->LogInfo(kLoginLog, L"ProcessLoginRequest::Telecommuter#: %ls\n",
                              config.rawTelecommuteNumber.GetString());
        if (config.rawTelecommuteNumber.IsEmpty()) {
            Utils::Log()->LogError(kLoginLog, L"ProcessLoginRequest:: missing Telecommuter number\n");
            return 14;
        }
        config.telecommuterNumber = ApplyTelecommuterDialingRules(
            config.rawTelecommuteNumber, L"ProcessLoginRequest::Telecommuter# (after dialing rule): %ls\n");
    }
    const Utils::CStringW& number = config.telecommuterNumber;
    if (size_t(number.GetLength()) > kLoginMaxTelecommuterLength) {
        Utils::Log()->LogError(kLoginLog,
                               L"ProcessLoginRequest: Telecommuter# '%ls' too long after dialing rule '%ls'\n",
                               config.rawTelecommuteNumber.GetString(), number.GetString());
        return 14;
    }
    for (const wchar_t* p = number.GetString(); *p; ++p) {
        if (!wcschr(kLoginTelecommuterCharacters, *p)) {
            Utils::Log()->LogError(kLoginLog,
                                   L"ProcessLoginRequest: Telecommuter# '%ls' contains invalid characters '%lc'\n",
                                   number.GetString(), *p);
            return 14;
        }
    }
    if (number == request.username) {
        Utils::Log()->LogError(kLoginLog, L"ProcessLoginRequest: Telecommuter number same as login extension '%ls'\n",
                               request.username.GetString());
        return 22008;
    }
    return 0;
}

void CH323SignalMgr::CompleteLoginRequest(int result, bool unregistered, bool fatal)
{
    Utils::Log()->LogInfo(kLoginLog,
                          L"CompleteLoginRequest: rc=%d, bUnregistered=%d, bFatalError: %d, bLInkRecovery=%d. Error "
                          L"message= %ls.\n",
                          result, unregistered, fatal, m_bLinkRecoveryInProgress,
                          H323::GetH323ResultText(result).GetString());
    if (std::unique_ptr<Msg::CBaseRequest> login = TakePendingRequest(Msg::eMSG_LOGIN_REQUEST)) {
        Msg::CLoginResponse response;
        Answer(*login, response, result);
    } else {
        Utils::Log()->LogInfo(kLoginLog, L"Unable to locate pending login request.\n");
        if (m_bLinkRecoveryInProgress && (result == 400 || result == 401)) {
            m_bLinkRecoveryInProgress = false;
            Relogin(true);
        }
    }
    SendLoginStatusMessage(result == 0, result);
    if (m_bLinkRecoveryInProgress) {
        m_bLinkRecoveryInProgress = false;
        if (result == 0) {
            m_bLoginInProgress = false;
            ProcessNextPendingRequest();
        }
        return;
    }
    m_bLoginInProgress = false;
    ProcessNextPendingRequest();
}

void CH323SignalMgr::ProcessLogoffRequest(const Msg::CLogoffRequest& request)
{
    Utils::Log()->LogInfo(kLoginLog, L"ProcessLogoffRequest entered: logged in(%d), loginProgress: %d, recovery: %d\n",
                          m_bLoggedIn, m_bLoginInProgress, m_bLinkRecoveryInProgress);
    Msg::CLogoffStartedEvent started;
    started.userLogoff = request.userLogoff;
    GetMessageManager()->SendMessage(&started, 0);
    if (m_bLinkRecoveryInProgress) {
        if (request.forceLogoff)
            m_pH323Controller->EndCall();
        CompleteLogoffRequest(CancelLogin(false));
        return;
    }
    if (!m_bLoggedIn && !m_bLoginInProgress) {
        Utils::Log()->LogInfo(kLoginLog, L"CompleteLogoffRequest entered: rc=%d\n", 19);
        std::unique_ptr<Msg::CBaseRequest> logoff = TakePendingRequest(Msg::eMSG_LOGOFF_REQUEST);
        m_bLoggedIn = false;
        if (logoff)
            GenerateLogoffResponse(*logoff, 0);
        ClearMessageWaiting();
        SendLoginStatusMessage(false, 19);
        ProcessNextPendingRequest();
        return;
    }
    bool force = request.forceLogoff;
    if (!force && m_h323Config.loginMode == 2) {
        force = true;
    } else if (!force && IsUserOnCall()) {
        Utils::Log()->LogInfo(kLoginLog, L"Has Local Calls. failed the logout\n");
        CompleteLogoffRequest(42);
        return;
    }
    const int result = Logoff(force, request.userLogoff ? L"1" : L"0");
    if (result != 0 && result != 2) {
        Utils::Log()->LogError(kLoginLog, L"Logoff failed. rc=%d\n", result);
        CompleteLogoffRequest(result);
    }
}

void CH323SignalMgr::CompleteLogoffRequest(int result)
{
    Utils::Log()->LogInfo(kLoginLog, L"CompleteLogoffRequest entered: rc=%d\n", result);
    std::unique_ptr<Msg::CBaseRequest> logoff = TakePendingRequest(Msg::eMSG_LOGOFF_REQUEST);
    if (result == 408) {
        m_bLoggedIn = false;
        Utils::Log()->LogInfo(kLoginLog, L"CompleteLogoffRequest: Force logoff by server\n");
        SendLoginStatusMessage(false, 408);
        return;
    }
    const bool keepsLogin = result == 4 || result == 42;
    if (!keepsLogin)
        m_bLoggedIn = false;
    if (logoff)
        GenerateLogoffResponse(*logoff, keepsLogin ? result : 0);
    if (!m_bLoggedIn)
        ClearMessageWaiting();
    SendLoginStatusMessage(m_bLoggedIn, result);
    ProcessNextPendingRequest();
}

int CH323SignalMgr::CancelLogin(bool userRequested)
{
    Utils::Log()->LogInfo(kLoginLog, L"CancelLogin(%d).\n", userRequested);
    const int result = m_pH323Controller ? m_pH323Controller->CancelRegistration(userRequested) : 1;
    if (result == 0) {
        m_bLinkRecoveryInProgress = false;
        m_bLoginInProgress = false;
    }
    Utils::Log()->LogInfo(kLoginLog, L"CancelLogin return %d\n", result);
    return result;
}

int CH323SignalMgr::Logoff(bool force, const Utils::CStringW& requestor)
{
    Utils::Log()->LogInfo(kLoginLog, L"Logoff: bForceLogoff: %d, requestor='%ls'\n", force, requestor.GetString());
    return m_pH323Controller ? m_pH323Controller->SendUnregistration(force) : 1;
}

void CH323SignalMgr::Relogin(bool force)
{
    Msg::CLoginRequest login;
    login.username = m_h323Config.extension;
    login.password = m_h323Config.password;
    login.autoRetry.Set(true);
    login.forceLogin = force;
    Utils::Log()->LogInfo(kLoginLog, L"Relogin: user '%ls', force %d\n", login.username.GetString(), force);
    GetMessageManager()->SendMessage(&login, 0);
}

void CH323SignalMgr::GenerateLogoffResponse(const Msg::CBaseRequest& request, int result)
{
    Utils::Log()->LogInfo(kLoginLog, L"USER: GenerateLogoffResponse(). rc= %d.\n", result);
    Msg::CLogoffResponse response;
    Answer(request, response, result);
}

std::unique_ptr<Msg::CBaseRequest> CH323SignalMgr::TakePendingRequest(int typeId)
{
    for (auto it = m_pendingRequests.begin(); it != m_pendingRequests.end(); ++it) {
        if ((*it)->typeId == typeId) {
            std::unique_ptr<Msg::CBaseRequest> request = std::move(*it);
            m_pendingRequests.erase(it);
            return request;
        }
    }
    return nullptr;
}

void CH323SignalMgr::ProcessNextPendingRequest()
{
    if (m_pendingRequests.empty())
        return;
    const Msg::CBaseRequest& front = *m_pendingRequests.front();
    if (front.typeId == Msg::eMSG_LOGIN_REQUEST)
        ProcessLoginRequest(static_cast<const Msg::CLoginRequest&>(front));
    else if (front.typeId == Msg::eMSG_LOGOFF_REQUEST)
        ProcessLogoffRequest(static_cast<const Msg::CLogoffRequest&>(front));
}

} // namespace H323Control

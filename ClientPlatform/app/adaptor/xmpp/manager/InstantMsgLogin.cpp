// CInstantMsgManager: the sign-in to the IM service after the station's SIP
// sign-in, the chain of password sources, the sign-in again after a lost
// connection, the password the user types, and the sign-out.
#include "adaptor/xmpp/manager/InstantMsgManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/data/SettingsRecords.h"
#include "core/params/ParameterNumbers.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/config/IConfigurationManager.h"
#include "message/InstantMessageMessages.h"
#include "message/LoginMessages.h"

namespace InstantMsg {

using Utils::CStringW;
using Utils::LOG_CAT_IM;

namespace {

// Tells a lost connection from a refused password: with this code the status handler waits and
// signs in again, instead of moving to the next password source.
constexpr int32_t kIMLoginConnectionLost = 21004;
constexpr int32_t kIMLoginRefusedThrice = 45;

Utils::CLogger* ImLoginLog()
{
    return Utils::Log();
}

// Cuts a password to the given length and returns a shorter one unchanged. The sign-in, the
// password change and the cached password all use the same limit, so the texts agree.
CStringW ImLoginCut(const CStringW& password, int length)
{
    return password.GetLength() > length ? password.Left(length) : password;
}

// Serves the log only; the code that goes out on the bus is chosen separately in HandleLogout.
const wchar_t* ImLogoutStatusText(int status)
{
    switch (status) {
    case 0:
        return L"No error";
    case 1:
        return L"Connection failed";
    case 2:
        return L"Authorization failed";
    case 3:
        return L"Disconnected";
    case 4:
        return L"Conflict";
    default:
        return L"Unknown error";
    }
}

// Tells the other parts of the client about the sign-in, and drives this manager too: the
// dispatcher hands the same event type to ProcessInstantMessageLoginStatusEvent, which moves the
// login state on.
void ImLoginPostStatus(bool registered, const CStringW& userId, int32_t statusCode)
{
    Msg::CInstantMessageLoginStatusEvent status;
    status.registered = registered;
    status.userId = userId;
    status.statusCode = statusCode;
    GetMessageManager()->SendMessage(&status, 0);
}

} // namespace

CStringW CInstantMsgManager::SipPassword() const
{
    // The configuration holds the station's password scrambled, as the bus
    // carries it.
    CStringW password = Configuration().GetStringValue(Config::Param::SipUserPassword, CStringW());
    // Works in place on the local copy, so the configuration keeps the scrambled text and the
    // caller receives the plain one.
    Utils::DescrambleText(password);
    return password;
}

// Follows the station's sign-in: losing it signs the agent out of the IM service, gaining it
// starts an IM sign-in. The user id is built here from the configured name and domain, without a
// scheme, because Logout has emptied it.
void CInstantMsgManager::ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event)
{
    ImLoginLog()->LogDebug(LOG_CAT_IM, L"In CInstantMsgManager::ProcessLoginStatusEvent....\n");
    if (!event.registered) {
        Logout();
        return;
    }
    Config::IConfigurationManager& config = Configuration();
    const CStringW user = config.GetStringValue(Config::Param::InstantMsgUserName, CStringW());
    if (user.IsEmpty()) {
        Login(SourceSip);
        return;
    }
    m_userId = user + L"@" + config.GetStringValue(Config::Param::InstantMsgDomain, CStringW());
    // No IM password is known before the first sign-in: the SIP password
    // is tried then, and kept as the IM password once it is taken.
    const bool cached = !config.GetStringValue(Config::Param::InstantMsgPassword, CStringW()).IsEmpty();
    Login(cached ? SourceIm : SourceSip);
}

// Picks the password for one source and starts a sign-in with it. The sources follow each other as
// SIP, default, legacy, cached and prompt; the step from one to the next is taken in
// ProcessInstantMessageLoginStatusEvent.
void CInstantMsgManager::Login(int passwordSource)
{
    Utils::CLogger* log = ImLoginLog();
    log->LogInfo(LOG_CAT_IM, L"In CInstantMsgManager::Login ...\n");
    if (!m_imEnabled)
        log->LogInfo(LOG_CAT_IM, L"CInstantMsgManager::Login called with enableIM false\n");
    if (m_loginState == LoginInProgress)
        log->LogInfo(LOG_CAT_IM, L"Login already in progress.Returning..\n");
    Config::IConfigurationManager& config = Configuration();
    const CStringW server = config.GetStringValue(Config::Param::PresenceServerList, CStringW());
    const CStringW user = m_userId.Contains(L"xmpp:") ? m_userId.SubstringAfter(L"xmpp:") : m_userId;
    // Remembered for the status handler, which chooses the next source from it, and for
    // HandleLogout, which gives a refused last prompt its own code.
    m_passwordSource = passwordSource;
    CStringW password;
    switch (passwordSource) {
    case SourceSip:
        password = SipPassword();
        break;
    case SourceIm:
        password = config.GetStringValue(Config::Param::InstantMsgPassword, CStringW());
        break;
    case SourceDefault:
        // No default IM password is configured here: the next source follows.
        log->LogInfo(LOG_CAT_IM, L"CInstantMsgManager::Login , trying to login with default password\n");
        // The nested call overwrites m_passwordSource with SourceLegacy, so the chain goes on from
        // the legacy source and does not come back here.
        Login(SourceLegacy);
        return;
    case SourceLegacy:
        log->LogInfo(LOG_CAT_IM, L"CInstantMsgManager::Login , trying to login with legacy password\n");
        password = config.GetStringValue(Config::Param::SipUserAccount, CStringW());
        break;
    case SourceCached:
        log->LogInfo(LOG_CAT_IM, L"CInstantMsgManager::Login, trying to log in with cached password\n");
        password = config.GetStringValue(Config::Param::InstantMsgPassword, CStringW());
        break;
    case SourcePrompt: {
        log->LogInfo(LOG_CAT_IM, L"CInstantMsgManager::Login , prompting user for a pasword..\n");
        // No sign-in starts on this path. The typed password arrives later as a
        // CSetInstantMessagePasswordRequest, and m_passwordSource stays SourcePrompt until then
        // because the three-argument Login does not touch it.
        Msg::CInstantMessagePasswordRequiredEvent required;
        required.userId = user;
        PostMessage(&required);
        ++m_passwordPrompts;
        return;
    }
    default:
        break;
    }
    if (server.IsEmpty()) {
        log->LogInfo(LOG_CAT_IM, L"CInstantMsgManager::Login called but no Server configured\n");
        return;
    }
    // The user id is empty before the station's sign-in and after a sign-out, and there is nobody
    // to sign in then.
    if (user.IsEmpty())
        return;
    if (Login(server, user, ImLoginCut(password, kMaxPasswordLength)) != 0)
        ImLoginPostStatus(false, user, kIMResultFailed);
    password.SecureWipe();
}

// Hands the credentials to the adaptor. A result of 0 means only that the attempt has started; its
// outcome comes later through OnLoginCompleted or OnLogout, so the state goes no further than
// LoginInProgress here.
int CInstantMsgManager::Login(const CStringW& server, const CStringW& account, const CStringW& password)
{
    if (!HasAdaptor()) {
        ImLoginLog()->LogInfo(LOG_CAT_IM, L"CInstantMsgManager::Login no adaptor configured ..\n");
        return kIMResultFailed;
    }
    ImLoginLog()->LogInfo(LOG_CAT_IM, L"CInstantMsgManager::Login, logging in with account %s\n", account.GetString());
    const int result =
        WithAdaptor([&](IInstantMsgAdaptor& adaptor) { return adaptor.Login(server, account, password); });
    if (result == 0)
        m_loginState = LoginInProgress;
    return result;
}

void CInstantMsgManager::HandleLoginCompleted(bool ok, const CStringW& ownId)
{
    ImLoginLog()->LogDebug(LOG_CAT_IM, L"In CInstantMsgManager::OnLoginCompleted with id = %s\n", ownId.GetString());
    if (!ok)
        return;
    ImLoginLog()->LogDebug(LOG_CAT_IM, L"In CInstantMsgManager::OnLoginCompleted, Login Successful\n");
    // The state is not changed here. It becomes LoggedIn when the posted event reaches
    // ProcessInstantMessageLoginStatusEvent, which also caches the password and publishes the
    // presence.
    ImLoginPostStatus(true, ownId, 0);
}

// Reduces the adaptor's status to three codes: connection lost, refused at the last allowed
// prompt, or a plain failure. The session's state is reset before the event goes out.
void CInstantMsgManager::HandleLogout(int status)
{
    ImLoginLog()->LogInfo(LOG_CAT_IM, L"CInstantMsgManager::OnLogout err : %d...Error message= %s.\n", status,
                          ImLogoutStatusText(status));
    int32_t code = kIMResultFailed;
    if (status == IMLogoutConnectionFailed || status == 3)
        code = kIMLoginConnectionLost;
    else if (m_passwordSource == SourcePrompt && m_passwordPrompts == kMaxPrompts)
        code = kIMLoginRefusedThrice;
    m_loginState = NotLoggedIn;
    // Clearing both flags makes the next sign-in wait for its own roster and do its own initial
    // publish. The presence record is emptied with them, so call events change no phone channel
    // until that publish has filled it again.
    m_ownPresenceSeen = false;
    m_rosterReceived = false;
    m_ownPresence.channelData.DeleteAll();
    m_ownPresence.personData.Clear();
    ImLoginPostStatus(false, CStringW(), code);
}

// Moves the sign-in on from its status events: to LoggedIn on success, to a delayed retry on a
// lost connection, or to the next password source on another failure. An event that fits no
// running sign-in is logged and dropped.
void CInstantMsgManager::ProcessInstantMessageLoginStatusEvent(const Msg::CInstantMessageLoginStatusEvent& event)
{
    Utils::CLogger* log = ImLoginLog();
    if (m_loginState == LoggedOut) {
        if (event.registered) {
            log->LogError(LOG_CAT_IM, L"Login event received while trying to log out\n");
        } else {
            // A not-registered event after a sign-out completes it: the next sign-in begins again
            // with the SIP password and a full number of prompts.
            m_passwordSource = SourceSip;
            m_passwordPrompts = 0;
            m_loginState = NotLoggedIn;
        }
        return;
    }
    // HandleLogout has already set NotLoggedIn when it reports a lost connection, so this pair has
    // to be let through, or the retry below would not start.
    if (m_loginState == NotLoggedIn && event.statusCode == kIMLoginConnectionLost) {
        log->LogError(LOG_CAT_IM, L"Logged out due to connection error\n");
    } else if (m_loginState != LoginInProgress) {
        log->LogError(LOG_CAT_IM, L"Login status event received without login request\n");
        return;
    }
    if (!event.registered && event.statusCode == kIMLoginConnectionLost) {
        // The timer is stopped before it is set again, so repeated losses leave one pending retry
        // that waits the full time from the last loss.
        m_reloginTimer.Stop();
        m_reloginTimer.SetTimeout(kReloginMs);
        m_reloginTimer.Start();
        return;
    }
    if (!event.registered) {
        switch (m_passwordSource) {
        case SourceSip:
            Login(SourceDefault);
            break;
        case SourceDefault:
            Login(SourceLegacy);
            break;
        case SourceLegacy:
            // The cached source is passed over when no IM password is stored, since the attempt
            // would have nothing to offer.
            Login(Configuration().GetStringValue(Config::Param::InstantMsgPassword, CStringW()).IsEmpty()
                      ? SourcePrompt
                      : SourceCached);
            break;
        case SourceCached:
            Login(SourcePrompt);
            break;
        case SourcePrompt:
            // Login counts the prompts. Once kMaxPrompts is reached no further one is shown and
            // the chain ends.
            if (m_passwordPrompts < kMaxPrompts)
                Login(SourcePrompt);
            break;
        default:
            break;
        }
        return;
    }
    // Has to come before PublishSignInPresence at the end, which does nothing in another state.
    m_loginState = LoggedIn;
    CStringW password = ImLoginCut(SipPassword(), kMaxPasswordLength);
    // A sign-in with a password other than the SIP one asks the service to take over the SIP
    // password, so that the first source fits next time. An empty SIP password is not sent.
    if (m_passwordSource != SourceSip && !password.IsEmpty()) {
        const int result = WithAdaptor(
            [&](IInstantMsgAdaptor& adaptor) { return adaptor.ChangePassword(CStringW(), password); }, 0);
        if (result != 0)
            log->LogError(LOG_CAT_IM, L"Password change request failed with err = %d..\n", result);
    }
    m_reloginTimer.Stop();
    Utils::CArray<CParameterById> parameters;
    CParameterById cached;
    // A stored password makes ProcessLoginStatusEvent choose SourceIm at the next sign-in of the
    // station.
    cached.id = Config::Param::InstantMsgPassword;
    cached.value.stringValue.Set(password);
    parameters.Add(cached);
    Utils::CArray<int32_t> results;
    if (Configuration().SetParameters(parameters, results) != 0)
        log->LogError(LOG_CAT_IM, L"Unable to cache instant message password..\n");
    password.SecureWipe();
    PublishSignInPresence();
}

void CInstantMsgManager::OnReloginTimer()
{
    ImLoginLog()->LogInfo(LOG_CAT_IM, L"ReLogin Timer expired..\n");
    // Starts the chain from its first source, whichever one was in use before. The user id is
    // still there, because HandleLogout, unlike Logout, does not empty it.
    Login(SourceSip);
}

// The response says only whether user, password and server are all present. It goes out before the
// sign-in starts, and the outcome of the sign-in follows as a login status event.
void CInstantMsgManager::ProcessSetInstantMessagePasswordRequest(const Msg::CSetInstantMessagePasswordRequest& request)
{
    const CStringW server = Configuration().GetStringValue(Config::Param::PresenceServerList, CStringW());
    Msg::CSetInstantMessagePasswordResponse response;
    response.statusCode = kIMResultFailed;
    const bool complete = !request.userId.IsEmpty() && !request.userPassword.IsEmpty() && !server.IsEmpty();
    if (complete) {
        ImLoginLog()->LogInfo(LOG_CAT_IM, L"Logging in on user input server=%s,user=%s..\n", server.GetString(),
                              request.userId.GetString());
        response.statusCode = 0;
    }
    SendResponse(&request, &response);
    if (complete && Login(server, request.userId, ImLoginCut(request.userPassword, kMaxPasswordLength)) != 0)
        ImLoginPostStatus(false, request.userId, kIMResultFailed);
}

// The order matters: the offline presence needs the state LoggedIn, the user id and a connected
// adaptor, so it is published before these are given up. Stopping the timer keeps a pending retry
// from signing the agent in again after the sign-out.
void CInstantMsgManager::Logout()
{
    ImLoginLog()->LogInfo(LOG_CAT_IM, L"In CInstantMsgManager::Logout ...\n");
    if (m_loginState == LoggedIn && IsSIPSignaling())
        PublishOfflineIMPresence();
    m_reloginTimer.Stop();
    WithAdaptor([](IInstantMsgAdaptor& adaptor) { return adaptor.Logout(); });
    m_loginState = LoggedOut;
    m_rosterReceived = false;
    m_userId.Empty();
}

} // namespace InstantMsg

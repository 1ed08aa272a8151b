// The logins a reply takes from its manager's session and gives back to it.
#include "agent/net/CurlReply.h"

#include "agent/net/CurlSession.h"

#include <QAuthenticator>

#include <curl/curl.h>

namespace {

// A login for the run: Basic goes with the request itself; any other
// scheme answers the server's challenge, never Basic.
void UseLogin(const CurlSession::Login& login, bool basic, CurlRunSetup& setup)
{
    setup.user = login.user;
    setup.password = login.password;
    setup.basicAtOnce = basic;
}

} // namespace

void CurlReply::useRememberedLogin()
{
    if (!m_setup.session)
        return;
    if (const auto login = m_setup.session->BasicLoginFor(url()))
        UseLogin(*login, true, m_setup);
}

bool CurlReply::retriedWithRememberedLogin()
{
    if (!m_setup.session || m_rememberedTried)
        return false;
    m_rememberedTried = true;
    const auto login = m_setup.session->LoginFor(url(), m_loginRealm, m_loginScheme);
    // The one the server refused just now is not tried again before the
    // user is asked.
    if (!login || (login->user == m_setup.user && login->password == m_setup.password))
        return false;
    UseLogin(*login, m_loginScheme == CURLAUTH_BASIC, m_setup);
    startRun();
    return true;
}

bool CurlReply::retriedWithGivenLogin(const QAuthenticator& authenticator)
{
    const bool fresh = !authenticator.user().isEmpty() &&
                       (authenticator.user() != m_setup.user || authenticator.password() != m_setup.password);
    if (!fresh)
        return false;
    const CurlSession::Login login{authenticator.user(), authenticator.password(), m_loginScheme};
    UseLogin(login, m_loginScheme == CURLAUTH_BASIC, m_setup);
    // Kept as Qt's manager keeps it: before the server has taken it.
    if (m_setup.session)
        m_setup.session->Remember(url(), m_loginRealm, login);
    startRun();
    return true;
}

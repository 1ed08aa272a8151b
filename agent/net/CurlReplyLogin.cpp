// The logins a reply takes from its manager's session and gives back to it.
#include "agent/net/CurlReply.h"

#include "agent/net/CurlSession.h"

#include <curl/curl.h>

namespace {

void UseLogin(const CurlSession::Login& login, CurlRunSetup& setup)
{
    setup.user = login.user;
    setup.password = login.password;
    // Basic goes with the request itself; the others answer the challenge.
    setup.basicOnly = login.scheme == CURLAUTH_BASIC;
}

} // namespace

void CurlReply::useRememberedLogin()
{
    if (!m_setup.session)
        return;
    if (const auto login = m_setup.session->LoginFor(url()))
        UseLogin(*login, m_setup);
}

bool CurlReply::retriedWithRememberedLogin()
{
    if (!m_setup.session || m_rememberedTried)
        return false;
    m_rememberedTried = true;
    const auto login = m_setup.session->LoginFor(url(), m_loginRealm);
    if (!login || (login->user == m_setup.user && login->password == m_setup.password))
        return false;
    UseLogin(*login, m_setup);
    startRun();
    return true;
}

void CurlReply::rememberLogin()
{
    if (!m_setup.session || m_setup.user.isEmpty())
        return;
    m_setup.session->Remember(url(), m_loginRealm, {m_setup.user, m_setup.password, m_loginScheme});
}

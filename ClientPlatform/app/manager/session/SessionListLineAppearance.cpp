// Finding the call session of a line appearance: by its owner, where the
// station's own identity may be written in several forms.
#include "manager/session/SessionList.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

namespace Control {

namespace {

// The station's own identity in the forms line appearance owners use.
struct SOwnIdentities {
    Utils::CStringW account;  // the SIP user account
    Utils::CStringW longForm; // long-form user id "@" SIP domain
    Utils::CStringW user;     // user part of the account "@" SIP domain, empty without a user part
};

// Reads the configuration on each call, so a changed account or domain takes effect at the next
// lookup. Settings without a value fall back to empty strings.
SOwnIdentities ReadOwnIdentities()
{
    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    SOwnIdentities own;
    own.account = config->GetStringValue(Config::Param::SipUserAccount, L"");
    const Utils::CStringW domain = config->GetStringValue(Config::Param::SipDomain, L"");
    own.longForm = config->GetStringValue(Config::Param::LongFormUserId, L"") + L"@" + domain;
    const Utils::CStringW userPart = Utils::CURI(own.account).GetUser();
    // Without this check an account lacking a user part would give "@" plus the domain. With user
    // part 4711 the form is 4711, "@" and the domain.
    if (!userPart.IsEmpty())
        own.user = userPart + L"@" + domain;
    return own;
}

// The user form is compared only when it exists. An empty owner means the station itself.
bool IsOwnOwner(const SOwnIdentities& own, const Utils::CStringW& owner)
{
    return owner.IsEmpty() || owner == own.longForm || owner == own.account ||
           (!own.user.IsEmpty() && owner == own.user);
}

} // namespace

CCallSessionBase* CSessionList::GetCallSessionFromLineAppearanceInformation(int32_t lineAppearanceId,
                                                                            const Utils::CStringW& owner) const
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"GetCallSessionFromLineAppearanceInformation(line = %d, owner= %ls).",
                  lineAppearanceId, owner.GetString());

    const SOwnIdentities own = ReadOwnIdentities();
    // Decided once for the requested owner, since it stays the same for every session in the loop.
    const bool ownOwner = IsOwnOwner(own, owner);
    for (const std::unique_ptr<CCallSessionBase>& session : m_callSessions) {
        const int32_t sessionLine = session->GetLineAppearanceId();
        const Utils::CStringW sessionOwner = session->GetLineAppearanceOwner();
        log->LogDebug(Utils::LOG_CAT_SESSION,
                      L"GetCallSessionFromLineAppearanceInformation: Call[%d]: line = %d, owner= %ls.",
                      session->GetSessionId(), sessionLine, sessionOwner.GetString());
        if (sessionLine != lineAppearanceId)
            continue;
        // For the station itself any two forms match each other: a request with an empty owner
        // finds a session whose owner is written as the account. A foreign owner must equal the
        // session's owner exactly.
        if (ownOwner ? IsOwnOwner(own, sessionOwner) : sessionOwner == owner)
            return session.get();
    }

    // Reached only when no listed call session matched. Each conference gets the owner as the
    // caller wrote it, not the result of the identity test, and the first one to return a session
    // ends the search.
    for (const std::unique_ptr<IConferenceSession>& conference : m_conferences) {
        CCallSessionBase* session = conference->GetSessionForLineAppearance(lineAppearanceId, owner);
        if (session) {
            log->LogDebug(Utils::LOG_CAT_SESSION,
                          L"GetCallSessionFromLineAppearanceInformation: Conference[%d] owns line = %d, owner= %ls.",
                          conference->GetConferenceId(), lineAppearanceId, owner.GetString());
            return session;
        }
        log->LogDebug(
            Utils::LOG_CAT_SESSION,
            L"GetCallSessionFromLineAppearanceInformation: Conference[%d] does not own line = %d, owner= %ls.",
            conference->GetConferenceId(), lineAppearanceId, owner.GetString());
    }
    // Neither a call session nor a conference has the line appearance for this owner.
    return nullptr;
}

} // namespace Control

// Control::CFeatureManager: a team button press: a call to the monitored
// station ("speeddial") or, while that station rings, the ringing-call
// screen and the pick-up of the chosen call.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Control {
namespace {

// Decides what a team button press means from the requested action and the station's ring state,
// then starts the call through m_pFeatureSessions. A pick-up takes two presses: the first opens
// the ringing-call screen, and a later one carrying a call id goes on to the call. Calling and
// picking up share the last part, which builds the invocation URI, checks for a free call
// appearance and ties the new line to the team entry.
constexpr int kTeamLog = Utils::LOG_CAT_ZTL;
constexpr int32_t kNoCallAppearance = 527;

bool IsRinging(const CBaseFeature& team)
{
    return team.ringState == 1 || team.ringState == 2;
}

} // namespace

// Attributes are appended from last to first: base "x" with a=1 and b=2 gives
// "x;qelto-zq-fnu=team;b=2;a=1". The index is signed so that an empty list starts at -1 and skips
// the loop.
Utils::CStringW CFeatureManager::BuildTeamInvocationURI(const Utils::CStringW& base,
                                                        const Utils::CArray<CFeatureAttribute>& attributes)
{
    Utils::CStringW uri = base + L";qelto-zq-fnu=team";
    for (int i = static_cast<int>(attributes.GetCount()) - 1; i >= 0; --i) {
        const CFeatureAttribute& attribute = *attributes.GetAt(i);
        uri += L";" + attribute.name + L"=" + attribute.value.Get();
    }
    return uri;
}

int32_t CFeatureManager::OnTeamButtonSelected(CBaseFeature& team, CBaseFeature& requested)
{
    ZH_LOCK_SCOPE(m_Lock);
    Utils::CLogger* log = Utils::Log();
    if (team.address != requested.address) {
        log->LogWarning(kTeamLog, L"OnTeamButtonSelected: Team button address %s does not match action address %s.\n",
                        team.address.GetString(), requested.address.GetString());
        return CBaseFeature::RESULT_FAILED;
    }
    if (requested.GetActionValue() == L"pickup") {
        if (!IsRinging(team)) {
            log->LogInfo(kTeamLog, L"OnTeamButtonSelected: Monitored station stopped ringing\n");
            return CBaseFeature::RESULT_FAILED;
        }
        // With the screen not yet marked as shown, the press just opens it and is answered as in
        // progress.
        if (!team.m_bScreenShown) {
            log->LogInfo(kTeamLog, L"OnTeamButtonSelected: Display ringing call list\n");
            InvokeShowScreenFeatureMode(team);
            RespondToFeatureInvocation(CBaseFeature::RESULT_IN_PROGRESS, requested.fnu, requested.location.Get());
            return CBaseFeature::RESULT_IN_PROGRESS;
        }
        // With the screen open, a press without a call id has chosen no call, so it is answered
        // with 0 and no call is started.
        if (!requested.FindAttribute(L"qelto-call-id")) {
            log->LogInfo(kTeamLog, L"OnTeamButtonSelected: Discarding KBQ team button press\n");
            RespondToFeatureInvocation(0, requested.fnu, requested.location.Get());
            return 0;
        }
        log->LogInfo(kTeamLog, L"OnTeamButtonSelected: Answer selected call by team button press\n");
    } else {
        // The station may have started to ring since the button was drawn, in which case a plain
        // call is refused.
        if (IsRinging(team)) {
            log->LogInfo(kTeamLog, L"OnTeamButtonSelected: Monitored station started to ring\n");
            return CBaseFeature::RESULT_FAILED;
        }
        // A repeated press while the call to the same address is still being set up returns 0
        // instead of starting a second call.
        if (m_pFeatureSessions && !requested.address.IsEmpty() &&
            m_pFeatureSessions->GetSettingUpCallRemote() == requested.address)
            return 0;
        // An action already given is kept. This has to come before the URI is built, because the
        // attributes become its parameters.
        if (!requested.FindAttribute(L"qelto-zq-action"))
            requested.SetAttribute(L"qelto-zq-action", L"speeddial");
    }
    if (!m_pFeatureSessions) {
        log->LogError(kTeamLog, L"OnTeamButtonSelected: no session manager to call the team member.\n");
        return CBaseFeature::RESULT_FAILED;
    }
    team.SetSignalingInterface(GetSignalInterface());
    team.m_sUser = m_sUserName;
    // The URI is based on the user's own name; the monitored station's address is passed
    // separately as the remote party.
    team.m_sInvocationURI = BuildTeamInvocationURI(team.m_sUser, requested.attributeList);
    // Having no free appearance is fatal only if no outgoing call is in progress, since otherwise
    // that call's appearance is used.
    if (m_pFeatureSessions->GetNextAvailableLocalCallAppearanceID() == -1) {
        if (!m_pFeatureSessions->IsOutboundCallInProgress()) {
            log->LogWarning(kTeamLog, L"OnTeamButtonSelected : no call appearance available.");
            return kNoCallAppearance;
        }
        log->LogInfo(kTeamLog,
                     L"OnTeamButtonSelected : proceed and use call appearance with in progress outgoing call.");
    }
    int32_t line = -1;
    const int32_t result = m_pFeatureSessions->StartFeatureCall(team.address, team.m_sInvocationURI, requested.fnu,
                                                                requested.state, IsRinging(team), line);
    // StartFeatureCall can return 0 without a line when no session came back, so both values are
    // tested before the line is stored.
    if (result != 0 || line < 0)
        return result;
    team.m_nSessionId = line;
    // Only an action value of "speeddial" is answered here; for others the request stays pending.
    if (requested.GetActionValue() == L"speeddial")
        RespondToFeatureInvocation(0, requested.fnu, requested.location.Get());
    return CBaseFeature::RESULT_IN_PROGRESS;
}

} // namespace Control

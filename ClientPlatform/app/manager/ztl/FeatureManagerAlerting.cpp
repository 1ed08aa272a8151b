// Control::CFeatureManager: the ring state of team buttons with the ringer
// on/off list, and the audible alert of team and call-pickup buttons
// through the media manager's play-alert requests: which alert plays, how,
// its switching on and off and the answers of the media manager.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "message/MediaSessionMessages.h"
#include "message/SettingsMessages.h"

namespace Control {
namespace {

constexpr int kAlertLog = Utils::LOG_CAT_ZTL;

// Ring modes of the ringer on/off records.
enum eRingMode : int32_t {
    RING_OFF = 0,
    RING_ON = 1,
    RING_ICOM = 2,
    RING_ABBREVIATED = 3,
    RING_DELAYED = 4,
    RING_SINGLE = 5,
    RING_CONTINUOUS = 6,
    RING_IF_BUSY_SILENT = 7,
    RING_IF_BUSY_SINGLE = 8,
};

bool IsTeamRinging(const CBaseFeature& feature)
{
    return feature.ringState == 1 || feature.ringState == 2;
}

} // namespace

bool CFeatureManager::IsBusy()
{
    return m_pFeatureSessions && m_pFeatureSessions->IsBusy();
}

const CRingerOnOffData* CFeatureManager::FindRinger(const Utils::CStringW& name, const Utils::CStringW& address)
{
    const CBaseFeature* feature =
        IsDestinationFeature(name) ? m_FeatureList.FindByNameAndAddress(name, address) : m_FeatureList.FindByName(name);
    if (!feature || !m_pRingerList)
        return nullptr;
    const CRingerOnOffData* found = nullptr;
    for (unsigned i = 0; i < m_pRingerList->ringerOnOffList.GetCount(); ++i) {
        const CRingerOnOffData& ringer = *m_pRingerList->ringerOnOffList.GetAt(static_cast<int>(i));
        if (ringer.address == address && ringer.buttonNumber == feature->location.Get())
            found = &ringer;
    }
    return found;
}

int32_t CFeatureManager::GetRingMode(const Utils::CStringW& name, const Utils::CStringW& address)
{
    ZH_LOCK_SCOPE(m_Lock);
    const CRingerOnOffData* ringer = FindRinger(name, address);
    return ringer ? ringer->ringMode : RING_ON;
}

int32_t CFeatureManager::GetFeatureRingerPattern(const Utils::CStringW& name, const Utils::CStringW& address)
{
    ZH_LOCK_SCOPE(m_Lock);
    const CRingerOnOffData* ringer = FindRinger(name, address);
    return ringer ? ringer->ringPattern : 0;
}

void CFeatureManager::UpdateTeamButtonRingState(bool delayExpired)
{
    ZH_LOCK_SCOPE(m_Lock);
    Utils::Log()->LogDebug(kAlertLog, L"UpdateTeamButtonRingState\n");
    bool ringing = false;
    bool abbreviated = false;
    bool delayWanted = false;
    int32_t mode = -1;
    int32_t delay = 0;
    bool silent = false;
    for (unsigned i = 0; i < m_FeatureList.GetCount(); ++i) {
        CBaseFeature& feature = *m_FeatureList.GetAt(static_cast<int>(i));
        if (feature.fnu != L"team" || !IsTeamRinging(feature))
            continue;
        const int32_t ringMode = GetRingMode(feature.fnu, feature.address);
        if (ringMode == RING_OFF || ringMode == -1)
            continue;
        if (ringMode == RING_ABBREVIATED) {
            if (!ringing && !abbreviated && !feature.m_bAbbreviatedRing) {
                abbreviated = true;
                feature.m_bAbbreviatedRing = true;
                mode = RING_ABBREVIATED;
                silent = feature.silentIfActive;
            }
            continue;
        }
        if (ringMode == RING_DELAYED && !delayExpired && feature.delayedRinger > 0 && m_sAlertingFeature != L"team") {
            delayWanted = true;
            delay = feature.delayedRinger;
            continue;
        }
        ringing = true;
        mode = ringMode;
        silent = feature.silentIfActive;
    }
    if (delayWanted) {
        if (!ringing && !m_DelayedTeamAlertTimer.IsActive()) {
            m_DelayedTeamAlertTimer.SetTimeout(static_cast<unsigned>(delay) * 1000U);
            m_DelayedTeamAlertTimer.Start();
        }
    } else if (m_DelayedTeamAlertTimer.IsActive()) {
        m_DelayedTeamAlertTimer.Stop();
    }
    const bool busy = IsBusy();
    if (m_sAlertingFeature == L"team" && (!ringing || busy))
        StopAlerting(L"team");
    m_bTeamButtonRinging = ringing || abbreviated;
    if (m_bTeamButtonRinging && !(silent && busy)) {
        Utils::Log()->LogInfo(kAlertLog, L"Start Team button ringing: mode=%d\n", mode);
        StartAlerting(L"team", mode, Utils::CStringW());
    }
}

void CFeatureManager::StartAlerting(const Utils::CStringW& name, int32_t mode, const Utils::CStringW& value)
{
    if (name.IsEmpty() || !m_bAlertingEnabled)
        return;
    if (!m_sAlertingFeature.IsEmpty() && m_sAlertingFeature != name && m_bContinuousAlert)
        return;
    const bool wasIdle = m_sAlertingFeature.IsEmpty();
    const bool busy = IsBusy();
    bool continuous = !busy;
    m_bContinuousAlert = continuous;
    Msg::CPlayAlertRequest request;
    if (name == L"team") {
        int32_t ring = Configuration().GetStringValue(Config::Param::TeamButtonRingTypeUserSelection, L"-1").ToInt();
        if (ring < 0)
            ring = Configuration().GetStringValue(Config::Param::TeamButtonRingType, L"1").ToInt();
        if (ring < 1 || ring > 8)
            ring = 1;
        request.alertId = mode == RING_ICOM ? L"PlayTBCallPickupAlertingicom" : L"PlayTBCallPickupAlerting";
        if (mode == RING_ABBREVIATED)
            continuous = m_bContinuousAlert = false;
        SetAlertingFeature(L"team");
        request.alertValue = ring - 1;
    } else if (name == L"call-pickup") {
        const int32_t ring =
            Configuration().GetStringValue(Config::Param::CallPickupRingTypeUserSelection, L"-1").ToInt();
        if (m_bCallPickupRinging) {
            switch (GetRingMode(L"call-pickup", Utils::CStringW())) {
            case RING_SINGLE:
                continuous = false;
                break;
            case RING_CONTINUOUS:
                continuous = true;
                break;
            case RING_IF_BUSY_SILENT:
                if (busy)
                    return;
                break;
            case RING_IF_BUSY_SINGLE:
                if (busy)
                    continuous = false;
                break;
            default:
                return;
            }
        }
        m_bContinuousAlert = continuous;
        const int32_t pattern = GetFeatureRingerPattern(L"call-pickup", Utils::CStringW());
        request.alertId = L"PlayCallPickupAlerting";
        request.alertValue = ring >= 0 ? ring - 1 : (pattern != 0 ? 9 : 8);
        SetAlertingFeature(L"call-pickup");
        if (!value.IsEmpty())
            m_sAlertValue = value;
    } else {
        return;
    }
    request.audio = true;
    request.continuous = continuous;
    request.requestId = GetMessageManager()->NextRequestId();
    request.senderId = GetListenerId();
    m_nAlertRequestId = request.requestId;
    Utils::Log()->LogInfo(kAlertLog, L"Start Alerting (%s) continuous=%d, request id = %d Alert Value = %d\n",
                          name.GetString(), continuous ? 1 : 0, static_cast<int>(request.requestId),
                          request.alertValue);
    GetMessageManager()->SendMessage(&request, -1);
    if (wasIdle && !m_sAlertingFeature.IsEmpty())
        PostAlertingState(false);
}

void CFeatureManager::SetAlertingFeature(const Utils::CStringW& name)
{
    if (!m_bAlertingEnabled)
        return;
    m_sAlertingFeature = name;
    m_nAlertToneId = 0;
}

void CFeatureManager::StopAlerting(const Utils::CStringW& feature)
{
    const Utils::CStringW name = feature.IsEmpty() ? m_sAlertingFeature : feature;
    const bool wasPlaying = !m_sAlertingFeature.IsEmpty();
    const bool mine = m_sAlertingFeature.IsEmpty() || m_sAlertingFeature == name;
    Msg::CPlayAlertRequest request;
    if (name == L"team" && mine) {
        request.alertId = L"StopTBCallPickupAlerting";
    } else if (name == L"call-pickup" && mine) {
        m_sAlertValue.Empty();
        request.alertId = L"StopCallPickupAlerting";
    } else {
        return;
    }
    request.alertValue = m_nAlertToneId;
    m_sAlertingFeature.Empty();
    m_nAlertToneId = 0;
    m_bContinuousAlert = true;
    request.audio = true;
    request.requestId = GetMessageManager()->NextRequestId();
    request.senderId = GetListenerId();
    m_nAlertRequestId = request.requestId;
    Utils::Log()->LogInfo(kAlertLog, L"Stop Alerting (%s) request id = %d\n", name.GetString(),
                          static_cast<int>(request.requestId));
    GetMessageManager()->SendMessage(&request, -1);
    if (name == L"team")
        UpdateCallPickupAlerting();
    else
        UpdateTeamButtonRingState(false);
    if (wasPlaying && m_sAlertingFeature.IsEmpty())
        PostAlertingState(true);
}

void CFeatureManager::UpdateCallPickupAlerting()
{
    if (GetFeatureState(L"call-pickup") == L"alerting") {
        if (m_pFeatureSessions && m_pFeatureSessions->IsSessionInProgress()) {
            StopAlerting(L"call-pickup");
        } else {
            const int32_t indication = Configuration().GetIntValue(Config::Param::CallPickupIndication, -1);
            if (indication == 1 || indication == 3)
                StartAlerting(L"call-pickup", RING_ON, Utils::CStringW());
        }
    } else if (m_sAlertingFeature == L"call-pickup") {
        StopAlerting(L"call-pickup");
    }
}

void CFeatureManager::RefreshTeamButtons()
{
    ZH_LOCK_SCOPE(m_Lock);
    const Utils::CStringW before = m_sAlertingFeature;
    UpdateTeamButtonRingState(false);
    UpdateCallPickupAlerting();
    if (m_sAlertingFeature.IsEmpty() && before == L"call-pickup")
        UpdateTeamButtonRingState(false);
}

void CFeatureManager::EnableAlerting(bool enable)
{
    ZH_LOCK_SCOPE(m_Lock);
    if (m_bAlertingEnabled == enable)
        return;
    m_bAlertingEnabled = enable;
    if (!enable) {
        if (!m_sAlertingFeature.IsEmpty())
            StopAlerting(m_sAlertingFeature);
        return;
    }
    RefreshTeamButtons();
}

void CFeatureManager::EnableAlertingOff()
{
    ZH_LOCK_SCOPE(m_Lock);
    if (m_DelayedTeamAlertTimer.IsActive())
        m_DelayedTeamAlertTimer.Stop();
    EnableAlerting(false);
}

void CFeatureManager::StopTeamAlerting()
{
    ZH_LOCK_SCOPE(m_Lock);
    StopAlerting(L"team");
}

void CFeatureManager::OnPlayAlertResponse(const Msg::CPlayAlertResponse& response)
{
    ZH_LOCK_SCOPE(m_Lock);
    Utils::CLogger* log = Utils::Log();
    const int id = static_cast<int>(response.requestId);
    if (m_nAlertRequestId == 0) {
        log->LogDebug(kAlertLog, L"CFeatureManager::OnPlayAlertResponse not waiting for a request (ID=%d)\n", id);
        return;
    }
    if (response.requestId == 0) {
        log->LogDebug(kAlertLog, L"CFeatureManager::OnPlayAlertResponse response is for someone else (ID=0)\n");
        return;
    }
    if (response.requestId != m_nAlertRequestId) {
        if (response.audioAlertId.IsSet() && response.audioAlertId.Get() > 0) {
            log->LogInfo(kAlertLog,
                         L"CFeatureManager::OnPlayAlertResponse - old request (%d) for continuous tone (ID=%d)\n", id,
                         response.audioAlertId.Get());
            Msg::CPlayAlertRequest stop;
            stop.alertId = L"StopTBCallPickupAlerting";
            stop.alertValue = response.audioAlertId.Get();
            stop.audio = true;
            stop.requestId = GetMessageManager()->NextRequestId();
            stop.senderId = GetListenerId();
            GetMessageManager()->SendMessage(&stop, -1);
        } else {
            log->LogDebug(
                kAlertLog,
                L"CFeatureManager::OnPlayAlertResponse - old request (%d) but ignore it since there is no Tone ID\n",
                id);
        }
        return;
    }
    if (response.reasonAudio.IsSet() && response.reasonAudio.Get() != 0) {
        log->LogWarning(kAlertLog, L"CFeatureManager::OnPlayAlertResponse - failed with status (%d).\n",
                        response.reasonAudio.Get());
        m_nAlertToneId = 0;
    } else if (m_sAlertingFeature.IsEmpty()) {
        log->LogDebug(kAlertLog,
                      L"CFeatureManager::OnPlayAlertResponse - Request (%d) received but no alerting is active\n", id);
        m_nAlertToneId = 0;
    } else if (response.audioAlertId.IsSet()) {
        m_nAlertToneId = response.audioAlertId.Get();
        log->LogDebug(kAlertLog, L"CFeatureManager::OnPlayAlertResponse - Successful request (%d), ToneId=%d.\n", id,
                      m_nAlertToneId);
    } else {
        m_nAlertToneId = 0;
        log->LogDebug(kAlertLog, L"CFeatureManager::OnPlayAlertResponse - No tone Id\n");
    }
    m_nAlertRequestId = 0;
}

void CFeatureManager::PostAlertingState(bool idle)
{
    Msg::CFeatureAlertingStateChangedEvent event;
    event.idle = idle;
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace Control

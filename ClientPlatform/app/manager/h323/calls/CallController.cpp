#include "manager/h323/calls/CallController.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/ZHSyncLock.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/MissingCallSequences.h"
#include "manager/h323/calls/StationCalls.h"
#include "message/CallSessionMessages.h"
#include "message/MessageTypeIds.h"

namespace H323Control {
namespace {

constexpr int kControllerLog = Utils::LOG_CAT_SESSION;
constexpr int kControllerListenerPriority = 120;
constexpr int kDeviceCategory = 2;
constexpr int kTimerMessageCategory = 18;

} // namespace

CCallController::CCallController(CCallControllerPorts ports)
    : m_ports(std::move(ports)), m_missingSequences(std::make_unique<CMissingCallSequences>())
{
    m_callMgr.SetCallController(this);
    m_callMgr.SetChannelState(m_ports.channel);
    m_pendingTasks.SetLinks(&m_callMgr, this, m_ports.stateLock);
}

CCallController::~CCallController()
{
    m_listener.Stop();
    m_listener.RemoveObserver(this);
    m_pendingTasks.Stop();
}

bool CCallController::Initialize(CDLTXMsgProcessor* processor, Utils::IThreadObserver* mediaManager,
                                 const H323::CH323Config* config, int /*listenerId*/)
{
    if (!processor) {
        Utils::Log()->LogError(kControllerLog, L"ERROR: CCallController:initialize failed. No DLTXMsgProcess ptr\n");
        return false;
    }
    if (!mediaManager) {
        Utils::Log()->LogError(kControllerLog, L"ERROR: CCallController:initialize failed. No Media Manager ptr\n");
        return false;
    }
    if (!config) {
        Utils::Log()->LogError(kControllerLog, L"ERROR: CCallController:initialize failed. No config data ptr\n");
        return false;
    }
    m_pDLTXMsgProcess = processor;
    m_config = config;
    if (!m_pendingTasks.Initialize(mediaManager))
        return false;
    Utils::CArray<int> categories;
    categories.Add(kTimerMessageCategory);
    categories.Add(kDeviceCategory);
    m_listener.SetCategories(categories);
    m_listener.SetPriority(kControllerListenerPriority);
    m_listener.SetName(L"CallController");
    m_listener.AddObserver(this);
    if (m_listener.Start() != 0)
        return false;
    m_initialized = true;
    return true;
}

bool CCallController::SetObserver(ICallControllerObserver* observer)
{
    m_observer = observer;
    m_callMgr.SetObserver(observer);
    return true;
}

void CCallController::SetRegistrationState(bool registered)
{
    if (!m_initialized) {
        Utils::Log()->LogError(kControllerLog, L"SetRegistrationState: not initialized");
        return;
    }
    if (registered == m_registered)
        return;
    m_registered = registered;
    if (registered) {
        ResetCallHandling();
        m_pStationInfo = m_ports.station;
        m_callMgr.SetStation(m_pStationInfo);
        return;
    }
    // A connected call outlives a registration loss.
    if (m_callMgr.GetCallState(m_callMgr.GetActiveCall()) == eCALLSTATE_CONNECTED)
        return;
    ResetCallHandling();
    m_pStationInfo = nullptr;
    m_callMgr.SetStation(nullptr);
}

void CCallController::ResetCallHandling()
{
    m_pendingTasks.CancelAllTasks();
    m_callMgr.RemoveAllCalls();
    m_offHook = false;
}

bool CCallController::GetNumLocalCalls()
{
    if (!m_registered || CH323CallMgr::GetNumCalls() == 0)
        return false;
    Utils::Log()->LogDebug(kControllerLog, L"GetNumLocalCalls entered\n");
    for (int index = 0; index < kMaxCalls; ++index) {
        const CH323Call* call = m_callMgr.GetCall(index);
        if (call->m_nCallIndex == -1)
            continue;
        const int state = call->m_eCallState;
        if (state != eCALLSTATE_FREE && state != eCALLSTATE_IDLE && state != eCALLSTATE_ALERTING_BRIDGED &&
            state != eCALLSTATE_CONNECTED_INACTIVE)
            return true;
    }
    return false;
}

Utils::CStringW CCallController::GetSwitchRelease() const
{
    return m_pStationInfo ? m_pStationInfo->GetSwitchRelease() : Utils::CStringW();
}

Utils::CStringW CCallController::GetPhoneName()
{
    return m_pStationInfo ? m_pStationInfo->GetPhoneName() : Utils::CStringW();
}

void CCallController::SendButtonInfo()
{
    if (!m_pStationInfo) {
        Utils::Log()->LogError(kControllerLog, L"CCallController::SendButtonInfo pSignalInfo null");
        return;
    }
    if (m_ports.buttons)
        m_ports.buttons->SendButtonInfo(m_ports.contactFromExtension);
}

void CCallController::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message) {
        Utils::Log()->LogError(kControllerLog, L"OnMessageReceived: internal error - no message\n");
        return;
    }
    // The station's one lock, for the whole message: the signal manager's
    // thread holds it already (it is re-entrant), this listener's does not.
    com::qelto::sip::ZHSyncLock unused;
    ZH_LOCK_SCOPE(m_ports.stateLock ? *m_ports.stateLock : unused);
    if (!m_registered && message->typeId != Msg::eMSG_APPLY_DIALING_RULES_REQUEST) {
        Utils::Log()->LogDebug(kControllerLog, L"CallController::OnMessageReceived %d while not registered. Ignore.\n",
                               message->typeId);
        return;
    }
    Dispatch(*message);
}

void CCallController::RespondToCreateSession(const Msg::CBaseRequest& request, int callIndex, int resultCode)
{
    Msg::CCreateSessionResponse response;
    response.connectionId = callIndex;
    if (CH323CallMgr::IsValidCallIndex(callIndex))
        response.remoteAddress = m_callMgr.GetCallNumber(callIndex);
    response.remoteUserContactId.Clear();
    SendResponse(request, response, resultCode);
}

int CCallController::GetLoginMode() const
{
    constexpr int kDefaultLoginMode = 2;
    return m_config ? m_config->loginMode : kDefaultLoginMode;
}

void CCallController::ProcessDLTXMsgReceived(CDLTXMessage& message)
{
    com::qelto::sip::ZHSyncLock unused;
    ZH_LOCK_SCOPE(m_ports.stateLock ? *m_ports.stateLock : unused);
    if (!m_registered) {
        Utils::Log()->LogDebug(kControllerLog, L"ProcessDLTXMsgReceived: while not registered. Ignore!");
        return;
    }
    if (m_ports.downlink)
        m_ports.downlink->ProcessDLTXMsgReceived(message);
}

void CCallController::HandleRequestAgain(const Msg::CBaseRequest& request)
{
    Sequences().HandleSessionRequest(request);
}

ICallSequences& CCallController::Sequences()
{
    return m_ports.sequences ? *m_ports.sequences : *m_missingSequences;
}

int CCallController::SetHookState(bool onHook)
{
    if (!m_ports.buttons) {
        Utils::Log()->LogError(kControllerLog, L"SetHookState: the station's buttons are not available");
        return 1;
    }
    const int result = m_ports.buttons->SetHookState(onHook);
    if (result == 0)
        m_offHook = !onHook;
    return result;
}

void CCallController::OnMakeCallTimeout(CPendingTask& task)
{
    SetHookState(true);
    const int call = task.m_nCallIndex;
    if (CH323CallMgr::IsValidCallIndex(call))
        m_callMgr.SetCallState(call, eCALLSTATE_IDLE);
    if (task.m_pRequest)
        RespondToCreateSession(*task.m_pRequest, call, 6);
    if (CH323CallMgr::IsValidCallIndex(call))
        m_callMgr.RemoveCall(call);
}

} // namespace H323Control

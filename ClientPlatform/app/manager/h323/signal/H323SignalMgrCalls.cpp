// CH323SignalMgr as the call controller's observer: the call indexes that
// the registration controller passes to the H.245 side.
#include "manager/h323/signal/H323SignalMgr.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace H323Control {
namespace {

constexpr int kSigMgrCallsLog = Utils::LOG_CAT_SIGNAL;

} // namespace

void CH323SignalMgr::NotifyActiveCall(int callIndex)
{
    if (!m_pH323Controller)
        return;
    Utils::Log()->LogInfo(kSigMgrCallsLog, L"6500: NotifyActiveCall(): SetActiveCall: %d\n", callIndex);
    m_pH323Controller->ActiveCall(callIndex);
}

void CH323SignalMgr::NotifyCallStateChange(int callIndex, int state)
{
    Utils::Log()->LogInfo(kSigMgrCallsLog, L"NotifyCallStateChange: nCallIndex: %d, state: %d\n", callIndex, state);
}

void CH323SignalMgr::NotifyCallRemoved(int callIndex)
{
    if (m_pH323Controller)
        m_pH323Controller->CallRemoved(callIndex);
}

void CH323SignalMgr::NotifyCreatedConferenceCall(int conferenceIndex, const Utils::CArray<int>& calls)
{
    if (!m_pH323Controller)
        return;
    Utils::Log()->LogInfo(kSigMgrCallsLog, L"CH323SignalMgr::NotifyCreatedConferenceCall: %d\n", conferenceIndex);
    m_pH323Controller->SetConferenceCall(conferenceIndex, calls);
}

void CH323SignalMgr::NotifyConfToRegularCall(int oldConferenceIndex, int newCallIndex)
{
    if (!m_pH323Controller)
        return;
    Utils::Log()->LogInfo(kSigMgrCallsLog,
                          L"CH323SignalMgr::NotifyConfToRegularCall: (Old Conf Idx:%d, New Call Idx:%d)\n",
                          oldConferenceIndex, newCallIndex);
    m_pH323Controller->SetConfToRegularCall(oldConferenceIndex, newCallIndex);
}

} // namespace H323Control

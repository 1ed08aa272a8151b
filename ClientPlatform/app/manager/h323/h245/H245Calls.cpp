// CH245Controller: the station control's call indexes, and which of those
// calls the running audio serves. No audio goes to a party after its call:
// the removal of the last call it serves stops it. A call that goes on
// keeps it: a conference that turns back into its plain call, or a held
// call whose channels the call server left open while another call that
// never took the audio comes and goes.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/h245/H245Controller.h"

#include <algorithm>

namespace H245 {

void CH245Controller::SetActiveCall(int callIndex)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245Controller: SetActiveCall: %d", callIndex);
    m_activeCall = callIndex;
    // The station talks on this call now (a conference's own calls share
    // the conference's audio); none active (a hold) changes nothing.
    if (callIndex != -1 && std::find(m_audioCalls.begin(), m_audioCalls.end(), callIndex) == m_audioCalls.end())
        m_audioCalls.assign(1, callIndex);
}

void CH245Controller::SetConferenceCall(int conferenceIndex, const Utils::CArray<int>& calls)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245Controller::SetConferenceCall: %d", conferenceIndex);
    // The conference's audio is the station's one session.
    m_activeCall = conferenceIndex;
    m_audioCalls.assign(1, conferenceIndex);
    for (unsigned i = 0; i < calls.GetSize(); ++i)
        m_audioCalls.push_back(*calls.GetAt(static_cast<int>(i)));
}

void CH245Controller::SetConfToRegularCall(int conferenceIndex, int callIndex)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"H245Controller::SetConfToRegularCall: (Old Conf Idx:%d, New Call Idx: %d)", conferenceIndex,
                          callIndex);
    m_activeCall = callIndex;
    m_audioCalls.assign(1, callIndex);
}

void CH245Controller::RemoveCall(int callIndex)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245Controller: RemoveCall: %d", callIndex);
    if (m_activeCall == callIndex)
        m_activeCall = -1;
    m_audioCalls.erase(std::remove(m_audioCalls.begin(), m_audioCalls.end(), callIndex), m_audioCalls.end());
    // The last call the audio served has gone (audio that no call took
    // stops at the next removal).
    if (m_audio.IsMediaStarted() && m_audioCalls.empty()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245Controller: RemoveCall: no call left that the audio serves, stopping the audio");
        m_audio.StopMedia(false);
    }
}

} // namespace H245

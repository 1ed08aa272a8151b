// The calls' audio states for the external-application interface: in SIP
// mode from the copy the session managers publish (their sessions are
// theirs alone), in H.323 mode from the station's H.245 side, read under
// the station's lock.
#include "external/extapp/ExtAppCall.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/h323/signal/H323SignalMgr.h"
#include "manager/session/AudioStateBoard.h"

namespace ExtAppAPI {

namespace {

constexpr int32_t kSessionAudioH323 = 1;

class CSessionAudioState : public IExtAppAudioState {
public:
    bool GetAudioState(const CGenericCallSessionInformation& call, int& transmit, int& receive) override
    {
        if (SignalingAllocation() == kSessionAudioH323)
            return StationAudioState(transmit, receive);
        int32_t tx = 0;
        int32_t rx = 0;
        if (!Control::CAudioStateBoard::Instance().Find(call.connectionId, call.conferenceId, tx, rx))
            return false;
        transmit = tx;
        receive = rx;
        return true;
    }

private:
    // The audio connection of the H.245 side's media session, whichever
    // call it serves.
    static bool StationAudioState(int& transmit, int& receive)
    {
        com::qelto::sip::ZHSyncLockGuard lock(H323Control::CH323SignalMgr::GetInstance()->SignalLock());
        const Utils::CBaseMediaConnection* audio =
            H245::CH245Controller::GetInstance().Audio().CallInfo().mediaSession.GetAudioConnection();
        if (!audio)
            return false;
        transmit = audio->state.txState;
        receive = audio->state.rxState;
        return true;
    }
};

} // namespace

std::shared_ptr<IExtAppAudioState> MakeSessionAudioState()
{
    return std::make_shared<CSessionAudioState>();
}

} // namespace ExtAppAPI

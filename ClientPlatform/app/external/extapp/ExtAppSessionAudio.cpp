// The calls' audio states for the external-application interface, read
// from the copy the session managers publish (their sessions are theirs
// alone).
#include "external/extapp/ExtAppCall.h"
#include "manager/session/AudioStateBoard.h"

namespace ExtAppAPI {

namespace {

constexpr int32_t kSessionAudioH323 = 1;

class CSessionAudioState : public IExtAppAudioState {
public:
    bool GetAudioState(const CGenericCallSessionInformation& call, int& transmit, int& receive) override
    {
        if (SignalingAllocation() == kSessionAudioH323)
            return false;
        int32_t tx = 0;
        int32_t rx = 0;
        if (!Control::CAudioStateBoard::Instance().Find(call.connectionId, call.conferenceId, tx, rx))
            return false;
        transmit = tx;
        receive = rx;
        return true;
    }
};

} // namespace

std::shared_ptr<IExtAppAudioState> MakeSessionAudioState()
{
    return std::make_shared<CSessionAudioState>();
}

} // namespace ExtAppAPI

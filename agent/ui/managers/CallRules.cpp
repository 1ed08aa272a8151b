#include "agent/ui/managers/CallRules.h"

namespace CallRules {
namespace {

constexpr int kFirstToneCode = 23;
constexpr int kButtonToToneOffset = 4;

} // namespace

std::optional<DtmfCodes> dtmfCodes(int key)
{
    if (key < Key0 || key > KeyPound)
        return std::nullopt;
    const int tone = kFirstToneCode + key;
    return DtmfCodes{tone - kButtonToToneOffset, tone};
}

bool isConnectedState(int callState)
{
    return callState == kCallStateActive || callState == kCallStateServiceObserving;
}

TrayAfterRemoval trayAfterRemoval(bool allSessionsIdle, bool ringingSession)
{
    if (allSessionsIdle)
        return TrayAfterRemoval::Idle;
    return ringingSession ? TrayAfterRemoval::StillRinging : TrayAfterRemoval::OnCall;
}

} // namespace CallRules

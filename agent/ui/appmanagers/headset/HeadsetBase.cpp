#include "agent/ui/appmanagers/headset/HeadsetBase.h"

void HeadsetBase::setSoftphoneReady(bool) {}

bool HeadsetBase::hasCallInState(int state) const
{
    for (const auto& call : m_callStates) {
        if (call.second == state)
            return true;
    }
    return false;
}

#include "manager/session/SessionState.h"

#include "core/base/Logger.h"

namespace {

const wchar_t* const kSessionStateNames[] = {
    L"inactive",
    L"line reserving",
    L"line reserving - digit string complete",
    L"line reserving - URI dialing",
    L"line reserved",
    L"starting",
    L"joining",
    L"ringing",
    L"incoming ringing",
    L"active",
    L"holding",
    L"held",
    L"unholding",
    L"ending",
    L"transferring",
    L"failed",
    L"transferred to while ringing",
    L"conf URI setup",
    L"conf session setup",
    L"conf event subscription setup",
};

} // namespace

Utils::CStringW CSessionState::Name(int32_t state)
{
    constexpr int32_t count = static_cast<int32_t>(sizeof(kSessionStateNames) / sizeof(kSessionStateNames[0]));
    if (state < 0 || state >= count)
        return L"unknown";
    return kSessionStateNames[state];
}

CSessionState& CSessionState::SetState(int32_t state)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CSessionState::SetState: Successful:  %ls to %ls",
                           Name(m_state).GetString(), Name(state).GetString());
    m_state = state;
    return *this;
}

int32_t CSessionState::SetStateId(int32_t state)
{
    return SetState(state).GetState();
}

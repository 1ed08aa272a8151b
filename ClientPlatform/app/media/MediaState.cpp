/*
 * Keeps the transmit and the receive state of a connection and decides which changes are allowed.
 * Every setter here ends in SetState, which picks the direction, checks the request, logs the
 * outcome and stores the new value. The two directions are independent: changing one neither reads
 * nor alters the other.
 */
#include "media/MediaState.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Utils {

namespace {

bool IsKnownState(int32_t state)
{
    return state == MEDIA_STATE_IDLE || state == MEDIA_STATE_ACTIVE || state == MEDIA_STATE_MUTED;
}

} // namespace

const wchar_t* CMediaState::StateToText(int32_t state)
{
    switch (state) {
    case MEDIA_STATE_IDLE:
        return L"idle";
    case MEDIA_STATE_ACTIVE:
        return L"active";
    case MEDIA_STATE_MUTED:
        return L"muted";
    default:
        return L"unknown";
    }
}

CStringW CMediaState::ToString() const
{
    // The leading CStringW makes each + a string concatenation; plain wide literals cannot be
    // added to each other.
    return CStringW(L"Tx State: ") + StateToText(txState) + L", Rx State: " + StateToText(rxState) + L"\n";
}

bool CMediaState::SetState(eDirection direction, int32_t requested, bool forced)
{
    // A reference to the member, so the log calls must come before the assignment to show the old
    // state.
    int32_t& current = direction == TRANSMIT ? txState : rxState;
    CLogger* log = CLogger::GetInstance();
    // Any change between two known states passes, so a refusal means that one of the values is
    // unknown, for example 2 to 7. Forcing skips the check and can store such a value.
    if (requested != current && !forced && (!IsKnownState(current) || !IsKnownState(requested))) {
        log->LogError(LOG_CAT_MEDIA, L"CMediaState::SetState(forced=%d): Illegal State Transition from %ls to %ls\n", 0,
                      StateToText(current), StateToText(requested));
        return false;
    }
    // Muting an idle direction is accepted but leaves it idle.
    int32_t next = requested;
    if (!forced && current == MEDIA_STATE_IDLE && requested == MEDIA_STATE_MUTED)
        next = MEDIA_STATE_IDLE;
    log->LogDebug(LOG_CAT_MEDIA, L"CMediaState::SetState(forced=%d): State successfully changed from %ls to %ls\n",
                  forced ? 1 : 0, StateToText(current), StateToText(next));
    current = next;
    return true;
}

bool CMediaState::SetTxState(int32_t state, bool forced)
{
    if (SetState(TRANSMIT, state, forced))
        return true;
    CLogger::GetInstance()->LogDebug(LOG_CAT_MEDIA, L"CMediaState::SetTxState(forced=%d): Invalid State Transition\n",
                                     forced ? 1 : 0);
    return false;
}

bool CMediaState::SetRxState(int32_t state, bool forced)
{
    if (SetState(RECEIVE, state, forced))
        return true;
    CLogger::GetInstance()->LogDebug(LOG_CAT_MEDIA, L"CMediaState::SetRxState(forced=%d): Invalid State Transition\n",
                                     forced ? 1 : 0);
    return false;
}

int32_t CMediaState::MuteReceive(bool mute)
{
    // The success flag is dropped, so the caller must go by the returned state: muting an idle
    // direction returns MEDIA_STATE_IDLE, not MEDIA_STATE_MUTED.
    SetRxState(mute ? MEDIA_STATE_MUTED : MEDIA_STATE_ACTIVE, false);
    return rxState;
}

} // namespace Utils

#pragma once
// CMediaState: the transmit and the receive state of one media connection.
// Each direction is idle, active or muted and changes only along the legal
// transitions, unless the change is forced:
//
//   current \ requested   idle     active   muted
//   idle                  -        active   stays idle (success)
//   active                idle     -        muted
//   muted                 idle     active   -
//
// Requesting the current state succeeds; any other value is illegal.
#include "core/base/StringW.h"

#include <cstdint>

namespace Utils {

// The state of one direction of a connection.
enum eMEDIA_DIRECTION_STATE : int32_t {
    MEDIA_STATE_IDLE = 1,
    MEDIA_STATE_ACTIVE = 2,
    MEDIA_STATE_MUTED = 3,
};

class CMediaState {
public:
    // The direction SetState changes.
    enum eDirection { TRANSMIT, RECEIVE };

    // Changes one direction by the table above; false (logged) for an
    // illegal change, which leaves the state as it was.
    bool SetState(eDirection direction, int32_t state, bool forced);
    // SetState on one direction, with a debug line when it fails.
    bool SetTxState(int32_t state, bool forced);
    bool SetRxState(int32_t state, bool forced);

    // Both directions, transmit first: (idle, idle), (muted, muted),
    // (active, muted), (muted, active), (active, active).
    void SetIdle(bool forced) { SetBoth(MEDIA_STATE_IDLE, MEDIA_STATE_IDLE, forced); }
    void SetInactive(bool forced) { SetBoth(MEDIA_STATE_MUTED, MEDIA_STATE_MUTED, forced); }
    void SetSendOnly(bool forced) { SetBoth(MEDIA_STATE_ACTIVE, MEDIA_STATE_MUTED, forced); }
    void SetReceiveOnly(bool forced) { SetBoth(MEDIA_STATE_MUTED, MEDIA_STATE_ACTIVE, forced); }
    void SetSendReceive(bool forced) { SetBoth(MEDIA_STATE_ACTIVE, MEDIA_STATE_ACTIVE, forced); }
    // The receive direction muted or active (not forced); the resulting
    // receive state.
    int32_t MuteReceive(bool mute);

    bool IsIdle() const { return Is(MEDIA_STATE_IDLE, MEDIA_STATE_IDLE); }
    bool IsNotIdle() const { return !IsIdle(); }
    bool IsInactive() const { return Is(MEDIA_STATE_MUTED, MEDIA_STATE_MUTED); }
    bool IsSendOnly() const { return Is(MEDIA_STATE_ACTIVE, MEDIA_STATE_MUTED); }
    bool IsReceiveOnly() const { return Is(MEDIA_STATE_MUTED, MEDIA_STATE_ACTIVE); }
    bool IsSendReceive() const { return Is(MEDIA_STATE_ACTIVE, MEDIA_STATE_ACTIVE); }

    // "idle", "active", "muted", or "unknown" for any other value.
    static const wchar_t* StateToText(int32_t state);
    // "Tx State: <text>, Rx State: <text>" and a line break.
    CStringW ToString() const;

    int32_t txState = MEDIA_STATE_IDLE;
    int32_t rxState = MEDIA_STATE_IDLE;

private:
    void SetBoth(int32_t tx, int32_t rx, bool forced)
    {
        SetTxState(tx, forced);
        SetRxState(rx, forced);
    }
    bool Is(int32_t tx, int32_t rx) const { return txState == tx && rxState == rx; }
};

} // namespace Utils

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
    // Change one direction; false (logged) for an illegal change, which
    // leaves the state as it was.
    bool SetTxState(int32_t state, bool forced);
    bool SetRxState(int32_t state, bool forced);

    // "idle", "active", "muted", or "unknown" for any other value.
    static const wchar_t* StateToText(int32_t state);
    // "Tx State: <text>, Rx State: <text>" and a line break.
    CStringW ToString() const;

    int32_t txState = MEDIA_STATE_IDLE;
    int32_t rxState = MEDIA_STATE_IDLE;

private:
    static bool SetState(int32_t& current, int32_t requested, bool forced);
};

} // namespace Utils

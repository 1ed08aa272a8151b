#pragma once
// The RAS client's states and their display texts.
namespace H323 {

enum eRASState : int {
    eRASCS_NULL = 0,
    eRASCS_IDLE = 1,
    eRASCS_DISCOVERING = 2,
    eRASCS_REGISTERING = 3,
    eRASCS_REGISTERED = 4,
    eRASCS_TCP_WAIT = 5,
    eRASCS_ARQ_SENT = 6,
    eRASCS_ACF_DONE = 7,
    STATE_ARE_UTHERE = 8,
    eRASCS_REG_ERR = 9,
    eRASCS_UREG_DONE = 10,
    eRASCS_KEEPALIVE_ERR = 11,
    eRASCS_UNREGISTERING = 12,
};

// "uninitialized", "idle", ... ; the empty text for any other value.
const char* RASStateName(int state);

} // namespace H323

#pragma once
// The state of a session (and of a conference, which uses the same ids).
// The object only records the id and names it; which transitions are legal
// is decided by the session classes that set it.
#include "core/base/StringW.h"

#include <cstdint>

class CSessionState {
public:
    // The call states by name (manager/config/CallStates.def).
    enum : int32_t {
#define QELTO_CALL_STATE(id, name, text) name = (id),
#include "manager/config/CallStates.def"
#undef QELTO_CALL_STATE
    };

    CSessionState() = default;
    explicit CSessionState(int32_t state) : m_state(state) {}

    int32_t GetState() const { return m_state; }
    // Logs the change (old name, new name) at debug level and assigns; no
    // transition is refused.
    CSessionState& SetState(int32_t state);
    // The same, answering the new id.
    int32_t SetStateId(int32_t state);

    // The name of the current id; "unknown" outside 0-19.
    Utils::CStringW GetStateName() const { return Name(m_state); }
    static Utils::CStringW Name(int32_t state);

    bool operator==(const CSessionState& other) const { return m_state == other.m_state; }
    bool operator!=(const CSessionState& other) const { return m_state != other.m_state; }

private:
    int32_t m_state = Inactive;
};

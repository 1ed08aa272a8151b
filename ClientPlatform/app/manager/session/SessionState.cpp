/*
 * Expands CallStates.def into a table of state names and sends state changes through one setter
 * that logs before it stores. The table is indexed by id, which holds only because a compile-time
 * check ties each id to its position.
 */
#include "manager/session/SessionState.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace {

// Indexed by the state id.
constexpr const wchar_t* kSessionStateNames[] = {
#define QELTO_CALL_STATE(id, name, text) text,
#include "manager/config/CallStates.def"
#undef QELTO_CALL_STATE
};

constexpr bool IdsFromZeroWithoutGaps()
{
    // The same list reduced to its ids: an entry with id 5 at index 4 stops the build instead of
    // shifting the names.
    constexpr int32_t ids[] = {
#define QELTO_CALL_STATE(id, name, text) (id),
#include "manager/config/CallStates.def"
#undef QELTO_CALL_STATE
    };
    for (size_t i = 0; i < sizeof(ids) / sizeof(ids[0]); ++i) {
        if (ids[i] != static_cast<int32_t>(i))
            return false;
    }
    return true;
}
static_assert(IdsFromZeroWithoutGaps(), "CallStates.def lists the ids from 0 without gaps");

} // namespace

Utils::CStringW CSessionState::Name(int32_t state)
{
    constexpr int32_t count = static_cast<int32_t>(sizeof(kSessionStateNames) / sizeof(kSessionStateNames[0]));
    // SetState takes any number, so an id outside the table can arrive here.
    if (state < 0 || state >= count)
        return L"unknown";
    return kSessionStateNames[state];
}

CSessionState& CSessionState::SetState(int32_t state)
{
    // Must come before the assignment, while m_state still holds the old id.
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CSessionState::SetState: Successful:  %ls to %ls",
                           Name(m_state).GetString(), Name(state).GetString());
    m_state = state;
    return *this;
}

int32_t CSessionState::SetStateId(int32_t state)
{
    return SetState(state).GetState();
}

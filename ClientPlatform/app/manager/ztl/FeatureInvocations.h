#pragma once
// Control::CFeatureInvocation and CFeatureInvocations: the feature
// invocations that wait for the result of the call they placed. A feature
// that reaches the call server as a call of its own (pick-up, intercom,
// priority and whisper calls, unpark, park retrieval) is held under the
// user-agent line of that call until the call reports its result: the
// session manager looks the invocation up by the call's line, else by its
// session id, and hands it back with the result, which answers it once.
#include "core/base/StringW.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Control {

class CFeatureInvocation {
public:
    int32_t id = -1;         // the user-agent line of the invocation's call
    Utils::CStringW address; // the requested feature's address
    int32_t location = -1;   // the requested feature's location, the invocation's id
};

class CFeatureInvocations {
public:
    // Holds the invocation of the call on the line; one held for the line
    // before (a call whose result never came) is replaced.
    void Register(int32_t line, const Utils::CStringW& address, int32_t location);
    // The invocation held under the id, or null.
    CFeatureInvocation* Find(int32_t id) const;
    // Takes the invocation out into `taken`; false when it is not held (the
    // pointer is compared, never read).
    bool Take(const CFeatureInvocation* invocation, CFeatureInvocation& taken);

private:
    // Each invocation on the heap, so a pointer handed out stays valid
    // while others come and go.
    std::vector<std::unique_ptr<CFeatureInvocation>> m_pending;
};

} // namespace Control

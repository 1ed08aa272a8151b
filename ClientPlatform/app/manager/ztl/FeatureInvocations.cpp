/*
 * Keeps at most one waiting invocation per line: Register files it, Find lends a pointer to it,
 * and Take matches that pointer, copies the entry out and drops it. Nothing here locks, so callers
 * must keep their calls from overlapping.
 */
#include "manager/ztl/FeatureInvocations.h"

#include <algorithm>

namespace Control {

void CFeatureInvocations::Register(int32_t line, const Utils::CStringW& address, int32_t location)
{
    auto invocation = std::make_unique<CFeatureInvocation>();
    invocation->id = line;
    invocation->address = address;
    invocation->location = location;
    for (std::unique_ptr<CFeatureInvocation>& pending : m_pending)
        if (pending->id == line) {
            // Replacing in place destroys the old object, so pointers that Find gave out for it
            // end here.
            pending = std::move(invocation);
            return;
        }
    m_pending.push_back(std::move(invocation));
}

CFeatureInvocation* CFeatureInvocations::Find(int32_t id) const
{
    for (const std::unique_ptr<CFeatureInvocation>& pending : m_pending)
        if (pending->id == id)
            return pending.get();
    return nullptr;
}

bool CFeatureInvocations::Take(const CFeatureInvocation* invocation, CFeatureInvocation& taken)
{
    const auto held = std::find_if(
        m_pending.begin(), m_pending.end(),
        [invocation](const std::unique_ptr<CFeatureInvocation>& pending) { return pending.get() == invocation; });
    if (held == m_pending.end())
        return false;
    // Copied before the erase, which destroys the object that the caller's pointer refers to.
    taken = **held;
    m_pending.erase(held);
    return true;
}

} // namespace Control

#include "manager/message/DeferredWakes.h"

namespace {

// The outermost instance living on this thread. A plain pointer, so that
// it has no destructor: posts still come from static objects' destructors
// at the program's exit, after the thread's own objects are gone.
thread_local CDeferredWakes* t_outermost = nullptr;

} // namespace

CDeferredWakes::CDeferredWakes()
{
    if (!t_outermost)
        t_outermost = this;
}

CDeferredWakes::~CDeferredWakes()
{
    if (t_outermost != this)
        return;
    t_outermost = nullptr;
    for (const auto& ready : m_wakes)
        ready->notify_one();
}

void CDeferredWakes::NotifyOne(std::shared_ptr<std::condition_variable> ready)
{
    if (t_outermost)
        t_outermost->m_wakes.push_back(std::move(ready));
    else
        ready->notify_one();
}

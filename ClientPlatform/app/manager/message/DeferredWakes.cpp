#include "manager/message/DeferredWakes.h"

#include <vector>

namespace {

struct SKept {
    int depth = 0;
    // Kept between routings, so that keeping wake-ups allocates only at first.
    std::vector<std::shared_ptr<std::condition_variable>> wakes;
};

thread_local SKept t_kept;

} // namespace

CDeferredWakes::CDeferredWakes()
{
    ++t_kept.depth;
}

CDeferredWakes::~CDeferredWakes()
{
    if (--t_kept.depth > 0)
        return;
    for (const auto& ready : t_kept.wakes)
        ready->notify_one();
    t_kept.wakes.clear();
}

void CDeferredWakes::NotifyOne(std::shared_ptr<std::condition_variable> ready)
{
    if (t_kept.depth > 0)
        t_kept.wakes.push_back(std::move(ready));
    else
        ready->notify_one();
}

#include "media/wrtc/DuckingOptOut.h"

#include <atomic>

namespace WEQMedia {

namespace {
std::atomic<bool> g_failForTests{false};
}

bool CDuckingOptOut::Run()
{
    return !g_failForTests.load();
}

void CDuckingOptOut::FailForTests(bool fail)
{
    g_failForTests = fail;
}

} // namespace WEQMedia

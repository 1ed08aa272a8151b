#include "agent/main/logger/LogPlacement.h"

#include "agent/main/logger/LogSettings.h"

#include "core/base/Paths.h"

#include <atomic>
#include <mutex>

namespace trc {

namespace {

struct Placement {
    std::mutex lock;
    std::string logPathOption;
    std::shared_ptr<ILogSettings> settings;
};

Placement& Shared()
{
    static Placement placement;
    return placement;
}

std::atomic<int64_t> g_audioStatFileLimit{0};

constexpr int64_t kMiB = 1048576;
constexpr int64_t kStartupLogReserve = 51200;

} // namespace

std::string LogPath()
{
    {
        std::lock_guard<std::mutex> hold(Shared().lock);
        if (!Shared().logPathOption.empty())
            return Shared().logPathOption;
    }
    return std::string(Utils::ToNativePath(Utils::GetDataRoot()).GetString()) + "/logs";
}

void SetLogPathOption(const std::string& folder)
{
    std::lock_guard<std::mutex> hold(Shared().lock);
    Shared().logPathOption = folder;
}

LogSizeLimits LimitsForMaxSize(int maxSizeMb)
{
    const int64_t each = maxSizeMb * kMiB - kStartupLogReserve;
    LogSizeLimits limits;
    limits.mainFile = static_cast<int64_t>(static_cast<double>(each / 100) * 0.64);
    limits.audioStatFile = each / 1000 * 15;
    return limits;
}

int64_t AudioStatFileLimit()
{
    return g_audioStatFileLimit;
}

void SetAudioStatFileLimit(int64_t limit)
{
    g_audioStatFileLimit = limit;
}

void SetLogSettings(std::shared_ptr<ILogSettings> settings)
{
    std::lock_guard<std::mutex> hold(Shared().lock);
    Shared().settings = std::move(settings);
}

std::shared_ptr<ILogSettings> LogSettings()
{
    std::lock_guard<std::mutex> hold(Shared().lock);
    return Shared().settings;
}

} // namespace trc

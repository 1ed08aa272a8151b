#include "endpoint/resource/EmbeddedResources.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace Control {

namespace {

struct CRegistry {
    std::mutex lock;
    std::vector<CEmbeddedText> texts;
};

// Never destroyed: adaptors may read it during static destruction.
CRegistry& Registry()
{
    static auto* registry = new CRegistry();
    return *registry;
}

} // namespace

bool RegisterEmbeddedResource(const Utils::CStringW& path, std::string_view bytes)
{
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (path.IsEmpty() || bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        log->LogError(Utils::LOG_CAT_CORE, L"RegisterEmbeddedResource: '%s' refused (%d bytes)", path.GetString(),
                      static_cast<int>(std::min<size_t>(bytes.size(), std::numeric_limits<int32_t>::max())));
        return false;
    }
    CRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (const CEmbeddedText& text : registry.texts) {
        if (text.path == path) {
            log->LogError(Utils::LOG_CAT_CORE, L"RegisterEmbeddedResource: '%s' is registered already",
                          path.GetString());
            return false;
        }
    }
    registry.texts.push_back({path, bytes});
    return true;
}

std::vector<CEmbeddedText> GetEmbeddedResources()
{
    CRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return registry.texts;
}

} // namespace Control

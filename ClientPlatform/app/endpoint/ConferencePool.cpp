#include "endpoint/ConferencePool.h"

#include "manager/conference/ConferenceResourceManager.h"

namespace {

class CProcessConferencePool : public IConferenceResourceManager {
public:
    bool Initialize() override { return Control::CConferenceResourceManager::GetInstance()->Start(); }
    void End() override { Control::CConferenceResourceManager::GetInstance()->Shutdown(); }
};

} // namespace

IConferenceResourceManager& ProcessConferencePool()
{
    static CProcessConferencePool pool;
    return pool;
}

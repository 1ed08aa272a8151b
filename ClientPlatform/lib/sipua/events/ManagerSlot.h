#pragma once
// CManagerSlot: the process-wide pointer to one of the user agent's manager
// singletons, with the start and stop rules of the flat functions: a start
// creates the manager when missing and marks it started once its Init
// succeeded; a stop deletes it once its Shutdown succeeded, which only the
// last user's does.
#include "sipua/support/ModuleRegistry.h"
#include "sipua/support/ResultCode.h"

#include <atomic>
#include <cstdint>

template <class TManager>
class CManagerSlot {
public:
    uint32_t Start(int32_t user)
    {
        TManager* manager = m_manager.load();
        if (manager == nullptr) {
            // The managers' result texts need the registry to land in.
            ZHSIP::CreateModuleRegistry();
            manager = new TManager;
            m_manager.store(manager);
        }
        const uint32_t result = manager->Init(user);
        if (!ZHSIP::IsFailure(result))
            manager->SetRunning();
        return result;
    }

    uint32_t Stop(int32_t user)
    {
        TManager* manager = m_manager.load();
        if (manager == nullptr)
            return ZHSIP::kGeneralFailureCode;
        const uint32_t result = manager->Shutdown(user);
        if (!ZHSIP::IsFailure(result)) {
            m_manager.store(nullptr);
            delete manager;
        }
        return result;
    }

    // The manager when it exists and is started, else null.
    TManager* Started() const
    {
        TManager* manager = m_manager.load();
        return manager != nullptr && manager->IsRunning() ? manager : nullptr;
    }

private:
    std::atomic<TManager*> m_manager{nullptr};
};

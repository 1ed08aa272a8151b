#pragma once
// The manager's lock as its own files take it (see CExtAppManager).
#include "external/extapp/ExtAppManager.h"

namespace ExtAppAPI {

class CExtAppManager::CLock {
public:
    explicit CLock(CExtAppManager& manager) : m_manager(manager)
    {
        m_manager.m_lock.Lock(__func__, __FILE__, __LINE__);
        ++m_manager.m_lockDepth;
    }
    ~CLock()
    {
        --m_manager.m_lockDepth;
        m_manager.m_lock.Unlock();
    }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    // Runs wait with every hold of this thread on the lock released, then
    // takes them back.
    template <class Wait>
    static void Released(CExtAppManager& manager, Wait wait)
    {
        const int depth = manager.m_lockDepth;
        manager.m_lockDepth = 0;
        for (int i = 0; i < depth; ++i)
            manager.m_lock.Unlock();
        wait();
        for (int i = 0; i < depth; ++i)
            manager.m_lock.Lock(__func__, __FILE__, __LINE__);
        manager.m_lockDepth = depth;
    }

private:
    CExtAppManager& m_manager;
};

} // namespace ExtAppAPI

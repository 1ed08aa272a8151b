#include "core/base/SharedThreadState.h"

namespace Utils {

CSharedStateThread::~CSharedStateThread()
{
    End(kDefaultEndWaitMs);
}

bool CSharedStateThread::End(uint32_t milliseconds)
{
    std::shared_ptr<SControl> control;
    {
        std::lock_guard<std::mutex> guard(m_currentLock);
        if (m_current) {
            m_current->stop = true;
            m_current->Interrupt();
        }
        control = CurrentControl();
    }
    return EndThread(control, milliseconds);
}

bool CSharedStateThread::IsActive()
{
    std::shared_ptr<SSharedRun> current;
    {
        std::lock_guard<std::mutex> guard(m_currentLock);
        current = m_current;
    }
    return current && !current->stop && IsRunning();
}

} // namespace Utils

#include "core/base/SharedThreadState.h"

namespace Utils {

CSharedStateThread::~CSharedStateThread()
{
    End(kDefaultEndWaitMs);
}

bool CSharedStateThread::End(uint32_t milliseconds)
{
    if (m_current && !m_starting) {
        m_current->stop = true;
        m_current->Interrupt();
    }
    return CThread::End(milliseconds);
}

} // namespace Utils

#include "core/log/StreamLogger.h"

#include "core/base/ConsoleLevel.h"

namespace Utils {

bool CStreamLogger::Start()
{
    m_started.store(m_stream != nullptr);
    return m_stream != nullptr;
}

void CStreamLogger::Stop()
{
    m_started.store(false);
}

void CStreamLogger::Write(const CLogEntry& entry)
{
    if (!m_started.load() || !EchoesOnConsole(entry.level, m_level))
        return;
    fwrite(entry.line.data(), 1, entry.line.size(), m_stream);
    fflush(m_stream);
}

} // namespace Utils

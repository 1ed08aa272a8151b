#include "core/log/RemoteLogger.h"

namespace Utils {

void CRemoteLogger::Write(const CLogEntry& entry)
{
    SendFrame(entry, std::string(), kMaxDatagram);
}

} // namespace Utils

#include "core/net/Winsock.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <csignal>

bool InitializeWinsock()
{
    if (signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_CORE, "WSAStartup failed\n");
        return false;
    }
    return true;
}

bool CleanupWinsock()
{
    return true;
}

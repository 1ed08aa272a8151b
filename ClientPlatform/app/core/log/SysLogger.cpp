#include "core/log/SysLogger.h"

#include "core/base/StringW.h"
#include "core/base/TextConversion.h"

namespace Utils {

void CSysLogger::SetUserName(const wchar_t* userName)
{
    std::string text = userName ? WideToUtf8(CStringW(userName)).GetString() : "";
    std::lock_guard<std::mutex> guard(m_userLock);
    m_userName = std::move(text);
}

void CSysLogger::Write(const CLogEntry& entry)
{
    std::string user;
    {
        std::lock_guard<std::mutex> guard(m_userLock);
        user = m_userName;
    }
    SendFrame(entry, user, kMaxDatagram);
}

} // namespace Utils

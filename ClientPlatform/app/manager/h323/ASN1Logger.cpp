#include "manager/h323/ASN1Logger.h"

#include "asn1per/World.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

namespace H323 {

namespace {

constexpr int kLogCategory = Utils::LOG_CAT_H323EVENTS;

std::string FormatText(const char* format, va_list arguments)
{
    std::vector<char> text(CASN1Logger::kMaxTextBytes);
    va_list copy;
    va_copy(copy, arguments);
    const int written = std::vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    if (written <= 0)
        return std::string();
    return std::string(text.data());
}

// "%02d/%02d/%04d %02d:%02d:%02d:%03d": month, day, year, time, milliseconds.
std::string LocalTimeText()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[40];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d:%03d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(now.tv_nsec / 1000000));
    return text;
}

} // namespace

CASN1Logger::~CASN1Logger()
{
    Stop();
}

CASN1Logger& CASN1Logger::Instance()
{
    static CASN1Logger logger;
    return logger;
}

int64_t CASN1Logger::MaxSizeFor(int32_t logFileMaxSizeInMb)
{
    const int64_t hundredths = (int64_t{logFileMaxSizeInMb} * 1048576 - 51200) / 100;
    return hundredths * 144 / 1000;
}

void CASN1Logger::SetFile(const std::string& path, int64_t maxSize)
{
    std::lock_guard<std::recursive_mutex> lock(m_writeLock);
    m_path = path;
    m_maxSize = maxSize;
}

const char* CASN1Logger::ModuleName(int module)
{
    static const char* const kNames[] = {"OS",   "TRANSPORT", "RTP",  "H225",  "H245",
                                         "GKTK", "H450",      "ASN1", "USVCS", "H323"};
    return module >= 1 && module <= 10 ? kNames[module - 1] : "";
}

std::string CASN1Logger::NumberedPath(int n) const
{
    const std::filesystem::path path(m_path);
    std::filesystem::path numbered = path.parent_path() / path.stem();
    numbered += "_" + std::to_string(n) + path.extension().string();
    return numbered.string();
}

void CASN1Logger::MakeBackupCopy()
{
    std::lock_guard<std::recursive_mutex> lock(m_writeLock);
    std::error_code error;
    if (m_path.empty() || !std::filesystem::exists(m_path, error))
        return;
    std::filesystem::remove(NumberedPath(kFileCount - 1), error);
    for (int n = kFileCount - 2; n >= 1; --n)
        if (std::filesystem::exists(NumberedPath(n), error))
            std::filesystem::rename(NumberedPath(n), NumberedPath(n + 1), error);
    std::filesystem::rename(m_path, NumberedPath(1), error);
}

bool CASN1Logger::OpenLocked()
{
    if (m_file != nullptr)
        return true;
    m_file = m_path.empty() ? nullptr : std::fopen(m_path.c_str(), "a");
    if (m_file == nullptr) {
        Utils::Log()->LogError(kLogCategory, L"CASN1Logger::Start: Can't open log file for writing.\n\n");
        return false;
    }
    // The log holds the station's signalling: readable by the user alone.
    ::chmod(m_path.c_str(), 0600);
    return true;
}

void CASN1Logger::CloseLocked()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
}

bool CASN1Logger::Start()
{
    std::lock_guard<std::recursive_mutex> start(m_startLock);
    std::lock_guard<std::recursive_mutex> write(m_writeLock);
    if (m_started)
        return true;
    if (!OpenLocked())
        return false;
    m_started = true;
    return true;
}

void CASN1Logger::Stop()
{
    std::lock_guard<std::recursive_mutex> start(m_startLock);
    std::lock_guard<std::recursive_mutex> write(m_writeLock);
    CloseLocked();
    m_started = false;
}

bool CASN1Logger::IsOpen() const
{
    std::lock_guard<std::recursive_mutex> lock(m_writeLock);
    return m_file != nullptr;
}

void CASN1Logger::RotateIfFull()
{
    if (m_file == nullptr || std::ftell(m_file) <= m_maxSize)
        return;
    CloseLocked();
    MakeBackupCopy();
    if (!OpenLocked())
        m_started = false;
}

int CASN1Logger::PrintMessageV(const char* format, va_list arguments)
{
    std::lock_guard<std::recursive_mutex> start(m_startLock);
    std::lock_guard<std::recursive_mutex> write(m_writeLock);
    if (m_file == nullptr)
        return -1;
    const std::string text = FormatText(format, arguments);
    if (text.empty())
        return 0;
    if (text.find("H323-UserInformation") != std::string::npos || text.find("RasMessage") != std::string::npos)
        std::fprintf(m_file, "[%s] %s", LocalTimeText().c_str(), text.c_str());
    else
        std::fputs(text.c_str(), m_file);
    std::fflush(m_file);
    RotateIfFull();
    return 0;
}

void CASN1Logger::StackTraceV(int module, int line, const char* format, va_list arguments)
{
    if (!IsOpen())
        return;
    WriteLine(std::string(ModuleName(module)) + ":" + std::to_string(line) + ":" + FormatText(format, arguments));
}

void CASN1Logger::WriteLine(const std::string& line)
{
    std::lock_guard<std::recursive_mutex> start(m_startLock);
    std::lock_guard<std::recursive_mutex> write(m_writeLock);
    if (m_file == nullptr)
        return;
    std::fputs(line.c_str(), m_file);
    std::fflush(m_file);
    RotateIfFull();
}

int CASN1Logger::PrintMessage(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = Instance().PrintMessageV(format, arguments);
    va_end(arguments);
    return result;
}

void CASN1Logger::StackTrace(int module, int line, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Instance().StackTraceV(module, line, format, arguments);
    va_end(arguments);
}

bool CASN1Logger::TraceInto(asn1per::World& world)
{
    if (!Instance().IsOpen())
        return false;
    world.SetTrace([](const std::string& pdu) { PrintMessage("%s", pdu.c_str()); });
    return true;
}

} // namespace H323

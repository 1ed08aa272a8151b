/*
 * Runs each access to the configuration module inside one guard that logs exceptions and swallows
 * them, so a caller gets a usable value without handling errors itself.
 */
#include "agent/ui/managers/mainwindow/SettingReads.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <exception>

namespace MainWindowSettings {

namespace {

constexpr int kErr = 3;
constexpr int kCrt = 2;

template <class Access>
void Guarded(Access access)
{
    try {
        access();
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kErr) << error.what();
    } catch (...) {
        WEQ_TRACE().SetLevel(kCrt) << "Unexpected exception";
    }
}

// An unset setting (empty text) keeps the default.
template <class T>
T Read(int32_t id, T defaultValue)
{
    T value = defaultValue;
    Guarded([&] {
        Utils::CStringW text;
        // The text is read first because only it tells an unset setting from a stored 0. A result
        // other than 0 counts as failure, and the default is put back in case the failed read had
        // changed the value.
        if (WEQConfigurationModule::GetSetting(id, text) != 0 || text.IsEmpty() ||
            WEQConfigurationModule::GetSetting(id, value) != 0)
            value = defaultValue;
    });
    return value;
}

} // namespace

int32_t ReadInt(int32_t id, int32_t defaultValue)
{
    return Read(id, defaultValue);
}

bool ReadBool(int32_t id, bool defaultValue)
{
    return Read(id, defaultValue);
}

// Has no test for empty text, unlike Read: only a failed typed read or an exception brings the
// default.
int32_t ReadCoreInt(int32_t id, int32_t defaultValue)
{
    int32_t value = defaultValue;
    Guarded([&] {
        if (WEQConfigurationModule::GetSetting(id, value) != 0)
            value = defaultValue;
    });
    return value;
}

void WriteInt(int32_t id, int32_t value)
{
    Guarded([&] { WEQConfigurationModule::SetSetting(id, value); });
}

} // namespace MainWindowSettings

#include "adaptor/data/qprdata/QPRAdaptorRules.h"

#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"

#include <cstdlib>

namespace QPR {

using Utils::CStringW;

CStringW ServiceUrl(const CStringW& host, int32_t port)
{
    CStringW url;
    if (port == 80)
        url.Format(L"http://%ls/axis/services/QPR", host.GetString());
    else
        url.Format(L"http://%ls:%d/axis/services/QPR", host.GetString(), port);
    return url;
}

int32_t MessageLogFileSize(int32_t logFileMaxSizeMb)
{
    const int64_t bytes = static_cast<int64_t>(logFileMaxSizeMb) * 1048576 - 51200;
    const int64_t share = bytes / 100;
    return static_cast<int32_t>(static_cast<double>(share) * 0.016);
}

int32_t ScaleLevel(int32_t low, int32_t high, int32_t value, int32_t sourceLow, int32_t sourceHigh)
{
    const int64_t span = static_cast<int64_t>(sourceHigh) - sourceLow + 1;
    if (span <= 0)
        return low;
    const int64_t scaled =
        (static_cast<int64_t>(high) - low + 1) * (static_cast<int64_t>(value) - sourceLow + 1) * 10 / span;
    int64_t result = (scaled + 5) / 10 + low - 1;
    if (result < low)
        result = low;
    if (result > high)
        result = high;
    return static_cast<int32_t>(result);
}

int32_t ScaleVolume(int32_t value)
{
    return ScaleLevel(1, 8, value, 1, 100);
}

int32_t ScaleRingerVolume(int32_t value)
{
    return value > 0 ? ScaleLevel(2, 9, value, 1, 100) : 1;
}

bool VZRVersionNumber(const CStringW& text, double& number)
{
    if (text.IsEmpty() || !text.Contains(L"vzr"))
        return false;
    const int dash = text.Find(L'-');
    if (dash < 6)
        return false;
    // The major digit with its point, then the rest without points.
    CStringW tail = text.Mid(5, dash - 5);
    tail.Remove(L'.');
    const Utils::CStringA digits = Utils::WideToUtf8(text.Mid(3, 2) + tail);
    char* end = nullptr;
    number = std::strtod(digits.GetString(), &end);
    return end != digits.GetString();
}

CInitialConfigTarget InitialConfigTarget(int32_t secureMode, int32_t controllerTransport)
{
    CInitialConfigTarget target;
    target.secure = secureMode == 1 || (secureMode == 2 && controllerTransport == 2);
    target.port = target.secure ? 443 : 80;
    return target;
}

Utils::CArray<int32_t> VolumeSettingsList(bool volumesTaken)
{
    Utils::CArray<int32_t> numbers;
    if (volumesTaken)
        numbers.Add(Config::Param::PersonalRingTonePattern);
    return numbers;
}

bool IsEndpointHandle(const CStringW& text)
{
    return text.GetLength() >= 5 && text.StartsWith(L"ep__");
}

} // namespace QPR

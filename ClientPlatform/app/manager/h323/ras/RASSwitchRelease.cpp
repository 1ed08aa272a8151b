#include "manager/h323/ras/RASSwitchRelease.h"

namespace H323::ras {

namespace {

// The decimal number of characters first to last (1-based); -1 when one of
// them is missing or not a digit.
int ReleaseDigitsAt(const std::string& text, size_t first, size_t last)
{
    if (text.size() < last)
        return -1;
    int value = 0;
    for (size_t i = first - 1; i < last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The digits from `first` (0-based) up to the character before `end`.
int ReleaseNumberBetween(const std::string& text, size_t first, size_t end)
{
    if (end <= first || end > text.size())
        return -1;
    return ReleaseDigitsAt(text, first + 1, end);
}

} // namespace

bool ParseSwitchRelease(const std::string& release, int& major, int& minor, int& build)
{
    if (release.empty() || release[0] != 'R')
        return false;
    major = ReleaseDigitsAt(release, 2, 4);
    minor = ReleaseDigitsAt(release, 7, 8);
    build = ReleaseDigitsAt(release, 12, 14);
    return major >= 0 && minor >= 0 && build >= 0;
}

bool IsCompatibleSwitchRelease(const std::string& release)
{
    int major = 0;
    int minor = 0;
    int build = 0;
    if (!ParseSwitchRelease(release, major, minor, build))
        return false;
    return major > 9 || (major == 9 && minor > 4) || (major == 9 && minor == 4 && build >= 116);
}

bool SupportsSharedControlTTS(const std::string& release)
{
    const size_t firstDot = release.find('.');
    if (release.empty() || firstDot == std::string::npos)
        return false;
    // The character just before the first '.' (the 'x') is not part of it.
    const int major = ReleaseNumberBetween(release, 1, firstDot - 1);
    if (major >= 16)
        return true;
    const size_t secondDot = release.find('.', firstDot + 1);
    if (major != 15 || secondDot == std::string::npos)
        return false;
    return ReleaseNumberBetween(release, firstDot + 1, secondDot) > 1;
}

} // namespace H323::ras

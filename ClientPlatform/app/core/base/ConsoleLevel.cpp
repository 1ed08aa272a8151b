#include "core/base/ConsoleLevel.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace Utils {

bool ParseConsoleLevel(const char* text, int& level)
{
    if (!text)
        return false;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (*text < '0' || *text > '7')
        return false;
    const int value = *text++ - '0';
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (*text != '\0')
        return false;
    level = value;
    return true;
}

int ConsoleLevelFromEnvironment()
{
    static const int level = [] {
        const char* text = std::getenv(kConsoleLevelVariable);
        int value = kDefaultConsoleLevel;
        if (!text || !*text || ParseConsoleLevel(text, value))
            return value;
        std::fprintf(stderr, "%s=\"%s\" names no level from 0 to 7: the terminal shows warnings and errors only.\n",
                     kConsoleLevelVariable, text);
        return kDefaultConsoleLevel;
    }();
    return level;
}

bool EchoesOnConsole(int level, int consoleLevel)
{
    return level <= consoleLevel || (consoleLevel >= 7 && level > 7);
}

} // namespace Utils

#include "autostart/Autostart.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Autostart {

namespace {

constexpr const char* kEntryName = "qelto-agent.desktop";

std::string ConfigHome()
{
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return config;
    const char* home = getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.config";
    return {};
}

// The Exec value: the path in double quotes, the characters the desktop
// entry format reserves inside quotes escaped with a backslash.
std::string QuotedExec(const std::string& program)
{
    std::string out = "\"";
    for (char ch : program) {
        if (ch == '"' || ch == '`' || ch == '$' || ch == '\\')
            out += '\\';
        out += ch;
    }
    out += '"';
    // The entry is a key file too: its own escapes double the backslashes.
    std::string escaped;
    for (char ch : out) {
        escaped += ch;
        if (ch == '\\')
            escaped += '\\';
    }
    return escaped;
}

bool Usable(const std::string& program)
{
    return !program.empty() && program[0] == '/' && program.find_first_of("\r\n") == std::string::npos;
}

} // namespace

std::string EntryPath()
{
    const std::string config = ConfigHome();
    return config.empty() ? std::string() : config + "/autostart/" + kEntryName;
}

bool IsEnabled(const std::string& program)
{
    const std::string path = EntryPath();
    if (path.empty() || !Usable(program))
        return false;
    std::ifstream in(path);
    const std::string wanted = "Exec=" + QuotedExec(program);
    for (std::string line; std::getline(in, line);) {
        if (line == wanted)
            return true;
    }
    return false;
}

bool Enable(const std::string& program)
{
    const std::string path = EntryPath();
    if (path.empty() || !Usable(program))
        return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error)
        return false;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Qelto Agent\n"
               "Exec="
            << QuotedExec(program)
            << "\n"
               "X-GNOME-Autostart-enabled=true\n";
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool Disable()
{
    const std::string path = EntryPath();
    if (path.empty())
        return false;
    std::error_code error;
    std::filesystem::remove(path, error);
    return !error;
}

} // namespace Autostart

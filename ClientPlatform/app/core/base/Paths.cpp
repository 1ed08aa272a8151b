#include "core/base/Paths.h"

#include "core/base/TextConversion.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Utils {

namespace {

const wchar_t kAppFolder[] = L"/qelto-agent";

// The variable's value when it is set and not empty.
const char* GetVariable(const char* name)
{
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}

CStringW HomeFolder()
{
    if (const char* home = GetVariable("HOME"))
        return MultiByteToWideString(home);
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return MultiByteToWideString(found->pw_dir);
    return CStringW(L".");
}

// $QELTO_AGENT_HOME, else the XDG folder named by variable (used only when
// it is an absolute path), else the default below the home folder.
CStringW Root(const char* variable, const wchar_t* homeDefault)
{
    if (const char* home = GetVariable("QELTO_AGENT_HOME"))
        return MultiByteToWideString(home);
    const char* xdg = GetVariable(variable);
    CStringW base = xdg && xdg[0] == '/' ? MultiByteToWideString(xdg) : HomeFolder() + homeDefault;
    return base + kAppFolder;
}

} // namespace

CStringW GetConfigRoot()
{
    return Root("XDG_CONFIG_HOME", L"/.config");
}

CStringW GetDataRoot()
{
    return Root("XDG_DATA_HOME", L"/.local/share");
}

bool IsSafePathComponent(const CStringW& component)
{
    return !component.IsEmpty() && component != L"." && component.Find(L'/') < 0 &&
           component.Find(L'\\') < 0 && component.Find(L"..") < 0 && component.Find(L'\0') < 0;
}

CStringA ToNativePath(const CStringW& path)
{
    CStringW native(path);
    native.Replace(L'\\', L'/');
    return WideToUtf8(native);
}

} // namespace Utils

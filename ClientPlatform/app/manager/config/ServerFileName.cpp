#include "manager/config/ServerFileName.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <algorithm>

namespace Config {
namespace {

bool IsControl(wchar_t ch)
{
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

// The entry as it may be logged: control characters shown as "?".
Utils::CStringW Printable(const Utils::CStringW& entry)
{
    Utils::CStringW shown(entry);
    for (int i = 0; i < shown.GetLength(); ++i) {
        if (IsControl(shown.GetAt(i)))
            shown.Replace(shown.GetAt(i), L'?');
    }
    return shown;
}

} // namespace

bool LocalNameOfServerFile(const Utils::CStringW& entry, Utils::CStringW& name)
{
    // Mid gives the empty text when the entry ends in a separator.
    name = entry.Mid(std::max(entry.ReverseFind(L'/'), entry.ReverseFind(L'\\')) + 1);

    bool control = false;
    for (int i = 0; i < name.GetLength() && !control; ++i)
        control = IsControl(name.GetAt(i));
    if (name.IsEmpty() || name == L"." || name == L".." || control ||
        Utils::WideToUtf8(name).GetLength() > kMaxLocalFileNameBytes) {
        Utils::CLogger::GetInstance()->LogWarning(Utils::LOG_CAT_SCRIPTDATA,
            L"Refused the file name of '%ls': not a usable local file name\n", Printable(entry).GetString());
        name.Empty();
        return false;
    }
    return true;
}

} // namespace Config

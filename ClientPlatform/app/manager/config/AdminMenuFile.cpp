#include "manager/config/AdminMenuFile.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/message/IMessageManager.h"
#include "message/AudioMessages.h"

namespace Config {

const wchar_t* const kAdminMenuFileName = L"QeltoMenuAdmin.txt";

namespace {

constexpr int kEntryNumberLength = 2;

using Utils::Log;

void FillWithZeros(Utils::CArray<Utils::CStringW>& list)
{
    list.DeleteAll();
    for (int i = 0; i < kAdminMenuEntries; ++i)
        list.Add(L"0");
}

// The list a key's name fills; null for other names. `trim` tells whether
// its values are trimmed.
Utils::CArray<Utils::CStringW>* ListOfName(const Utils::CStringW& name, CQeltoAdminMenuFile& menu, bool& trim)
{
    trim = true;
    if (name == L"AMTYPE")
        return &menu.menuEntryTypes;
    if (name == L"AMDATA")
        return &menu.menuData;
    if (name == L"AMICON")
        return &menu.menuIcons;
    trim = false;
    if (name == L"AMLBL")
        return &menu.menuLabels;
    return nullptr;
}

// Reads one line (without its line feed and anything from a carriage
// return on) into the menu; false when the line is neither used nor a
// comment nor empty.
bool ReadLine(const Utils::CStringW& line, CQeltoAdminMenuFile& menu)
{
    if (line.IsEmpty() || line.GetAt(0) == L'\t' || line.GetAt(0) == L'#')
        return true;
    const int equals = line.Find(L'=');
    if (equals <= 0)
        return false;
    Utils::CStringW key = line.Left(equals);
    const int blank = key.Find(L' ');
    if (blank > 0)
        key = key.Left(blank);
    if (key.GetLength() <= kEntryNumberLength)
        return false;
    const Utils::CStringW name = key.Left(key.GetLength() - kEntryNumberLength);
    Utils::CStringW number = key.Mid(name.GetLength());
    if (number.GetAt(0) == L'0')
        number = number.Mid(1);
    const int32_t entry = number.ToInt();

    bool trim = false;
    Utils::CArray<Utils::CStringW>* list = ListOfName(name, menu, trim);
    if (!list || entry < 0 || entry >= kAdminMenuEntries)
        return false;
    Utils::CStringW value = line.Mid(equals + 1);
    if (trim)
        value.Trim();
    if (list == &menu.menuEntryTypes && value.GetLength() != 1)
        value = L"0";
    *list->GetAt(entry) = value;
    return true;
}

} // namespace

void ReadAdminMenuFile(const Utils::CStringW& text, CQeltoAdminMenuFile& menu)
{
    FillWithZeros(menu.menuEntryTypes);
    FillWithZeros(menu.menuLabels);
    FillWithZeros(menu.menuData);
    FillWithZeros(menu.menuIcons);

    int position = 0;
    if (text.StartsWith(L"#")) {
        position = text.Find(L'\n') + 1;
        if (position == 0)
            Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"QeltoAdminMenu File prematurely truncated.\n");
    }
    // A skipped comment line is line 1.
    for (int lineNumber = position > 0 ? 2 : 1; position < text.GetLength(); ++lineNumber) {
        int end = text.Find(L'\n', position);
        if (end < 0)
            end = text.GetLength();
        Utils::CStringW line = text.Mid(position, end - position);
        const int carriageReturn = line.Find(L'\r');
        if (carriageReturn >= 0)
            line = line.Left(carriageReturn);
        if (!ReadLine(line, menu))
            Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA,
                            L"QeltoAdminMenu line %d ignored: no entry 0 to 19 of AMTYPE, AMLBL, AMDATA or AMICON\n",
                            lineNumber);
        position = end + 1;
    }
}

void ParseAdminMenuFile(const Utils::CStringW& text, IMessageManager& bus)
{
    Msg::CTXTQeltoAdminFileParsedEvent event;
    ReadAdminMenuFile(text, event.qeltAdminmenuFile);
    bus.SendMessage(&event, 0);
}

void DownloadAdminMenuFile(const Utils::CStringW& address, const Utils::CStringW& directory,
                           IScriptFileSettings& settings, const CachedFileFetch& fetch, IMessageManager& bus)
{
    if (address.IsEmpty())
        return;
    Utils::CStringW lower(address);
    lower.MakeLower();

    CFileServer from;
    from.directory = directory;
    from.secure = lower.StartsWith(L"https://");
    Utils::CStringW text;
    if (from.secure || lower.StartsWith(L"http://")) {
        from.server = lower.Mid(lower.Find(L"//") + 2);
        if (!fetch(from, kAdminMenuFileName, Utils::CStringW(), text)) {
            text.Empty();
            settings.SetParameter(Param::QeltoMenuAdministrationUri, Utils::CStringW(), false, false);
            Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"Unable to get the qeltomenuadmin file\n");
        }
    }
    ParseAdminMenuFile(text, bus);
}

} // namespace Config

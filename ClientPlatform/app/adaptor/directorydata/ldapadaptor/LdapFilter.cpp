#include "adaptor/directorydata/ldapadaptor/LdapFilter.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace DIRDATA {

namespace {

constexpr int kFilterLog = Utils::LOG_CAT_CONTACT;

// "(" + attribute + "=" + value + "*)", the value escaped.
Utils::CStringW Prefix(const wchar_t* attribute, const Utils::CStringW& value)
{
    return Utils::CStringW(L"(") + attribute + L"=" + EscapeFilterValue(value) + L"*)";
}

} // namespace

Utils::CStringW EscapeFilterValue(const Utils::CStringW& value)
{
    Utils::CStringW escaped;
    for (int i = 0; i < value.GetLength(); ++i) {
        switch (const wchar_t ch = value.GetAt(i)) {
        case L'*':
            escaped += L"\\2a";
            break;
        case L'(':
            escaped += L"\\28";
            break;
        case L')':
            escaped += L"\\29";
            break;
        case L'\\':
            escaped += L"\\5c";
            break;
        case L'\0':
            escaped += L"\\00";
            break;
        default:
            escaped.AppendChar(ch);
        }
    }
    return escaped;
}

Utils::CStringW FormatSearchCriteria(const CDirectorySearchCriteria& criteria)
{
    const Utils::CStringW& name = criteria.name;
    Utils::Log()->LogDebug(kFilterLog, L"FormatSearchCriteria entered '%s'\n", name.GetString());
    Utils::CStringW first, last;
    bool single = false;
    const int comma = name.Find(L',');
    const int space = name.Find(L' ');
    if (comma >= 0) {
        last = name.Left(comma);
        first = name.Mid(comma + 1);
    } else if (space >= 0) {
        first = name.Left(space);
        last = name.Mid(space + 1);
    } else {
        single = true;
        last = name;
    }
    if (criteria.advanced)
        return AdvancedSearchCriteria(criteria);

    const Utils::CStringW whole = Prefix(L"cn", name);
    Utils::CStringW filter;
    if (single) {
        filter = L"(|(|(|" + Prefix(L"givenName", name) + Prefix(L"sn", name) + L")" + whole + L")" +
                 L"(telephoneNumber=*" + EscapeFilterValue(name) + L"*))";
    } else if (!first.IsEmpty() && !last.IsEmpty()) {
        filter = L"(|(&" + Prefix(L"sn", last) + Prefix(L"givenName", first) + L")" + whole + L")";
    } else if (!first.IsEmpty()) {
        filter = L"(|" + Prefix(L"givenName", first) + whole + L")";
    } else if (!last.IsEmpty()) {
        filter = L"(|" + Prefix(L"sn", last) + whole + L")";
    } else {
        filter = whole;
    }
    Utils::Log()->LogDebug(kFilterLog, L"FormatSearchCriteri returning '%s'\n", filter.GetString());
    return filter;
}

Utils::CStringW AdvancedSearchCriteria(const CDirectorySearchCriteria& criteria)
{
    Utils::Log()->LogDebug(kFilterLog, L"AdvancedSearchCriteria ENTER \n");
    const std::pair<const wchar_t*, const Utils::CStringW*> fields[] = {
        {L"givenName", &criteria.firstName},
        {L"sn", &criteria.lastName},
        {L"handle", &criteria.handle},
        {L"ou", &criteria.organisationalUnit},
        {L"mail", &criteria.mail},
        {L"mail", &criteria.secondMail},
        {L"telephonenumber", &criteria.telephoneNumber},
        {L"homephone", &criteria.homePhone},
        {L"mobile", &criteria.mobile},
        {L"l", &criteria.city},
    };
    Utils::CStringW filter;
    for (const auto& field : fields) {
        if (!field.second->IsEmpty())
            filter = L"(&" + filter + Prefix(field.first, *field.second) + L")";
    }
    if (!criteria.name.IsEmpty()) {
        const Utils::CStringW& n = criteria.name;
        filter = L"(|(|" + Prefix(L"givenName", n) + Prefix(L"sn", n) + L")" + Prefix(L"cn", n) + L")";
    }
    Utils::Log()->LogDebug(kFilterLog, L"AdvancedSearchCriteria returning '%s'\n", filter.GetString());
    return filter;
}

} // namespace DIRDATA

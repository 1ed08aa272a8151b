#include "adaptor/directorydata/ldapadaptor/LdapAttributes.h"

#include "adaptor/directorydata/ldapadaptor/LdapAttributeTable.h"

#include "core/base/TextConversion.h"

namespace DIRDATA {

namespace {

using namespace AttributeTable;

// Contact number types.
constexpr int32_t kWork = 0, kHome = 1, kMobile = 2, kHandle = 3, kEmail = 6, kPager = 9;
constexpr int32_t kDataSourceLdap = 5;

int Column(int serverType)
{
    return serverType >= SERVER_ACTIVE_DIRECTORY && serverType <= SERVER_NOVELL ? serverType : 0;
}

void AddNumber(CContact& contact, const Utils::CStringW& value, int32_t type)
{
    CContactNumber number;
    number.data = value;
    number.type = type;
    contact.numberList.Add(number);
}

void AddDetail(CContact& contact, const wchar_t* name, const Utils::CStringW& value)
{
    CSingleProperty detail;
    detail.name = name;
    detail.value = value;
    contact.details.details.Add(detail);
}

void Fill(CContact& contact, eField field, const Utils::CStringW& value)
{
    switch (field) {
    case F_USER_ID:
        contact.userId = value;
        break;
    case F_DISPLAY_NAME:
        contact.displayName = value;
        break;
    case F_TELEPHONE:
        AddNumber(contact, value, kWork);
        contact.primary = value;
        break;
    case F_FIRST_NAME:
        contact.firstName = value;
        break;
    case F_NICK_NAME:
        AddDetail(contact, L"nickName", value);
        break;
    case F_INITIALS:
        AddDetail(contact, L"middleInitials", value);
        break;
    case F_LAST_NAME:
        contact.lastName = value;
        break;
    case F_ZIP_CODE:
        AddDetail(contact, L"zipCode", value);
        break;
    case F_COMPANY:
        AddDetail(contact, L"company", value);
        break;
    case F_STREET:
        AddDetail(contact, L"street", value);
        break;
    case F_COUNTRY:
        AddDetail(contact, L"country", value);
        break;
    case F_STATE:
        AddDetail(contact, L"state", value);
        break;
    case F_CITY:
        AddDetail(contact, L"city", value);
        break;
    case F_MAIL:
        AddNumber(contact, value, kEmail);
        break;
    case F_HOME_PHONE:
        AddNumber(contact, value, kHome);
        break;
    case F_PAGER:
        AddNumber(contact, value, kPager);
        break;
    case F_MOBILE:
        AddNumber(contact, value, kMobile);
        break;
    }
}

} // namespace

std::vector<std::string> AttributeNames(int serverType)
{
    std::vector<std::string> names;
    for (const SRow& row : kRows)
        names.push_back(row.names[Column(serverType)]);
    return names;
}

bool MapAttribute(CContact& contact, int serverType, const Utils::CStringW& name, const Utils::CStringW& value)
{
    Utils::CStringW lower = name;
    lower.MakeLower();
    if (lower == L"uid") {
        contact.userId = value;
        return true;
    }
    if (lower == L"handle") {
        AddNumber(contact, value, kHandle);
        contact.isBuddy = true;
        if (contact.URI.IsEmpty())
            contact.URI = value;
        return true;
    }
    const std::string narrow = Utils::WideToUtf8(lower).GetString();
    for (const SRow& row : kRows) {
        if (narrow == row.names[Column(serverType)]) {
            Fill(contact, row.field, value);
            return true;
        }
    }
    return false;
}

Utils::CStringW GetHandleAttributeName(int32_t numberType)
{
    switch (numberType) {
    case kWork:
        return L"telephonenumber";
    case kHome:
        return L"homephone";
    case kMobile:
        return L"mobile";
    case kEmail:
        return L"mail";
    case kPager:
        return L"pager";
    default:
        return L"undefined";
    }
}

bool EntryToContact(const std::vector<std::pair<std::string, std::vector<std::string>>>& attributes, int serverType,
                    int32_t imHandle, CContact& contact)
{
    contact = CContact();
    contact.dataSource.Set(kDataSourceLdap);
    const Utils::CStringW handleName = GetHandleAttributeName(imHandle);
    bool mapped = false;
    for (const auto& attribute : attributes) {
        if (attribute.second.empty())
            continue;
        const std::string& first = attribute.second.front();
        const Utils::CStringW name = Utils::MultiByteToWideString(attribute.first.c_str());
        const Utils::CStringW value = Utils::MultiByteToWideString(first.data(), static_cast<int>(first.size()));
        if (!MapAttribute(contact, serverType, name, value))
            continue;
        mapped = true;
        Utils::CStringW lower = name;
        if (lower.MakeLower() == handleName)
            MapAttribute(contact, serverType, L"handle", value);
    }
    return mapped;
}

} // namespace DIRDATA

#include "adaptor/data/qprdata/QPRSearchRules.h"

#include "core/base/URI.h"
#include "core/data/RecordEnumerations.h"

namespace QPR {

using Utils::CStringW;
using Utils::CURI;

namespace {

constexpr int32_t kWork = 0;
constexpr int32_t kHandle = 3;
constexpr int32_t kUserName = 1;

// What the primary handle of a row gives: false for a bare-extension row
// without its extension. special: the row stands for a bare extension.
bool ApplyPrimaryHandle(const CStringW& primaryHandle, const CStringW& firstName, const CStringW& lastName,
                        CContact& contact, bool& special, CStringW& extension)
{
    special = primaryHandle.Contains(L"ep__qpr__");
    extension = primaryHandle.SubstringAfter(L"qoext=");
    if (special && extension.IsEmpty())
        return false;
    if (!primaryHandle.Contains(L"qoext")) {
        contact.URI = primaryHandle;
        contact.isBuddy = true;
    }
    contact.firstName = firstName;
    contact.lastName = lastName;
    return true;
}

// A text of the row's address; "x" stands for none.
CStringW Part(const CStringW& text)
{
    return text == L"x" ? CStringW() : text;
}

// A bare-extension row: the extension is the contact.
void SetExtensionContact(const CStringW& extension, CContact& contact)
{
    CContactNumber number;
    number.data = extension;
    number.type = kWork;
    number.handleSubtype.Set(kUserName);
    contact.numberList.Add(number);
    contact.URI = extension;
    contact.isBuddy = true;
    contact.primary = extension;
}

// The address a handle stands for: the text before ";qoext", else all.
CStringW UsedAddress(const CStringW& handle, CStringW& base)
{
    base = handle.SubstringBefore(L";qoext");
    return base.IsEmpty() ? handle : base;
}

void MatchExtension(const CStringW& used, const CStringW& extension, CContact& contact)
{
    if (!extension.IsEmpty() && CURI(used).GetUser() == extension) {
        contact.URI = used;
        contact.isBuddy = true;
    }
}

} // namespace

bool ParseSearchResult(const CQPRSearchResult& row, CContact& contact)
{
    bool special = false;
    CStringW extension;
    if (!ApplyPrimaryHandle(row.primaryHandle, row.firstName, row.lastName, contact, special, extension))
        return false;
    contact.notes += L"Address:" + Part(row.address1) + Part(row.address2) + L"City:" + Part(row.city) + L"State:" +
                     Part(row.state) + L"Zip:" + Part(row.zip) + L"Country:" + Part(row.country);
    if (special) {
        SetExtensionContact(extension, contact);
        return true;
    }
    for (unsigned i = 0; i < row.alternateAddresses.GetCount(); ++i) {
        const CStringW& alternate = *row.alternateAddresses.GetAt(static_cast<int>(i));
        CStringW base;
        const CStringW used = UsedAddress(alternate, base);
        CContactNumber number;
        number.data = base.IsEmpty() ? CURI(alternate).GetUser() : alternate.SubstringAfter(L"qoext=");
        MatchExtension(used, extension, contact);
        if (alternate != row.primaryHandle) {
            number.type = kHandle;
        } else {
            number.type = kWork;
            contact.primary = number.data;
            if (contact.URI.IsEmpty()) {
                contact.URI = used;
                contact.isBuddy = true;
            }
        }
        contact.numberList.Add(number);
    }
    return !contact.URI.IsEmpty();
}

bool ParseSearchUserResult(const CQPRSearchUserResult& row, CContact& contact)
{
    bool special = false;
    CStringW extension;
    if (!ApplyPrimaryHandle(row.primaryHandle, row.firstName, row.lastName, contact, special, extension))
        return false;
    contact.notes += L"Address:" + Part(row.address1) + Part(row.address2) + L"Building:" + Part(row.building) +
                     L"City:" + Part(row.city) + L"State:" + Part(row.state) + L"Zip:" + Part(row.zip) + L"Country:" +
                     Part(row.country);
    if (special) {
        SetExtensionContact(extension, contact);
        return true;
    }
    for (unsigned i = 0; i < row.handles.GetCount(); ++i) {
        const CQPRHandle& handle = *row.handles.GetAt(static_cast<int>(i));
        CStringW base;
        const CStringW used = UsedAddress(handle.handle, base);
        MatchExtension(used, extension, contact);
        CContactNumber number;
        number.data = CURI(used).GetUser();
        number.type = handle.handleType == L"sip" ? kHandle : ::TextToContactNumberType(handle.handleType);
        number.handleSubtype.Set(::TextToHandleSubtype(handle.handleSubtype));
        if (number.handleSubtype.Get() == kUserName) {
            number.type = kWork;
            contact.primary = number.data;
        }
        contact.numberList.Add(number);
    }
    return !contact.URI.IsEmpty();
}

CStringW SearchUserPattern(const CStringW& firstName, const CStringW& name)
{
    if (firstName == L"*" || firstName == L"+" || firstName == L"?")
        return L"." + name;
    return L"^" + name + L".*";
}

} // namespace QPR

#include "adaptor/data/local/LocalListFiles.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/RecordEnumerations.h"
#include "core/data/Serializable.h"
#include "core/xml/Markup.h"
#include "core/xml/MarkupText.h"
#include "manager/config/ConfigurationManager.h"

#include <string>

namespace LocalData {

namespace {

using Utils::Log;

template <class Record>
Utils::CStringW BuildList(const wchar_t* root, const wchar_t* child, const Utils::CArray<Record>& list)
{
    XML::CMarkup markup;
    markup.AddElem(root);
    markup.SetElemAttrib(L"xmlns", Utils::kEndpointApiNamespace);
    markup.IntoElem();
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        markup.AddElem(child);
        markup.IntoElem();
        list.GetAt(static_cast<int>(i))->SerializeFields(markup);
        markup.OutOfElem();
    }
    markup.OutOfElem();
    return markup.TakeDoc();
}

// One element on its own line, its text escaped as character data
// (quotation marks and apostrophes included).
void AppendElement(std::wstring& out, const wchar_t* name, const Utils::CStringW& text)
{
    out += L"<";
    out += name;
    out += L">";
    XML::AppendEscaped(out, text.GetString(), true);
    out += L"</";
    out += name;
    out += L">\r\n";
}

const wchar_t* TrueFalse(bool value)
{
    return value ? L"true" : L"false";
}

void AppendNumbers(std::wstring& out, const Utils::CArray<CContactNumber>& numbers)
{
    out += L"<numberList>\r\n";
    for (unsigned i = 0; i < numbers.GetCount(); ++i) {
        const CContactNumber& number = *numbers.GetAt(static_cast<int>(i));
        out += L"<number>\r\n";
        AppendElement(out, L"data", number.data);
        AppendElement(out, L"type", ContactNumberTypeToText(number.type));
        AppendElement(out, L"speedDial", TrueFalse(number.speedDial));
        AppendElement(out, L"fnKey", number.fnKey);
        AppendElement(out, L"favorite", number.favorite);
        out += L"</number>\r\n";
    }
    out += L"</numberList>\r\n";
}

// Positions the markup inside the document's first element; false (logged)
// when there is none.
bool EnterRoot(XML::CMarkup& markup, const Utils::CStringW& text)
{
    markup.SetDoc(text);
    if (!markup.FindElem()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "No elements found inside xml document.\n");
        return false;
    }
    markup.IntoElem();
    return true;
}

template <class Record>
bool ParseList(const Utils::CStringW& text, Utils::CArray<Record>& list)
{
    XML::CMarkup markup;
    if (!EnterRoot(markup, text))
        return false;
    for (int index = 0; markup.FindElem(); ++index) {
        markup.IntoElem();
        list.GetAtGrow(index).DeserializeFields(markup);
        markup.OutOfElem();
    }
    return true;
}

// Seals, respectively opens, every non-empty password of the settings; a
// failure leaves the text as the sealing gives it back.
void TransformPasswords(CSearchDirectorySettings& settings, bool seal)
{
    for (unsigned i = 0; i < settings.searchDirectories.GetCount(); ++i) {
        CSearchDirectory& directory = *settings.searchDirectories.GetAt(static_cast<int>(i));
        if (!directory.userPassword.IsSet() || directory.userPassword.Get().IsEmpty())
            continue;
        Utils::CStringW password = directory.userPassword.Get();
        if (seal)
            Config::CConfigurationManager::EncryptStringByMSCApi(password);
        else
            Config::CConfigurationManager::DecryptStringByMSCApi(password);
        directory.userPassword.Set(password);
    }
}

} // namespace

Utils::CStringW BuildContactList(const Utils::CArray<CContact>& contacts)
{
    std::wstring out = L"<Contactlist xmlns=\"";
    out += Utils::kEndpointApiNamespace;
    out += L"\">\r\n";
    for (unsigned i = 0; i < contacts.GetCount(); ++i) {
        const CContact& contact = *contacts.GetAt(static_cast<int>(i));
        out += L"<Contact>\r\n";
        AppendElement(out, L"id", Utils::CStringW(contact.id));
        AppendElement(out, L"lastName", contact.lastName);
        AppendElement(out, L"firstName", contact.firstName);
        AppendElement(out, L"group", contact.group);
        AppendElement(out, L"isBuddy", TrueFalse(contact.isBuddy));
        AppendElement(out, L"URI", contact.URI);
        AppendNumbers(out, contact.numberList);
        AppendElement(out, L"ringToneFilePath", contact.ringToneFilePath);
        AppendElement(out, L"imageFilePath", contact.imageFilePath);
        AppendElement(out, L"notes", contact.notes);
        AppendElement(out, L"primary", contact.primary);
        out += L"</Contact>\r\n";
    }
    out += L"</Contactlist>";
    return Utils::CStringW(out.c_str());
}

bool ParseContactList(const Utils::CStringW& text, Utils::CArray<CContact>& contacts)
{
    return ParseList(text, contacts);
}

Utils::CStringW BuildUserModeList(const Utils::CArray<CUserMode>& modes)
{
    return BuildList(L"UserModelist", L"UserMode", modes);
}

Utils::CStringW BuildUserAddressList(const Utils::CArray<CUserAddress>& addresses)
{
    return BuildList(L"UserAddresslist", L"UserAddress", addresses);
}

bool ParseUserModeList(const Utils::CStringW& text, Utils::CArray<CUserMode>& modes)
{
    return ParseList(text, modes);
}

bool ParseUserAddressList(const Utils::CStringW& text, Utils::CArray<CUserAddress>& addresses)
{
    return ParseList(text, addresses);
}

Utils::CStringW BuildDirServerSettings(const CSearchDirectorySettings& settings)
{
    CSearchDirectorySettings copy(settings);
    TransformPasswords(copy, true);
    return copy.Serialize();
}

bool ParseDirServerSettings(const Utils::CStringW& text, CSearchDirectorySettings& settings)
{
    XML::CMarkup markup;
    if (!EnterRoot(markup, text))
        return false;
    CSearchDirectorySettings read;
    read.DeserializeFields(markup);
    TransformPasswords(read, false);
    for (unsigned i = 0; i < read.searchDirectories.GetCount(); ++i)
        settings.searchDirectories.Add(*read.searchDirectories.GetAt(static_cast<int>(i)));
    settings.currentSearchServerIndex = read.currentSearchServerIndex;
    return true;
}

} // namespace LocalData

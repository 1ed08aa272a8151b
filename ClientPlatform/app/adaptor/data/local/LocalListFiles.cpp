#include "adaptor/data/local/LocalListFiles.h"

#include "core/base/Logger.h"
#include "core/data/Serializable.h"
#include "core/xml/Markup.h"
#include "manager/config/ConfigurationManager.h"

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

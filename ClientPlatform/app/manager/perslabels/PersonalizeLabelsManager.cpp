/*
 * Turns label requests from the message bus into a read, change and rewrite of one stored
 * name-value list, and answers the sender with a status code. OnMessageReceived picks the handler
 * by message type, and the handler ties its response to the request before anything can fail. The
 * list is read afresh for each request and written back whole through StoreLabels, which also asks
 * for the phone's labels to be rebuilt.
 */
#include "manager/perslabels/PersonalizeLabelsManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/NameValueList.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/MessageTypeIds.h"
#include "message/PagePersonalMessages.h"

namespace PersonalizeLabels {

namespace {

constexpr int kLabelLog = Utils::LOG_CAT_PERSLABELS;

} // namespace

CPersonalizeLabelsManager& CPersonalizeLabelsManager::GetInstance()
{
    static CPersonalizeLabelsManager instance(*Config::CConfigurationManager::GetInstance());
    // The constructor does not register, so this second static does it, once, after the instance
    // exists.
    static const bool observing = instance.Initialize();
    (void)observing;
    return instance;
}

CPersonalizeLabelsManager::CPersonalizeLabelsManager(Config::IConfigurationManager& config) : m_config(config) {}

CPersonalizeLabelsManager::~CPersonalizeLabelsManager()
{
    // The listener holds a plain pointer to this object, so it must be gone before the object is;
    // this also runs after an earlier Terminate.
    GetDefaultListener()->RemoveObserver(this);
}

bool CPersonalizeLabelsManager::Initialize()
{
    Utils::CArray<int> categories;
    categories.Add(Msg::MSG_CATEGORY_LOGIN);
    categories.Add(Msg::MSG_CATEGORY_USER_SETTINGS);
    categories.Add(Msg::MSG_CATEGORY_LABELS);
    GetDefaultListener()->AddObserverWithCategories(this, categories);
    return true;
}

bool CPersonalizeLabelsManager::Terminate()
{
    GetDefaultListener()->RemoveObserver(this);
    return true;
}

void CPersonalizeLabelsManager::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message)
        return;
    Utils::Log()->LogInfo(kLabelLog, L"CPersonalizeLabelsManager::OnMessageReceived Category[%d] Message[%d]\n",
                          message->category, message->typeId);
    // The casts are valid only because the type number matches the class. Other messages of the
    // observed categories are dropped without an answer.
    switch (message->typeId) {
    case Msg::eMSG_UPDATE_LABEL_REQUEST:
        ProcessUpdateLabelRequest(*static_cast<const Msg::CUpdateLabelRequest*>(message));
        break;
    case Msg::eMSG_RESTORE_DEFAULT_LABELS_REQUEST:
        ProcessRestoreDefaultLabelsRequest(*static_cast<const Msg::CRestoreDefaultLabelsRequest*>(message));
        break;
    default:
        break;
    }
}

Utils::CStringW CPersonalizeLabelsManager::LabelKey(const CPersonalButtonId& button)
{
    // Location 4, "team" and owner "3001" give "4_team_3001". Stored labels are found by exact key
    // text, so another format would orphan those already stored.
    Utils::CStringW key = Utils::CStringW(button.buttonLocation) + L"_" + button.buttonFnu;
    if (!button.buttonOwner.IsEmpty())
        key += L"_" + button.buttonOwner;
    return key;
}

int CPersonalizeLabelsManager::StoreLabels(const Utils::CArray<Config::CResourceInfo>& pairs)
{
    // This replaces the whole list: a caller must pass every pair it wants to keep.
    const int result = m_config.SetResourceList(Config::Param::PersonalLabels, pairs);
    if (result == Config::CONFIG_SUCCESS)
        m_config.UpdatePhoneFeatureLabels();
    return result;
}

void CPersonalizeLabelsManager::ProcessUpdateLabelRequest(const Msg::CUpdateLabelRequest& request)
{
    Msg::CUpdateLabelResponse response;
    response.SetRequestInfo(&request);
    const Utils::CStringW key = LabelKey(request.buttonId);
    // "," parts the pairs and "=" parts key from label, so either one inside a text would break
    // the list. The key is checked too, as an owner such as "sip:1@h;user=phone" can hold "=".
    if (!Config::IsNameValueListText(key) || !Config::IsNameValueListText(request.buttonLabel)) {
        Utils::Log()->LogError(kLabelLog,
                               L"CPersonalizeLabelsManager::ProcessUpdateLabelRequest: key %ls or its label holds "
                               L"\",\" or \"=\", which the stored labels cannot hold; refused.\n",
                               key.GetString());
        response.statusCode = kBadRequest;
        GetMessageManager()->SendToSender(&response);
        return;
    }
    Utils::CArray<Config::CResourceInfo> pairs;
    Config::ReadNameValueList(m_config, Config::Param::PersonalLabels, pairs, kLabelLog);
    // Points into the array, so it must not be used after an Add; below, Add runs only when
    // nothing was found.
    Config::CResourceInfo* entry = nullptr;
    for (unsigned i = 0; i < pairs.GetCount() && !entry; ++i)
        if (pairs.GetAt(static_cast<int>(i))->name == key)
            entry = pairs.GetAt(static_cast<int>(i));
    // In these records `name` holds the key and `location` the label. A known key keeps its place
    // in the list, a new one goes to the end.
    if (entry)
        entry->location = request.buttonLabel;
    else
        pairs.Add(Config::CResourceInfo{request.buttonLabel, key});
    response.statusCode = static_cast<unsigned>(StoreLabels(pairs));
    GetMessageManager()->SendToSender(&response);
}

void CPersonalizeLabelsManager::ProcessRestoreDefaultLabelsRequest(const Msg::CRestoreDefaultLabelsRequest& request)
{
    Msg::CRestoreDefaultLabelsResponse response;
    response.SetRequestInfo(&request);
    Utils::CArray<Config::CResourceInfo> pairs;
    Config::ReadNameValueList(m_config, Config::Param::PersonalLabels, pairs, kLabelLog);
    // With nothing stored there is no write, and so no rebuild.
    if (pairs.GetCount() == 0) {
        response.statusCode = kFailed;
    } else {
        // A write the configuration refuses leaves the labels stored: the
        // requester hears the write's result, not a success.
        const int result = StoreLabels(Utils::CArray<Config::CResourceInfo>());
        if (result != Config::CONFIG_SUCCESS)
            Utils::Log()->LogError(
                kLabelLog,
                L"CPersonalizeLabelsManager::ProcessRestoreDefaultLabelsRequest: could not empty the "
                L"stored labels (%d).\n",
                result);
        response.statusCode = static_cast<unsigned>(result);
    }
    GetMessageManager()->SendToSender(&response);
}

} // namespace PersonalizeLabels

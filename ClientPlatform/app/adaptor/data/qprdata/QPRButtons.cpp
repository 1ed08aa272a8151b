// The phone's buttons from the endpoint configuration: the one-touch dial
// buttons under the adaptor's ids (one changed on the service at a time),
// the feature buttons of the button assignments and the feature-number
// features of the home capabilities, each labelled from "PersonalLabels".
#include "adaptor/data/qprdata/QPRButtonRules.h"
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/ObserverList.h"
#include "core/params/ParameterNumbers.h"
#include "manager/message/CoreMsgManager.h"
#include "message/PagePersonalMessages.h"

namespace QPR {

using Utils::CArray;
using Utils::CStringW;
using Utils::Log;

namespace {

constexpr int kUnknownButton = 1;
constexpr int kNoButtons = 1;

PersonalLabelList ReadPersonalLabels(Config::IConfigurationManager& config)
{
    PersonalLabelList labels;
    config.GetResourceList(Config::Param::PersonalLabels, labels);
    return labels;
}

} // namespace

int CQPRDataAdaptor::GetOneTouchButtonMap(int32_t buttonId)
{
    ZH_LOCK_SCOPE(m_requestLock);
    for (size_t i = 0; i < m_oneTouchMap.size(); ++i) {
        if (m_oneTouchMap[i].buttonId == buttonId)
            return static_cast<int>(i);
    }
    return -1;
}

int32_t CQPRDataAdaptor::FindOneTouchButton(int32_t location, const CStringW& address)
{
    ZH_LOCK_SCOPE(m_requestLock);
    if (location < 0)
        return -1;
    for (const QPROneTouchButtonMap& entry : m_oneTouchMap) {
        if (entry.address == address && entry.buttonLocation == location)
            return entry.buttonId;
    }
    return -1;
}

void CQPRDataAdaptor::AddOneTouchDialDataObserver(IOneTouchDialDataObserver* observer)
{
    ZH_LOCK_SCOPE(m_requestLock);
    Utils::AddObserver(m_oneTouchObservers, observer);
}

void CQPRDataAdaptor::RemoveOneTouchDialDataObserver(IOneTouchDialDataObserver* observer)
{
    ZH_LOCK_SCOPE(m_requestLock);
    Utils::RemoveObserver(m_oneTouchObservers, observer);
}

int CQPRDataAdaptor::UpdateOneTouchButtonInfo(const COneTouchButton& button)
{
    ZH_LOCK_SCOPE(m_requestLock);
    const int index = GetOneTouchButtonMap(button.buttonId);
    if (index < 0)
        return kUnknownButton;
    setOneTouchDialListRequest request;
    request.handle = m_credentials.account;
    CQPROneTouchButton changed;
    changed.buttonLocation = button.buttonLocation;
    changed.address = button.address;
    changed.label = button.label;
    changed.readOnly = button.readOnly;
    request.oneTouchDialList.buttons.Add(changed);
    const int result = SendRequest(request, nullptr);
    if (result == QPR_OK)
        m_oneTouchMap[static_cast<size_t>(index)].buttonLocation = button.buttonLocation;
    return result;
}

CArray<COneTouchButton> CQPRDataAdaptor::GetOneTouchButtons()
{
    ZH_LOCK_SCOPE(m_requestLock);
    return m_oneTouchButtons;
}

void CQPRDataAdaptor::ProcessOneTouchButtons(const CQPROneTouchDialListInfo& list)
{
    ZH_LOCK_SCOPE(m_requestLock);
    m_oneTouchButtons.DeleteAll();
    for (unsigned i = 0; i < list.buttons.GetCount(); ++i) {
        const CQPROneTouchButton& record = *list.buttons.GetAt(static_cast<int>(i));
        int32_t id = FindOneTouchButton(record.buttonLocation, record.address);
        if (id < 0) {
            id = ++m_oneTouchCounter;
            m_oneTouchMap.push_back(QPROneTouchButtonMap{id, record.buttonLocation, record.address});
        }
        COneTouchButton button;
        button.buttonId = id;
        button.buttonLocation = record.buttonLocation;
        button.address = record.address;
        button.label = record.label;
        button.readOnly = record.readOnly;
        m_oneTouchButtons.Add(button);
    }
    if (m_oneTouchButtons.GetCount() > 0) {
        Msg::CSetOneTouchButtonListRequest request;
        request.list = m_oneTouchButtons;
        GetMessageManager()->SendMessage(&request, 0);
    }
    for (IOneTouchDialDataObserver* observer : m_oneTouchObservers)
        observer->OnOneTouchDialListUpdated(m_oneTouchButtons);
}

void CQPRDataAdaptor::ProcessButtonAssignments(const CQPRAllConfigInfo& answer, Msg::CCapabilitiesUpdatedEvent& event)
{
    PersonalLabelList labels = ReadPersonalLabels(m_config);
    CArray<CFeatureButton> buttons;
    CArray<CFNUFeature> features;
    {
        ZH_LOCK_SCOPE(m_featureButtonLock);
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                       "ProcessResponse( GetAllEndpointConfigurationResponse) Removing m_ZTLFeatureButtonList.\n");
        m_ztlFeatureButtons.DeleteAll();
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                       "ProcessResponse( GetAllEndpointConfigurationResponse) Removed m_ZTLFeatureButtonList.\n");
        for (const CArray<CQPRButtonData>* records :
             {&answer.buttonAssignments.buttons, &answer.softMenuKeys.buttons}) {
            for (unsigned i = 0; i < records->GetCount(); ++i) {
                CFeatureButton button;
                ConvertButtonAssignment(*records->GetAt(static_cast<int>(i)), labels, button);
                event.ztlFeatureButtons.Add(button);
                m_ztlFeatureButtons.Add(button);
            }
        }
        buttons = m_ztlFeatureButtons;
        features = m_fnuFeatures;
    }
    if (PrunePersonalLabels(labels, buttons, features))
        m_config.SetResourceList(Config::Param::PersonalLabels, labels);
}

void CQPRDataAdaptor::ProcessFnuFeatures(const GetHomeCapabilitiesResponse& answer,
                                         Msg::CCapabilitiesUpdatedEvent& event)
{
    // A session manager of the "vzr" line offers no unpark and no extended
    // pickup, whatever the list says.
    bool vzr = false;
    const CArray<CQPRServiceData>& services = answer.capabilities.services;
    for (unsigned i = 0; i < services.GetCount(); ++i) {
        const CQPRServiceData& service = *services.GetAt(static_cast<int>(i));
        if (service.serviceName == L"proxy-server") {
            vzr = service.serviceVersion.Contains(L"vzr");
            break;
        }
    }
    const PersonalLabelList labels = ReadPersonalLabels(m_config);
    ZH_LOCK_SCOPE(m_featureButtonLock);
    m_fnuFeatures.DeleteAll();
    const CArray<CQPRFnuFeature>& records = answer.capabilities.fnuFeatures;
    for (unsigned i = 0; i < records.GetCount(); ++i) {
        const CQPRFnuFeature& record = *records.GetAt(static_cast<int>(i));
        if (vzr && (record.fnuType.Contains(L"call-unpark") || record.fnuType.Contains(L"call-pickup-extended")))
            continue;
        CFNUFeature feature;
        ConvertFNUFeature(record, labels, feature);
        event.ztlFNUFeatures.Add(feature);
        m_fnuFeatures.Add(feature);
    }
}

int CQPRDataAdaptor::UpdatePhoneFeatureLabels()
{
    Msg::CCapabilitiesUpdatedEvent event;
    event.labelsUpdated.Set(true);
    event.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    {
        ZH_LOCK_SCOPE(m_featureButtonLock);
        const PersonalLabelList labels = ReadPersonalLabels(m_config);
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "UpdatePhoneFeatureLabels: Update the labels Start\n");
        if (m_ztlFeatureButtons.GetCount() == 0 && m_fnuFeatures.GetCount() == 0)
            return kNoButtons;
        for (unsigned i = 0; i < m_ztlFeatureButtons.GetCount(); ++i) {
            CFeatureButton& button = *m_ztlFeatureButtons.GetAt(static_cast<int>(i));
            RelabelButton(button, labels);
            event.ztlFeatureButtons.Add(button);
        }
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "UpdatePhoneFeatureLabels: Update the labels End\n");
        GetMessageManager()->SendMessage(&event, 0);
        event.ztlFeatureButtons.DeleteAll();
        for (unsigned i = 0; i < m_fnuFeatures.GetCount(); ++i) {
            CFNUFeature& feature = *m_fnuFeatures.GetAt(static_cast<int>(i));
            RelabelFeature(feature, labels);
            event.ztlFNUFeatures.Add(feature);
        }
    }
    GetMessageManager()->SendMessage(&event, 0);
    return QPR_OK;
}

} // namespace QPR

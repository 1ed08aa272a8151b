#include "adaptor/data/qprdata/QPRButtonRules.h"

#include "core/base/URI.h"

namespace QPR {

using Utils::CStringW;

namespace {

enum eButtonType : int32_t {
    eCallAppearance = 0,
    eBridgedAppearance = 1,
    eMessageWaiting = 2,
    eFeatureNumber = 3,
    eAutodial = 4,
    ePublication = 5,
    eNoType = -1,
};

const wchar_t kAgentLogin[] = L"qelto-zq-fnu=agent-login";

// The kind part of a key: the button's kind word, the bridged address or
// the feature-number kind.
CStringW KindKey(int32_t type, const CStringW& address, const CStringW& fnuType)
{
    switch (type) {
    case eCallAppearance:
        return L"call-appr";
    case eBridgedAppearance:
        return L"brdg-appr_" + address;
    case ePublication:
        return L"pub";
    case eMessageWaiting:
        return L"aut-msg-wt";
    default:
        return FnuKind(fnuType);
    }
}

int32_t TypeOf(const CStringW& buttonType)
{
    static const struct {
        const wchar_t* text;
        int32_t type;
    } kTypes[] = {{L"call-appr", eCallAppearance}, {L"brdg-appr", eBridgedAppearance}, {L"aut-msg-wt", eMessageWaiting},
                  {L"FNU", eFeatureNumber},        {L"autodial", eAutodial},           {L"PUB", ePublication}};
    for (const auto& entry : kTypes) {
        if (buttonType == entry.text)
            return entry.type;
    }
    return eNoType;
}

const Config::CResourceInfo* FindLabel(const PersonalLabelList& labels, const CStringW& key)
{
    for (unsigned i = 0; i < labels.GetCount(); ++i) {
        if (labels.GetAt(static_cast<int>(i))->name == key)
            return labels.GetAt(static_cast<int>(i));
    }
    return nullptr;
}

CStringW Key(int32_t location, const CStringW& kind)
{
    return CStringW(static_cast<int>(location)) + L"_" + kind;
}

void AddParameters(const Utils::CArray<CQPRFnuData>& parameters, Utils::CArray<CStringW>& data)
{
    for (unsigned i = 0; i < parameters.GetCount(); ++i) {
        const CStringW& parameter = parameters.GetAt(static_cast<int>(i))->parameter;
        if (!parameter.IsEmpty())
            data.Add(parameter);
    }
}

} // namespace

CStringW FnuKind(const CStringW& fnuType)
{
    return fnuType.SubstringAfter(L"=");
}

CStringW ButtonLabelKey(const CFeatureButton& button)
{
    return Key(button.location.Get(), KindKey(button.type, button.address, button.FNUType));
}

CStringW FeatureLabelKey(const CStringW& fnuType)
{
    return Key(-1, FnuKind(fnuType));
}

void ConvertButtonAssignment(const CQPRButtonData& record, const PersonalLabelList& labels, CFeatureButton& button)
{
    if (record.lineId > 0)
        button.lineID.Set(record.lineId);
    if (record.location > 0)
        button.location.Set(record.location);
    if (record.pickupByGoingOffHook.present)
        button.pickupByGoingOffHook.Set(record.pickupByGoingOffHook.value);
    if (record.silentIfActive.present)
        button.silentIfActive.Set(record.silentIfActive.value);
    if (record.listenOnly.present)
        button.SOListenOnly = record.listenOnly.value;
    if (record.coaching.present)
        button.SOCoaching = record.coaching.value;
    button.defLabel = record.label;
    button.label = record.label;
    button.address = record.address;
    button.FNUType = record.fnuType;

    // The key is taken from the service's button type, before the type
    // below may turn a feature-number button into a message-waiting one.
    const int32_t type = TypeOf(record.buttonType);
    const CStringW key = Key(record.location, KindKey(type, record.address, record.fnuType));
    const Config::CResourceInfo* personal = FindLabel(labels, key);
    if (personal) {
        button.label = personal->location;
        button.isDefaultLabel = false;
    }
    button.type = type;
    switch (type) {
    case eCallAppearance:
    case eBridgedAppearance:
        if (!personal) {
            button.isDefaultLabel = true;
            button.label = Utils::CURI(record.label).GetUser();
        }
        break;
    case eFeatureNumber:
        if (record.fnuType.Contains(L"team") && !button.defLabel.IsEmpty())
            button.isDefaultLabel = false;
        if (record.fnuType.Contains(L"aut-msg-wt"))
            button.type = eMessageWaiting;
        else if (record.fnuType.Contains(L"agnt-login"))
            button.FNUType = kAgentLogin;
        break;
    case ePublication:
        button.PUBType = record.pubType;
        button.PubPayload = record.pubPayload;
        break;
    default:
        break;
    }
    AddParameters(record.fnuParameters, button.FNUData);
}

void ConvertFNUFeature(const CQPRFnuFeature& record, const PersonalLabelList& labels, CFNUFeature& feature)
{
    feature.FNUType = record.fnuType;
    if (const Config::CResourceInfo* personal = FindLabel(labels, FeatureLabelKey(record.fnuType))) {
        feature.label = personal->location;
        feature.isDefaultLabel = false;
    }
    AddParameters(record.parameters, feature.FNUData);
}

bool PrunePersonalLabels(PersonalLabelList& labels, const Utils::CArray<CFeatureButton>& buttons,
                         const Utils::CArray<CFNUFeature>& features)
{
    bool removed = false;
    for (unsigned i = 0; i < labels.GetCount();) {
        const CStringW& key = labels.GetAt(static_cast<int>(i))->name;
        bool named = false;
        for (unsigned b = 0; b < buttons.GetCount() && !named; ++b)
            named = ButtonLabelKey(*buttons.GetAt(static_cast<int>(b))) == key;
        for (unsigned f = 0; f < features.GetCount() && !named; ++f)
            named = FeatureLabelKey(features.GetAt(static_cast<int>(f))->FNUType) == key;
        if (named) {
            ++i;
        } else {
            labels.RemoveAt(static_cast<int>(i));
            removed = true;
        }
    }
    return removed;
}

void RelabelButton(CFeatureButton& button, const PersonalLabelList& labels)
{
    if (const Config::CResourceInfo* personal = FindLabel(labels, ButtonLabelKey(button))) {
        button.label = personal->location;
        button.isDefaultLabel = false;
        return;
    }
    button.isDefaultLabel = true;
    if (button.type == eCallAppearance || button.type == eBridgedAppearance) {
        button.label = Utils::CURI(button.defLabel).GetUser();
    } else if (button.type == eFeatureNumber && button.FNUType.Contains(L"team") && !button.defLabel.IsEmpty()) {
        button.label = button.defLabel;
        button.isDefaultLabel = false;
    } else {
        button.label.Empty();
    }
}

void RelabelFeature(CFNUFeature& feature, const PersonalLabelList& labels)
{
    if (const Config::CResourceInfo* personal = FindLabel(labels, FeatureLabelKey(feature.FNUType))) {
        feature.label = personal->location;
        feature.isDefaultLabel = false;
        return;
    }
    feature.isDefaultLabel = true;
    feature.label.Empty();
}

} // namespace QPR

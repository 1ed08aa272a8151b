#include "manager/session/QeltoTramelFeature.h"

#include "core/base/StringTokenizer.h"

namespace Control {

CQeltoTramelFeature CQeltoTramelFeature::Parse(const Utils::CStringW& entry)
{
    CQeltoTramelFeature feature;
    const Utils::CStringTokenizer pairs(entry, L";");
    for (int i = 0; i < pairs.GetCount(); ++i) {
        const Utils::CStringW pair = pairs.GetToken(i);
        const int equals = pair.Find(L'=');
        if (equals < 0)
            continue;
        Utils::CStringW name = pair.Left(equals);
        name.MakeLower();
        const Utils::CStringW value = pair.Mid(equals + 1);
        if (name == L"featureid")
            feature.featureId = value;
        else if (name == L"namespace")
            feature.nameSpace = value;
        else if (name == L"caption")
            feature.caption = value;
        else if (name == L"platform")
            feature.platform = value;
        else if (name == L"invokeuri")
            feature.invokeUri = value;
        else if (name == L"displayformat")
            feature.displayFormat = value;
        else if (name == L"appparams")
            feature.appParams = value;
        else if (name == L"isscreenpop")
            feature.isScreenPop = value == L"true";
        else if (name == L"isautoinvoke")
            feature.isAutoInvoke = value == L"true";
    }
    if (feature.caption.IsEmpty())
        feature.caption = L"Unnamed";
    return feature;
}

} // namespace Control

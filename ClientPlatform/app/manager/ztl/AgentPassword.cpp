// The agent password's cut, clearing and withholding.
#include "manager/ztl/AgentPassword.h"

#include "core/data/FeatureRecords.h"

namespace Control {

const wchar_t* const kAgentPasswordAttribute = L"qelto-zq-agent-password";

Utils::CStringW WithoutAgentPasswordValue(const Utils::CStringW& uri)
{
    Utils::CStringW result = uri;
    for (int at = result.Find(kAgentPasswordAttribute); at >= 0; at = result.Find(kAgentPasswordAttribute, at + 1)) {
        const int valueStart = at + Utils::CStringW(kAgentPasswordAttribute).GetLength();
        if (valueStart >= result.GetLength() || result.GetAt(valueStart) != L'=')
            continue;
        int valueEnd = valueStart + 1;
        while (valueEnd < result.GetLength() && result.GetAt(valueEnd) != L';' && result.GetAt(valueEnd) != L'>' &&
               result.GetAt(valueEnd) != L'?')
            ++valueEnd;
        result.Delete(valueStart + 1, valueEnd - valueStart - 1);
    }
    return result;
}

bool ClearAgentPassword(Utils::CArray<CFeatureAttribute>& attributes)
{
    bool held = false;
    for (unsigned i = 0; i < attributes.GetCount(); ++i) {
        CFeatureAttribute& attribute = *attributes.GetAt(static_cast<int>(i));
        if (attribute.name != kAgentPasswordAttribute)
            continue;
        Utils::CStringW& value = attribute.value.Value();
        held = held || !value.IsEmpty();
        value.SecureWipe();
    }
    return held;
}

CFeature WithheldAgentPassword(const CFeature& feature)
{
    CFeature copy = feature;
    ClearAgentPassword(copy.attributeList);
    return copy;
}

} // namespace Control

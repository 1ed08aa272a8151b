#include "adaptor/data/qprdata/QPRAccessRules.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace QPR {

using Utils::CStringW;

CStringW AccessTypeText(int32_t accessType)
{
    static const wchar_t* const kTexts[] = {L"presence", L"im", L"voice", L"video"};
    return accessType >= 0 && accessType < 4 ? CStringW(kTexts[accessType]) : CStringW();
}

CStringW PolicyText(int32_t policy)
{
    static const wchar_t* const kTexts[] = {L"BlockAll", L"AllowAll", L"AllowOnList"};
    return policy >= 0 && policy < 3 ? CStringW(kTexts[policy]) : CStringW();
}

CAccessControlSettings ReadAccessControlList(const GetPermissionsTypeResponse& answer, int& parsed)
{
    CAccessControlSettings settings;
    CStringW policy = answer.defaultPolicy;
    policy.MakeLower();
    settings.defaultPolicy = policy == L"allowall" ? 1 : policy == L"allowonlist" ? 2 : 0;
    parsed = 0;
    for (unsigned i = 0; i < answer.accessEntries.GetCount(); ++i) {
        const CQPRAccessEntry& entry = *answer.accessEntries.GetAt(static_cast<int>(i));
        if (entry.address == L"*")
            continue;
        CStringW action = entry.action;
        action.MakeUpper();
        if (action != L"A" && action != L"D") {
            Utils::Log()->LogWarning(Utils::LOG_CAT_QPRDATA,
                                     L"ParseAccessControlEntry: Encountered unknown action string '%ls'.\n",
                                     action.GetString());
            continue;
        }
        if (entry.address.IsEmpty()) {
            Utils::Log()->LogWarning(Utils::LOG_CAT_QPRDATA, "ParseAccessControlEntry: 'address' field is empty.\n");
            continue;
        }
        (action == L"A" ? settings.allowedUsers : settings.blockedUsers).Add(entry.address);
        ++parsed;
    }
    return settings;
}

} // namespace QPR

#include "adaptor/signal/zhsip/SubscriptionRules.h"

#include "adaptor/signal/zhsip/CallAddress.h"
#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"
#include "sipua/msg/ContentTypeTexts.h"

#include <cstring>

namespace SubscriptionRules {

namespace {

struct SPackageTypes {
    const wchar_t* package;
    std::vector<const char*> types;
};

const std::vector<SPackageTypes>& PackageTypes()
{
    static const std::vector<SPackageTypes> table = {
        {L"presence.winfo", {"application/watcherinfo+xml"}},
        {L"presence.list", {"multipart/mixed", "application/xpidf+xml"}},
        {L"presence", {"multipart/related", "application/rlmi+xml", "application/pidf+xml", "application/xpidf+xml"}},
        {L"qelto-zq-feature-status", {"application/qelto-zq-feature-status+xml", "multipart/mixed"}},
        {L"dialog", {"application/dialog-info+xml", "multipart/mixed"}},
    };
    return table;
}

// The id of the content type in the user agent's table; -1 when missing.
int32_t ContentTypeId(const char* type)
{
    for (int32_t id = 0; id < ZHSIP::kContentTypeCount; ++id) {
        if (std::strcmp(ZHSIP::ContentTypeText(id), type) == 0)
            return id;
    }
    return -1;
}

} // namespace

std::vector<const char*> AcceptedContentTypes(const Utils::CStringW& package)
{
    for (const SPackageTypes& row : PackageTypes()) {
        if (package == row.package)
            return row.types;
    }
    return {};
}

bool AddAcceptedTypes(const std::vector<const char*>& types, ContentTypeList& list)
{
    std::vector<int32_t> ids;
    for (const char* type : types) {
        const int32_t id = ContentTypeId(type);
        if (id < 0) {
            Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP, "No content type id for '%s'.\n", type);
            return false;
        }
        ids.push_back(id);
    }
    for (const int32_t id : ids)
        list.Add(id);
    return true;
}

bool HasSipScheme(const Utils::CStringW& address)
{
    return CallAddress::BeginsWith(address, L"sip:") || CallAddress::BeginsWith(address, L"sips:");
}

bool HasScheme(const Utils::CStringW& address, const Utils::CStringW& userPrefix)
{
    return CallAddress::BeginsWith(address, userPrefix) || HasSipScheme(address);
}

Utils::CStringW WithScheme(const Utils::CStringW& address, const Utils::CStringW& userPrefix,
                           const Utils::CStringW& scheme)
{
    return HasScheme(address, userPrefix) ? address : scheme + address;
}

Utils::CStringW NewSubscriptionTarget(const STargetInputs& inputs)
{
    Utils::CStringW target = CallAddress::WithHost(inputs.remoteUser, inputs.serverAddress);
    if (inputs.package == kConferencePackage)
        return target;
    if (!HasScheme(target, inputs.userPrefix)) {
        const bool presence = inputs.package == L"presence.winfo" || inputs.package == L"presence";
        const Utils::CStringW scheme =
            presence ? Utils::CStringW(inputs.tls ? L"sips:" : L"sip:") : inputs.subscribePrefix();
        target = scheme + target;
    }
    if (!HasSipScheme(target))
        target = inputs.subscribePrefix() + target;
    return target;
}

const char* SubscriptionStateText(int32_t state)
{
    static const char* const kStates[] = {"active", "pending", "terminated"};
    return state >= 0 && state < 3 ? kStates[state] : nullptr;
}

int32_t AcceptStatusCode(bool authorizationPending)
{
    return authorizationPending ? 202 : 200;
}

int32_t UnsubscriptionFailure(uint32_t lineManagerCode)
{
    return LineManagerResult::IsError(lineManagerCode, LineManagerResult::kServerLinkError)
               ? Config::kResultNetworkError
               : Config::kResultFailed;
}

} // namespace SubscriptionRules

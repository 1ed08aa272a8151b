#include "manager/network/LocalAddressChoice.h"

namespace Network {

namespace {

const wchar_t kLoopback[] = L"127.0.0.1";

bool IsPrivate(const Utils::CStringW& address)
{
    static const wchar_t* const kPrivatePrefixes[] = {L"169.254.", L"10.", L"172.16.", L"192.168."};
    for (const wchar_t* prefix : kPrivatePrefixes) {
        if (address.StartsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

Utils::CStringW ChooseLocalAddress(const std::vector<Utils::CStringW>& candidates)
{
    if (candidates.empty())
        return Utils::CStringW(kLoopback);
    if (candidates.size() == 1)
        return candidates.front();

    const Utils::CStringW* firstPrivate = nullptr;
    for (const Utils::CStringW& candidate : candidates) {
        if (candidate.Contains(L"0.0.0.0") || candidate.StartsWith(kLoopback))
            continue;
        if (!IsPrivate(candidate))
            return candidate;
        if (!firstPrivate)
            firstPrivate = &candidate;
    }
    return firstPrivate ? *firstPrivate : Utils::CStringW(kLoopback);
}

} // namespace Network

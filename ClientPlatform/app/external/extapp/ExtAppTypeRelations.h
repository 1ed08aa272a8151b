#pragma once
// ExtAppAPI::CExtAppTypeRelations: which response answers a request, which
// error and disconnect request belong to a version, and which events a
// client registered with a RegisterRequest receives. Filled from the
// generated message table by Initialize.
#include "core/base/StringA.h"

#include <map>
#include <string>

namespace ExtAppAPI {

class CExtAppTypeRelations {
public:
    // Fills the five maps once; true.
    bool Initialize();

    // Each gives the type name, or an empty text when the key has none
    // (logged) or the tables are not filled (not logged).
    Utils::CStringA GetResponseName(const Utils::CStringA& requestName) const;
    Utils::CStringA GetErrorName(int version) const;
    Utils::CStringA GetDisconnectRequestName(int version) const;
    Utils::CStringA GetUpdatedEventName(const Utils::CStringA& registerName) const;
    Utils::CStringA GetDeviceChangedEventName(const Utils::CStringA& registerName) const;

private:
    using NameMap = std::map<std::string, std::string>;
    using VersionMap = std::map<int, std::string>;

    Utils::CStringA Find(const NameMap& map, const Utils::CStringA& key, const char* failure) const;
    Utils::CStringA Find(const VersionMap& map, int version, const char* failure) const;

    bool m_initialized = false;
    NameMap m_responses;
    VersionMap m_errors;
    VersionMap m_disconnects;
    NameMap m_callEvents;
    NameMap m_deviceEvents;
};

} // namespace ExtAppAPI

#pragma once
// What the downloads of the files named by the settings scripts read from
// and store into the configuration: the configuration manager's operations
// of the same names, so that the manager (or a forwarder to it) serves them.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "manager/config/IConfigurationManager.h"

#include <cstdint>

namespace Config {

class IScriptFileSettings {
public:
    virtual ~IScriptFileSettings() = default;

    // The parameter's value as an integer; the default when it has none.
    virtual int32_t GetIntValue(int32_t number, int32_t defaultValue) = 0;
    // Stores the list as the parameter's value: each item as its name, "="
    // and its location, the items joined by ",".
    virtual int SetResourceList(int32_t number, const Utils::CArray<CResourceInfo>& list) = 0;
    // The plain store of a value for the internal source, which wins over
    // every other source.
    virtual int SetParameter(int32_t number, const Utils::CStringW& value, bool quiet, bool applyAtOnce) = 0;
    // The application-data and customer-data folders, each ending with "/";
    // empty while they are not set.
    virtual const Utils::CStringW& GetApplicationDataPath() = 0;
    virtual const Utils::CStringW& GetCustomerDataPath() = 0;
};

// The settings of the configuration manager given.
class CConfigurationScriptFileSettings : public IScriptFileSettings {
public:
    explicit CConfigurationScriptFileSettings(IConfigurationManager& manager) : m_manager(manager) {}

    int32_t GetIntValue(int32_t number, int32_t defaultValue) override
    {
        return m_manager.GetIntValue(number, defaultValue);
    }
    int SetResourceList(int32_t number, const Utils::CArray<CResourceInfo>& list) override
    {
        return m_manager.SetResourceList(number, list);
    }
    int SetParameter(int32_t number, const Utils::CStringW& value, bool quiet, bool applyAtOnce) override
    {
        return m_manager.SetParameter(number, value, quiet, applyAtOnce);
    }
    const Utils::CStringW& GetApplicationDataPath() override { return m_manager.GetApplicationDataPath(); }
    const Utils::CStringW& GetCustomerDataPath() override { return m_manager.GetCustomerDataPath(); }

private:
    IConfigurationManager& m_manager;
};

} // namespace Config

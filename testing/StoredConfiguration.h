#pragma once
// Test helper: one start of the process's configuration manager on the
// config.xml of the data root (the test sets QELTO_AGENT_HOME), with the
// local data adaptor as its source. The end saves, shuts the manager down
// and deletes the process-wide instance, so that the next start reads back
// only what reached the file. With applicationSettings, the manager also
// loads the application's settings from "config-spec.xml" in the data root.
#include "adaptor/data/local/LocalDataAdaptor.h"
#include "manager/config/ConfigurationManager.h"

#include <memory>

namespace TestConfig {

class StoredConfiguration {
public:
    explicit StoredConfiguration(bool applicationSettings = false)
        : m_config(*Config::CConfigurationManager::GetInstance())
    {
        m_config.SetApplicationDataPath(L"");
        if (applicationSettings) {
            m_config.SetCustomerDataPath(L"/");
            m_config.SetParameterSpecFileName(L"config-spec.xml");
        }
        m_local = std::make_unique<CLocalDataAdaptor>(m_config.GetApplicationDataPath());
        m_local->ReadFile();
        m_config.AddAdaptor(m_local.get());
        m_started = m_config.Initialize(0, nullptr);
    }
    ~StoredConfiguration()
    {
        m_config.Save(true, false);
        m_config.Shutdown();
        m_config.RemoveAdaptor(m_local.get());
        m_config.Terminate();
    }
    StoredConfiguration(const StoredConfiguration&) = delete;
    StoredConfiguration& operator=(const StoredConfiguration&) = delete;

    bool Started() const { return m_started; }
    Config::CConfigurationManager& Manager() { return m_config; }

private:
    Config::CConfigurationManager& m_config;
    std::unique_ptr<CLocalDataAdaptor> m_local;
    bool m_started = false;
};

} // namespace TestConfig

#pragma once
// Test helper: a home folder of the test's own (QELTO_AGENT_HOME, with its
// "db" folder) holding the application's settings definitions, copied from
// the given folder's config-spec.xml into the customer data folder, where
// the program finds them.
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <string>

namespace AppTestKit {

class AppHome {
public:
    explicit AppHome(const std::string& specFolder)
    {
        std::filesystem::create_directories(m_home.Path() + "/db");
        const std::string customer = m_home.Path() + "/Qelto/Qelto Agent";
        std::filesystem::create_directories(customer);
        std::filesystem::copy_file(specFolder + "/config-spec.xml", customer + "/config-spec.xml");
    }
    std::string Path() const { return m_home.Path(); }

private:
    TempDir m_home;
    ScopedEnv m_env{"QELTO_AGENT_HOME", m_home.Path().c_str()};
};

} // namespace AppTestKit

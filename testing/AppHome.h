#pragma once
// Test helper: a home folder of the test's own (QELTO_AGENT_HOME, with its
// "db" folder) holding the application's settings definitions, copied from
// the given folder's config-spec.xml into the customer data folder, where
// the program finds them; and a runtime folder of the test's own
// (XDG_RUNTIME_DIR, "run" in the home, the user's alone), where the program
// opens its command sockets, so that programs of tests run at once never
// meet there.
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
        std::filesystem::create_directories(m_runtime);
        std::filesystem::permissions(m_runtime, std::filesystem::perms::owner_all);
    }
    std::string Path() const { return m_home.Path(); }

private:
    TempDir m_home;
    ScopedEnv m_env{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    std::string m_runtime = m_home.Path() + "/run";
    ScopedEnv m_runtimeEnv{"XDG_RUNTIME_DIR", m_runtime.c_str()};
};

} // namespace AppTestKit

#pragma once
// Test helper: a password in the credential store of a program's data
// folder (QELTO_AGENT_HOME), under the name the program reads it by
// ("QeltoAgentStation", "QeltoAgentAgent", "QeltoAgentKorp" ...), as its
// sign-in dialog would have saved it: the session's Secret Service when one
// answers, else the folder's file store.
#include "credentials/CredentialStore.h"
#include "testing/ScopedEnv.h"

#include <string>

namespace AppTestKit {

inline bool StorePassword(const std::string& home, const char* name, const std::string& password)
{
    ScopedEnv root("QELTO_AGENT_HOME", home.c_str());
    const auto store = Credentials::OpenUserStore();
    return store && store->Write(name, password) == Credentials::CREDENTIAL_OK;
}

inline bool StoreStationPassword(const std::string& home, const std::string& password)
{
    return StorePassword(home, "QeltoAgentStation", password);
}

} // namespace AppTestKit

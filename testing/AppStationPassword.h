#pragma once
// Test helper: the station's password in the credential store of a
// program's data folder (QELTO_AGENT_HOME), under the name the program
// reads it by, as its sign-in dialog would have saved it: the session's
// Secret Service when one answers, else the folder's file store.
#include "credentials/CredentialStore.h"
#include "testing/ScopedEnv.h"

#include <string>

namespace AppTestKit {

inline bool StoreStationPassword(const std::string& home, const std::string& password)
{
    ScopedEnv root("QELTO_AGENT_HOME", home.c_str());
    const auto store = Credentials::OpenUserStore();
    return store && store->Write("QeltoAgentStation", password) == Credentials::CREDENTIAL_OK;
}

} // namespace AppTestKit

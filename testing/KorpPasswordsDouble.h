#pragma once
// Test double: the device-services passes' credential store
// (WEQConfigurationModule::IKorpPasswords) as a map of type to password,
// with a load error to report on demand.
#include "agent/settings/korp/KorpServices.h"

#include <map>

namespace TestDoubles {

class CKorpPasswords : public WEQConfigurationModule::IKorpPasswords {
public:
    Utils::CStringW ReadPassword(int type) override { return passwords[type]; }
    void WritePassword(int type, const Utils::CStringW& password) override { passwords[type] = password; }
    bool HasLoadError() override { return loadError; }

    std::map<int, Utils::CStringW> passwords;
    bool loadError = false;
};

} // namespace TestDoubles

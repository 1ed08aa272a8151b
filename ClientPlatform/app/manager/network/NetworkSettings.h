#pragma once
// The configuration parameters that the network parts read and write, by
// their parameter numbers (Config::Param), behind a small interface of their
// own: the process reads them from the configuration manager
// (ConfigNetworkSettings.h), the tests from a store of their own.
//
// Values are held as text: numbers in decimal, booleans as 0 and 1, list
// entries joined by ",".
#include "core/base/StringW.h"

namespace Network {

class INetworkSettings {
public:
    virtual ~INetworkSettings() = default;

    // False when the parameter cannot be read, respectively written.
    virtual bool GetText(int id, Utils::CStringW& value) = 0;
    virtual bool SetText(int id, const Utils::CStringW& value) = 0;
    // Sets the parameter back to its default.
    virtual bool RestoreDefault(int id) = 0;

    // Typed forms over the text; a text that is no number, respectively no
    // boolean (0 or 1), fails the read and leaves the value as it was.
    bool GetInt(int id, int& value);
    bool GetBool(int id, bool& value);
    bool SetInt(int id, int value);
    bool SetBool(int id, bool value);
    // The value, or the caller's default when it cannot be read.
    bool GetBoolOr(int id, bool defaultValue);
};

} // namespace Network

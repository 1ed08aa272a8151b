#pragma once
// IUASettings: the configuration values the transport and the line manager
// read, by parameter number (core/params/ParameterNumbers.h), and the
// configuration's user-agent text. The SIP adaptor gives the line manager
// an implementation over the configuration manager; until one is given,
// CDefaultUASettings answers that nothing can be read, so every caller
// takes the value's default.
#include <cstdint>
#include <memory>
#include <string>

namespace ZHSIP {

class IUASettings {
public:
    virtual ~IUASettings() = default;

    // False when the value cannot be read.
    virtual bool GetInt(int32_t parameter, int32_t& value) = 0;
    virtual bool GetText(int32_t parameter, std::string& value) = 0;
    // The User-Agent header text of the registration line sets.
    virtual std::string GetUserAgent() = 0;
};

class CDefaultUASettings : public IUASettings {
public:
    bool GetInt(int32_t, int32_t&) override { return false; }
    bool GetText(int32_t, std::string&) override { return false; }
    std::string GetUserAgent() override { return std::string(); }
};

// The parameter's value, or `fallback` when it cannot be read (the
// configuration manager logs that).
int32_t ReadIntSetting(IUASettings& settings, int32_t parameter, int32_t fallback);
std::string ReadTextSetting(IUASettings& settings, int32_t parameter, const std::string& fallback);

} // namespace ZHSIP

/*
 * Turns configured parameters into the policy of the name checks. Readers copy the shared pointer
 * under the lock and query the source after releasing it, so a source replaced meanwhile lives
 * until the read ends. Only the TLS identification setting is cached; the others are read on each
 * call.
 */
#include "security/digcert/NameCheckSettings.h"

#include "core/params/ParameterNumbers.h"
#include "security/digcert/DcLog.h"

#include <atomic>
#include <mutex>

namespace {

// Differs from 0, so a value that could not be read counts as required.
constexpr int kNotRead = -1;

std::mutex g_settingsLock;
std::shared_ptr<ICertCheckSettings> g_settings;
std::atomic<int> g_tlsServerIdRequired {kNotRead};

std::shared_ptr<ICertCheckSettings> Settings()
{
    std::lock_guard<std::mutex> lock(g_settingsLock);
    return g_settings;
}

bool ReadInteger(int parameter, int& value)
{
    auto settings = Settings();
    return settings && settings->GetInteger(parameter, value);
}

} // namespace

void cmt_set_settings(std::shared_ptr<ICertCheckSettings> settings)
{
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_settings = std::move(settings);
    // Makes the next query ask the new source instead of answering from the old one.
    g_tlsServerIdRequired = kNotRead;
}

uint32_t cmt_get_validationFlags()
{
    int value = 0;
    if (!ReadInteger(Config::Param::HostnameValidation, value)) {
        dc_log(3, "cmt_get_validationFlags: Unable to get hostname validation policy");
        return 0;
    }
    // Values other than 1 and 2 add no bit. Host 1 with domain 2 gives 4 | 2 = 6.
    uint32_t flags = 0;
    if (value == 1)
        flags = CMT_VALIDATE_HOST_RECORDS;
    else if (value == 2)
        flags = CMT_VALIDATE_HOST_FAILS;
    if (!ReadInteger(Config::Param::DomainValidation, value)) {
        dc_log(3, "cmt_get_validationFlags: Unable to get domain validation policy");
        return flags;
    }
    if (value == 1)
        flags |= CMT_VALIDATE_DOMAIN_RECORDS;
    else if (value == 2)
        flags |= CMT_VALIDATE_DOMAIN_FAILS;
    return flags;
}

bool cmt_get_SIPDomain(std::string& domain)
{
    auto settings = Settings();
    if (!settings || !settings->GetText(Config::Param::SipDomain, domain)) {
        dc_log(3, "cmt_get_SIPDomain:Unable to get the SIP Domain");
        return false;
    }
    return true;
}

bool cmt_get_TlsServerIdRequired(int refresh)
{
    if (g_tlsServerIdRequired == kNotRead || refresh) {
        int value = kNotRead;
        if (!ReadInteger(Config::Param::FileServerTlsIdentificationRequired, value))
            value = kNotRead;
        // A failed read stores kNotRead again, so the next call retries without refresh.
        g_tlsServerIdRequired = value;
    }
    return g_tlsServerIdRequired != 0;
}

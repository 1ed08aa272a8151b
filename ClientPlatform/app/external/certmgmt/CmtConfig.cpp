#include "external/certmgmt/CmtConfig.h"

#include <atomic>

namespace {

CCmtDefaultConfig g_defaults;
std::atomic<ICmtConfig*> g_config {nullptr};

} // namespace

bool CCmtDefaultConfig::GetText(uint32_t id, std::string& value)
{
    switch (id) {
    case CMT_PARAM_PHONE_SERIAL_NUMBER:
    case CMT_PARAM_OWN_MAC_ADDRESS:
    case CMT_PARAM_IDENTITY_CERT_PASSWORD:
        value.clear();
        return true;
    default:
        return false;
    }
}

bool CCmtDefaultConfig::GetInt(uint32_t id, int32_t& value)
{
    if (id != CMT_PARAM_CERT_EXP_NOTIF_INTERVAL)
        return false;
    value = 60;
    return true;
}

void cmt_set_config(ICmtConfig* config)
{
    g_config.store(config);
}

ICmtConfig& cmt_config()
{
    ICmtConfig* config = g_config.load();
    return config ? *config : g_defaults;
}

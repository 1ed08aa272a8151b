#include "external/certmgmt/CmtConfig.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"

#include <atomic>

namespace {

CCmtDefaultConfig g_defaults;
std::atomic<ICmtConfig*> g_config {nullptr};

} // namespace

bool CCmtDefaultConfig::GetText(uint32_t id, std::string& value)
{
    switch (id) {
    case Config::Param::PhoneSerialNumber:
    case Config::Param::OwnMacAddress:
    case Config::Param::IdentityCertPassword:
    case Config::Param::TrustCerts:
        value.clear();
        return true;
    default:
        return false;
    }
}

bool CCmtDefaultConfig::GetInt(uint32_t id, int32_t& value)
{
    switch (id) {
    case Config::Param::CertExpNotifInterval:
        value = 60;
        return true;
    case Config::Param::TrustCertType:
    case Config::Param::MyCertIgnoreSSLErrors:
        value = 0;
        return true;
    default:
        return false;
    }
}

int32_t ICmtConfig::GetTrustCertCount()
{
    std::string names;
    if (!GetText(Config::Param::TrustCerts, names))
        return 0;
    int32_t count = 0;
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find('\n', start);
        if (end == std::string::npos)
            end = names.size();
        if (end > start)
            ++count;
        start = end + 1;
    }
    return count;
}

void ICmtConfig::SetConfigurationLost()
{
    Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_CERTMGMT,
                                            "The configuration is lost: the trusted certificates could not be restored\n");
}

std::string ICmtConfig::GetUrlInUse()
{
    return std::string();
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

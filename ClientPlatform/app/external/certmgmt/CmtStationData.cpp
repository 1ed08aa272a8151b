#include "external/certmgmt/CmtStationData.h"

#include "core/params/ParameterNumbers.h"
#include "external/certmgmt/CmtConfig.h"
#include "security/digcert/DcLog.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct StationValue {
    uint32_t id;
    bool dropColons;
    const char* failure;
    char cache[CMT_STATION_VALUE_SIZE];
};

std::mutex g_lock;
StationValue g_password {Config::Param::IdentityCertPassword, false,
                         "cmt_get_MyCertPassword:Unable to get identity cert password", {}};
StationValue g_mac {Config::Param::OwnMacAddress, true, "cmt_get_PhoneMAC:Unable to get phone MAC address", {}};
StationValue g_serial {Config::Param::PhoneSerialNumber, false, "cmt_get_PhoneSN:Unable to get phone serial number",
                       {}};
std::string g_template;
bool g_hasTemplate = false;

const char* Get(StationValue& value)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (value.cache[0])
        return value.cache;
    std::string text;
    if (!cmt_config().GetText(value.id, text)) {
        dc_log(3, "%s", value.failure);
        return nullptr;
    }
    if (value.dropColons)
        text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
    size_t length = std::min(text.size(), sizeof value.cache - 1);
    memcpy(value.cache, text.data(), length);
    value.cache[length] = '\0';
    return value.cache;
}

struct Keyword {
    const char* name;
    const char* (*value)();
    bool logged;
};

const Keyword kKeywords[] = {
    {"$MACADDR", cmt_get_PhoneMAC, true},
    {"$SERIALNO", cmt_get_PhoneSN, true},
    {"$PASSWD", cmt_get_MyCertPassword, false},
};

// The first occurrence of the keyword at or after `from` that lies wholly
// in the caller's own text, not in a value inserted before.
size_t FindOriginal(const std::string& text, const std::vector<bool>& inserted, const char* keyword, size_t from)
{
    const size_t length = strlen(keyword);
    for (size_t at = text.find(keyword, from); at != std::string::npos; at = text.find(keyword, at + 1))
        if (std::none_of(inserted.begin() + static_cast<long>(at), inserted.begin() + static_cast<long>(at + length),
                         [](bool b) { return b; }))
            return at;
    return std::string::npos;
}

} // namespace

const char* cmt_get_MyCertPassword()
{
    return Get(g_password);
}

const char* cmt_get_PhoneMAC()
{
    return Get(g_mac);
}

const char* cmt_get_PhoneSN()
{
    return Get(g_serial);
}

void cmt_clear_station_data()
{
    std::lock_guard<std::mutex> lock(g_lock);
    for (StationValue* value : {&g_password, &g_mac, &g_serial})
        memset(value->cache, 0, sizeof value->cache);
}

void cmt_set_ChallengeTemplate(const char* text)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_hasTemplate = text && *text;
    g_template = g_hasTemplate ? text : "";
}

const char* cmt_get_ChallengeTemplate()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_hasTemplate ? g_template.c_str() : nullptr;
}

const char* cmt_get_ChallengePassword()
{
    const char* challenge = cmt_get_ChallengeTemplate();
    if (!challenge || strcmp(challenge, "$SERIALNO") == 0)
        return cmt_get_PhoneSN();
    if (strcmp(challenge, "$MACADDR") == 0)
        return cmt_get_PhoneMAC();
    if (strcmp(challenge, "$PASSWD") == 0)
        return cmt_get_MyCertPassword();
    return challenge;
}

int cmt_translate_keywords(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return -1;
    const size_t length = strnlen(buffer, size);
    if (length >= size)
        return -1;
    std::string text(buffer, length);
    std::vector<bool> inserted(length, false);
    for (const Keyword& keyword : kKeywords) {
        const size_t keywordLength = strlen(keyword.name);
        size_t at = 0;
        while ((at = FindOriginal(text, inserted, keyword.name, at)) != std::string::npos) {
            const char* value = keyword.value();
            if (!value)
                return -1;
            const size_t valueLength = strlen(value);
            if (text.size() - keywordLength + valueLength >= size) {
                dc_log(3, "Xlated string too long to fit buffer");
                return -1;
            }
            text.replace(at, keywordLength, value);
            inserted.erase(inserted.begin() + static_cast<long>(at),
                           inserted.begin() + static_cast<long>(at + keywordLength));
            inserted.insert(inserted.begin() + static_cast<long>(at), valueLength, true);
            memcpy(buffer, text.c_str(), text.size() + 1);
            if (keyword.logged)
                dc_log(3, "Converted value: %s", buffer);
            at += valueLength;
        }
    }
    return 0;
}

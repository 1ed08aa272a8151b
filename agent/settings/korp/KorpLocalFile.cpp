#include "agent/settings/korp/KorpLocalFile.h"

#include "agent/settings/byid/ConfigManagerAccess.h"
#include "agent/settings/byid/SettingsLog.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpSettings.h"
#include "core/base/TextConversion.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace WEQConfigurationModule {

namespace {

constexpr const char* kFileName = "KORPLocalConfig.xml";
constexpr int32_t kDisableEmbeddedBrowser = 831;
// Like 831, never written to the file.
constexpr int32_t kNotKeptLocally = 826;
constexpr int32_t kSignInAddress = 818;
constexpr int32_t kAutoSignInAddress = 835;
constexpr int32_t kAutoSignIn = 836;

std::string g_file;

void Log(const char* function, int level, const std::string& text)
{
    WriteSettingsLog(function, level, text);
}

std::string Escaped(const Utils::CStringW& text)
{
    std::string out;
    for (char ch : std::string(Utils::WideToUtf8(text).GetString())) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
    return out;
}

// Written beside the file and renamed over it, readable by the owner only.
bool WriteOwnerOnly(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

Utils::CStringW ChildText(xmlNode* parent, const char* name, bool& found)
{
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST name) == 0) {
            found = true;
            std::unique_ptr<xmlChar, void (*)(void*)> text(xmlNodeGetContent(child), xmlFree);
            return Utils::MultiByteToWideString(text ? reinterpret_cast<const char*>(text.get()) : "");
        }
    }
    found = false;
    return Utils::CStringW();
}

} // namespace

void SetKorpLocalConfigFile(const std::string& path)
{
    g_file = path;
}

const std::string& KorpLocalConfigFile()
{
    return g_file;
}

bool SaveKorpLocalConfigFile(const LocalSettingsMap& values)
{
    std::string text = "<ConfigData>\n <version>1</version>\n";
    for (const auto& [id, value] : values) {
        if (id == kDisableEmbeddedBrowser || id == kNotKeptLocally)
            continue;
        const Utils::CStringW name = ConfigManager().GetParameterName(id);
        if (name.IsEmpty()) {
            Log("WEQConfigurationModule::SaveKorpLocalConfigFile", kLogError,
                "Error retrieving param name from Client Platform, id: " + std::to_string(id));
            Log("WEQConfigurationModule::SaveKorpLocalConfigFile", kLogError,
                "Cannot get parameter name for id " + std::to_string(id));
            continue;
        }
        text += " <parameter>\n  <name>" + Escaped(name) + "</name>\n  <value>" + Escaped(value) +
                "</value>\n </parameter>\n";
    }
    text += "</ConfigData>\n";
    if (g_file.empty() || !WriteOwnerOnly(g_file, text)) {
        Log("WEQConfigurationModule::SaveKorpLocalConfigFile", kLogError,
            std::string("Error during openning file: ") + kFileName);
        return false;
    }
    Log("WEQConfigurationModule::SaveKorpLocalConfigFile", kLogDebug, "Local settings successfully saved.");
    return true;
}

void RestoreFromKorpLocalConfigFile()
{
    const char* function = "WEQConfigurationModule::RestoreFromKorpLocalConfigFile";
    std::error_code error;
    if (g_file.empty() || !std::filesystem::exists(g_file, error)) {
        if (KorpBridge())
            KorpBridge()->RestoreCachedServerLists();
        Log(function, kLogDebug, std::string("File not found: ") + kFileName);
        return;
    }
    if (::access(g_file.c_str(), R_OK) != 0) {
        Log(function, kLogError, std::string("File cannot be opened: ") + kFileName);
        return;
    }
    xmlResetLastError();
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadFile(g_file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING), xmlFreeDoc);
    if (!doc) {
        const xmlError* failure = xmlGetLastError();
        std::string message = failure && failure->message ? failure->message : "unknown error";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        Log(function, kLogError,
            std::string(kFileName) + " cannot be parsed. Error: " + message + " [" +
                std::to_string(failure ? failure->line : 0) + ":" + std::to_string(failure ? failure->int2 : 0) + "]");
        return;
    }
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || xmlStrcmp(root->name, BAD_CAST "ConfigData") != 0) {
        Log(function, kLogDebug,
            std::string(kFileName) + " doesn't contains following tag at the beginning: ConfigData");
        return;
    }
    LocalSettingsMap values;
    for (xmlNode* node = root->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, BAD_CAST "parameter") != 0)
            continue;
        bool hasName = false;
        bool hasValue = false;
        const Utils::CStringW name = ChildText(node, "name", hasName);
        const Utils::CStringW value = ChildText(node, "value", hasValue);
        if (!hasName || !hasValue)
            continue;
        const int32_t id = ConfigManager().GetParameterIdByName(name);
        if (id < 0) {
            Log(function, kLogError,
                "Error retrieving param id from Client Platform, name:" +
                    std::string(Utils::WideToUtf8(name).GetString()));
            continue;
        }
        values[id] = value;
    }
    RestoreKORPLocalSettings(values);
}

void SetKORPAutoSignInInfo(const Utils::CStringW& address, bool enabled)
{
    Utils::CStringW stored;
    GetSetting(kAutoSignInAddress, stored);
    if (stored == address) {
        Log("WEQConfigurationModule::SetKORPAutoSignInInfo", kLogDebug,
            "KORP Url is the same. OAuth token will not be deleted.");
    } else {
        Log("WEQConfigurationModule::SetKORPAutoSignInInfo", kLogDebug,
            "KORP Url has changed. Removing saved OAuth token if exists.");
        if (KorpBridge())
            KorpBridge()->DeleteKORPOAuthToken();
    }
    SetSetting(kAutoSignInAddress, address);
    SetSetting(kAutoSignIn, enabled);
}

void UpdateConfigParameters(const Utils::CStringW& autoconfigPath)
{
    Utils::CStringW autoAddress;
    try {
        Utils::CStringW address;
        GetSetting(kSignInAddress, address);
        GetSetting(kAutoSignInAddress, autoAddress);
        if (!autoAddress.IsEmpty() && address.IsEmpty()) {
            Log("WEQConfigurationModule::UpdateConfigParameters", kLogDebug,
                "Url for KORP Auto Sign In is set, but user url is empty. Copying.");
            SetSetting(kSignInAddress, autoAddress);
        }
    } catch (const std::exception& failure) {
        Log("WEQConfigurationModule::UpdateConfigParameters", kLogError, failure.what());
    } catch (...) {
        Log("WEQConfigurationModule::UpdateConfigParameters", kLogCritical, "Unexpected exception");
    }
    if (autoconfigPath.IsEmpty())
        return;
    SetSetting(kSignInAddress, autoconfigPath);
    if (!autoAddress.IsEmpty() && autoAddress != autoconfigPath)
        SetKORPAutoSignInInfo(Utils::CStringW(), false);
}

} // namespace WEQConfigurationModule

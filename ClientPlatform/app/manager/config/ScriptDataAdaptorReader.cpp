// The settings-script adaptor's read on "tReader": the first script file
// from the file servers, the GET chain, the collection of the set values and
// the downloads of the files they name.
#include "manager/config/ScriptDataAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/AdminMenuFile.h"
#include "manager/config/LanguageFiles.h"
#include "manager/config/PluginScripts.h"
#include "manager/config/RingerDownload.h"

#include <algorithm>
#include <set>
#include <string>
#include <thread>

namespace Config {
namespace {

using Utils::Log;

// The one TrustCertType under which the script's trusted certificates apply.
constexpr int32_t kTrustCertsFromScript = 2;
constexpr int kSourcesToClear = 9;  // eDEFAULT to eBACKUP and eINTERNAL

// The names a server's script files may set.
const wchar_t* const kTrustNames[] = {L"TRUSTCERTS", L"PKCS12URL"};

// A directory of TLSDIR or HTTPDIR without its leading "/" and with a
// trailing one; empty stays empty.
Utils::CStringW NormalisedDirectory(Utils::CStringW directory)
{
    if (directory.IsEmpty())
        return directory;
    if (directory.GetAt(0) == L'/')
        directory = directory.Mid(1);
    if (directory.IsEmpty() || directory.GetAt(directory.GetLength() - 1) != L'/')
        directory += L"/";
    return directory;
}

void RemoveLast(CConfigData& data)
{
    data.parameters.RemoveAt(static_cast<int>(data.parameters.GetCount()) - 1);
}

} // namespace

int CScriptDataAdaptor::Reader(void* argument)
{
    auto* self = static_cast<CScriptDataAdaptor*>(argument);
    CConfigData data;
    Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, "CScriptDataAdaptor::Reader()\n");
    const bool read = self->ReadConfigData(data);
    if (!read) {
        Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, "Reader: Script file could not be read!\n");
        data.parameters.DeleteAll();
    }
    if (IConfigDataObserver* observer = self->m_observer.load())
        observer->OnConfigDataRead(CAdaptorInfo(self), read ? 0 : 1, &data);
    return 0;
}

void CScriptDataAdaptor::SendExecutionStatus(int32_t status)
{
    if (IUpgradeObserver* observer = m_upgradeObserver.load()) {
        CUpgradeStatusInfo info;
        info.kind = CUpgradeStatusInfo::KIND_FILE_EXECUTION;
        info.upgradeFileExecutionStatus = status;
        observer->OnUpgradeStatus(info);
    }
}

bool CScriptDataAdaptor::ReadConfigData(CConfigData& data)
{
    m_tlsDirectory.Empty();
    m_httpDirectory.Empty();
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_httpServerInUse.Empty();
        m_tlsServerInUse.Empty();
        m_auth = -1;
    }
    SendExecutionStatus(CUpgradeStatusInfo::EXECUTION_RUNNING);

    Utils::CStringW model, tlsServers, httpServers, fileName;
    int32_t authOnly = 0;
    bool haveFileName = false, haveAuthOnly = false;
    {
        std::lock_guard<std::mutex> lock(m_parserMutex);
        int type = 0, number = 0;
        if (!m_parser.GetVariable(L"MODEL", type, model, number)) {
            Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, "Unable to get MODEL\n");
            return true;
        }
        if (!m_parser.GetVariable(L"TLSSRVR", type, tlsServers, number))
            Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, "Unable to get HTTPS server address\n");
        if (!m_parser.GetVariable(L"TLSDIR", type, m_tlsDirectory, number))
            Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, "Unable to get TLSDIR\n");
        if (!m_parser.GetVariable(L"HTTPSRVR", type, httpServers, number))
            Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, "Unable to get HTTPSRVR\n");
        if (!m_parser.GetVariable(L"HTTPDIR", type, m_httpDirectory, number))
            Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, "Unable to get HTTPDIR\n");
        haveFileName = m_parser.GetVariable(L"CONFIG_FILE_NAME", type, fileName, number);
        Utils::CStringW ignored;
        haveAuthOnly = m_parser.GetVariable(L"AUTH_ONLY", type, ignored, authOnly);
    }
    Utils::CArray<Utils::CStringW> tlsList;
    SplitList(tlsServers, tlsList, false);
    m_tlsDirectory = NormalisedDirectory(m_tlsDirectory);
    SplitList(httpServers, m_httpServers, false);
    m_httpDirectory = NormalisedDirectory(m_httpDirectory);
    if (!haveFileName) {
        Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, "Unable to get file name\n");
        return false;
    }

    Utils::CStringW script;
    SServer inUse;
    Utils::CStringW tlsInUse, httpInUse;
    bool found = FetchFirstFile(tlsList, true, m_tlsDirectory, fileName, script, inUse, tlsInUse);
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_tlsServerInUse = tlsInUse;
    }
    if (!found && !StopRequested()) {
        if (!haveAuthOnly) {
            Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, "Unable to get AUTH_ONLY\n");
            return false;
        }
        if (authOnly == 0) {
            found = FetchFirstFile(m_httpServers, false, m_httpDirectory, fileName, script, inUse, httpInUse);
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_httpServerInUse = httpInUse;
        }
    }
    if (!found) {
        Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, L"Failed to retrieve Upgrade file %ls\n", fileName.GetString());
        return false;
    }

    // Parsing cannot fail (a script is always run to its end), so the
    // "parsing failed" execution status never arises here.
    ParseServerFile(Utils::WideToUtf8(script), inUse.secure);
    FollowGetChain(fileName, inUse);
    if (StopRequested())
        return false;
    SFollowUps files;
    CollectValues(data, files);
    DownloadFollowUpFiles(inUse, files);
    SendExecutionStatus(CUpgradeStatusInfo::EXECUTION_DONE);
    return true;
}

bool CScriptDataAdaptor::FetchFirstFile(const Utils::CArray<Utils::CStringW>& servers, bool secure,
                                        const Utils::CStringW& directory, const Utils::CStringW& name,
                                        Utils::CStringW& text, SServer& inUse, Utils::CStringW& serverInUse)
{
    int repeats = 0;
    for (unsigned c = 0; c < servers.GetCount() && !StopRequested();) {
        const Utils::CStringW& server = *servers.GetAt(static_cast<int>(c));
        ++c;
        Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA,
                        secure ? L"Try HTTPS server address number %d %ls\n" : L"Try HTTP server address number %d %ls\n",
                        static_cast<int>(c), name.GetString());
        if (!FetchURL(server, secure, directory, name, text, FETCH_TEXT, false, Utils::CStringW(),
                      kMaxScriptFileBytes)) {
            serverInUse = L"0.0.0.0";
            repeats = 0;
            continue;
        }
        if (m_lastStatus == 200) {
            serverInUse = server;
            inUse.server = server;
            inUse.secure = secure;
            inUse.directory = directory;
            return true;
        }
        if (m_lastStatus == 503) {
            // A busy server is asked again after a pause, a few times only.
            if (repeats < kMaxBusyRepeats && PauseForRetry()) {
                ++repeats;
                --c;
                continue;
            }
            Log()->LogWarning(Utils::LOG_CAT_SCRIPTDATA, L"Server %ls stays busy; trying the next server\n",
                              server.GetString());
        }
        repeats = 0;
    }
    return false;
}

bool CScriptDataAdaptor::PauseForRetry()
{
    const auto end = std::chrono::steady_clock::now() + m_busyPause;
    while (std::chrono::steady_clock::now() < end) {
        if (StopRequested())
            return false;
        std::this_thread::sleep_for(std::min(std::chrono::milliseconds(50), m_busyPause));
    }
    return !StopRequested();
}

void CScriptDataAdaptor::ParseServerFile(const Utils::CStringA& text, bool secure)
{
    std::lock_guard<std::mutex> lock(m_parserMutex);
    Utils::CStringW before[2];
    for (int i = 0; i < 2; ++i) {
        const int index = m_parser.FindSetVariable(kTrustNames[i]);
        if (index >= 0)
            before[i] = m_parser.GetSetList().GetAt(index)->value;
    }
    m_parser.Parse(text, true);
    if (secure)
        return;
    for (int i = 0; i < 2; ++i) {
        const int index = m_parser.FindSetVariable(kTrustNames[i]);
        if (index >= 0 && m_parser.GetSetList().GetAt(index)->value != before[i])
            Log()->LogWarning(Utils::LOG_CAT_SCRIPTDATA,
                              L"%ls was set by a file downloaded over plain HTTP, whose origin is not checked\n",
                              kTrustNames[i]);
    }
}

void CScriptDataAdaptor::FollowGetChain(const Utils::CStringW& firstName, const SServer& from)
{
    std::set<std::wstring> fetched{firstName.GetString()};
    bool more = true;
    while (more && !StopRequested()) {
        more = false;
        Utils::CArray<Utils::CStringW> names;
        {
            std::lock_guard<std::mutex> lock(m_parserMutex);
            names = m_parser.GetGetList();
        }
        for (unsigned i = 0; i < names.GetCount() && !StopRequested(); ++i) {
            const Utils::CStringW& name = *names.GetAt(static_cast<int>(i));
            if (!fetched.insert(name.GetString()).second) {
                Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"File %ls was fetched already in this read\n",
                                name.GetString());
                continue;
            }
            if (static_cast<int>(fetched.size()) > kMaxChainFiles) {
                Log()->LogWarning(Utils::LOG_CAT_SCRIPTDATA,
                                  L"The script files name more than %d files; %ls and later ones are not fetched\n",
                                  kMaxChainFiles, name.GetString());
                return;
            }
            Utils::CStringW unused;
            const bool ok = FetchURL(from.server, from.secure, from.directory, name, unused, FETCH_RAW, false,
                                     Utils::CStringW(), kMaxScriptFileBytes);
            if (ok) {
                ParseServerFile(Utils::CStringA(m_rawBody.c_str(), static_cast<int>(m_rawBody.size())), from.secure);
                m_rawBody.clear();
                more = true;  // again with the GET list of the file just parsed
                break;
            }
            Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, L"Unable to get file %ls!\n", name.GetString());
            m_rawBody.clear();
        }
    }
}

void CScriptDataAdaptor::CollectValues(CConfigData& data, SFollowUps& files)
{
    Utils::CArray<ScriptVar> values;
    {
        std::lock_guard<std::mutex> lock(m_parserMutex);
        Utils::CArray<ScriptVar>& list = m_parser.GetSetList();
        for (unsigned i = 0; i < list.GetCount(); ++i)
            list.GetAt(static_cast<int>(i))->name.Trim();
        values = list;
    }
    const bool tlsInUse = !GetTlsServerInUse().IsEmpty();
    bool resetPhoneLock = true;
    for (unsigned i = 0; i < values.GetCount(); ++i) {
        const ScriptVar& entry = *values.GetAt(static_cast<int>(i));
        CStringParameter parameter;
        parameter.name = entry.name;
        parameter.value = entry.value;
        data.parameters.Add(parameter);
        Utils::CStringW name(entry.name);
        name.MakeUpper();
        if (name == L"LANGUAGES") {
            files.languages = entry.value;
        } else if (name == L"LANGLARGEFONT") {
            files.largeFont = entry.value;
        } else if (name == L"EXTEND_RINGTONE") {
            files.ringers = entry.value;
        } else if (name == L"ECMA_SCRIPTS") {
            files.scripts = entry.value;
        } else if (name == L"AMADMIN") {
            files.adminMenu = entry.value;
        } else if (name == L"AUTH") {
            const int32_t auth = entry.value.ToInt();
            if (tlsInUse && (auth == 0 || auth == 1)) {
                std::lock_guard<std::mutex> lock(m_stateMutex);
                m_auth = auth;
            }
        } else if (name == L"ENABLE_PHONE_LOCK") {
            if (entry.value == L"1")
                resetPhoneLock = false;
        } else if (name == L"TRUSTCERTS") {
            if (m_manager.GetIntValue(Param::TrustCertType, 0) != kTrustCertsFromScript)
                RemoveLast(data);
        } else if (name == L"SIP_CONTROLLER_LIST") {
            // A list from the script replaces the controllers of every
            // source; the script's own entry stays in the data.
            Utils::CArray<CSipConfigParameter> controllers;
            m_manager.GetPermSipParameters(controllers);
            if (controllers.GetCount() > 0) {
                for (int source = 0; source < kSourcesToClear; ++source) {
                    m_manager.ClearParameterSource(Param::SipControllerList, static_cast<etDataSource>(source));
                    m_manager.ClearParameterSource(Param::PermSipControllerList, static_cast<etDataSource>(source));
                }
            }
        }
    }
    if (resetPhoneLock)
        m_manager.RestoreDefaultParameterValue(Param::PhoneLockState);
}

void CScriptDataAdaptor::DownloadFollowUpFiles(const SServer& from, const SFollowUps& files)
{
    CConfigurationScriptFileSettings settings(m_manager);
    const CFileServer server{from.server, from.secure, from.directory};
    // Only a complete answer is a file: a 503 page is not stored. Each kind
    // of file has its own largest size.
    const auto fetchUpTo = [this](int32_t maxBytes) -> CachedFileFetch {
        return [this, maxBytes](const CFileServer& at, const Utils::CStringW& file, const Utils::CStringW& cacheFile,
                                Utils::CStringW& text) {
            return FetchURL(at.server, at.secure, at.directory, file, text, FETCH_TEXT, !cacheFile.IsEmpty(),
                            cacheFile, maxBytes) &&
                   (m_lastStatus == 200 || m_lastStatus == 304);
        };
    };
    const CachedFileFetch languageFetch = fetchUpTo(kMaxLanguageFileBytes);
    Utils::CArray<CResourceInfo> languages;
    DownloadLanguageFiles(files.largeFont, server, true, settings, languageFetch, languages);
    DownloadLanguageFiles(files.languages, server, false, settings, languageFetch, languages);
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_languages = languages;
    }
    const CachedFileFetch ringerFetch = fetchUpTo(kMaxRingerFileBytes);
    DownloadRingerFiles(
        files.ringers,
        [&ringerFetch, &server](const Utils::CStringW& file, Utils::CStringW& text) {
            return ringerFetch(server, file, Utils::CStringW(), text);
        },
        m_bus);
    DownloadEcmaScripts(files.scripts, server, settings, fetchUpTo(kMaxPluginScriptBytes));
    DownloadAdminMenuFile(files.adminMenu, m_httpDirectory, settings, fetchUpTo(kMaxAdminMenuFileBytes), m_bus);
}

} // namespace Config

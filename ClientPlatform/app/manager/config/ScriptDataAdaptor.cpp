// The settings-script adaptor's life cycle, its read start, what a read
// leaves for the manager, and the settings text of the device-services
// client.
#include "manager/config/ScriptDataAdaptor.h"

#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/PluginScripts.h"

#include <algorithm>
#include <thread>

namespace Config {
namespace {

using Utils::Log;

constexpr int kReaderPriority = 210;
constexpr uint32_t kStopPollMs = 50;

} // namespace

CScriptDataAdaptor::CScriptDataAdaptor(IConfigurationManager& manager, IMessageManager& bus)
    : m_manager(manager), m_bus(bus)
{
    m_name = L"ScriptData";
    m_source = eSCRIPT;
    m_initialized = true;
}

CScriptDataAdaptor::~CScriptDataAdaptor()
{
    // The read stops at its next step; a transfer is cancelled, again on
    // each round, since a request that starts clears an earlier cancel.
    m_reader.RequestStop();
    uint32_t waited = 0;
    for (; waited < Utils::CThread::kDefaultEndWaitMs && m_reader.IsRunning(); waited += kStopPollMs) {
        {
            std::lock_guard<std::mutex> lock(m_transferMutex);
            if (m_transfer)
                m_transfer->SetCancel(true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStopPollMs));
    }
    m_reader.End(Utils::CThread::kDefaultEndWaitMs - std::min(waited, Utils::CThread::kDefaultEndWaitMs - 1));
}

int CScriptDataAdaptor::StartConfigDataRead(const CConfigData& seed)
{
    // The test and the start are one step: a second start must not end the
    // running read (CThread::Start ends a running thread).
    std::lock_guard<std::mutex> start(m_startMutex);
    if (m_reader.IsRunning()) {
        Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, "StartConfigDataRead: read operation already in progress, aborting!\n");
        return 2;
    }
    Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, "CScriptDataAdaptor::StartConfigDataRead()\n");
    if (seed.parameters.GetCount() > 0) {
        std::lock_guard<std::mutex> lock(m_parserMutex);
        CConfigData& input = m_parser.GetInputVariables();
        input.parameters.DeleteAll();
        for (unsigned i = 0; i < seed.parameters.GetCount(); ++i) {
            const CStringParameter& parameter = *seed.parameters.GetAt(static_cast<int>(i));
            Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"Par: name [%ls] value [%ls]\n", parameter.name.GetString(),
                            parameter.value.GetString());
            input.parameters.Add(parameter);
        }
    }
    if (m_reader.Start(L"tReader", &CScriptDataAdaptor::Reader, this, kReaderPriority, 0) != 0) {
        Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, "StartConfigDataRead: could not start read thread, aborting!\n");
        return 1;
    }
    return 0;
}

int32_t CScriptDataAdaptor::GetAuthValue()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_auth;
}

Utils::CStringW CScriptDataAdaptor::GetHttpServerInUse()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_httpServerInUse;
}

Utils::CStringW CScriptDataAdaptor::GetTlsServerInUse()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_tlsServerInUse;
}

int CScriptDataAdaptor::RemoveScriptFiles()
{
    Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA,
                    "CScriptDataAdaptor::RemoveScriptFiles - Deleting all files in ecmaScript folder\n");
    Config::RemoveScriptFiles(GetPluginFolder(m_manager.GetApplicationDataPath()));
    return 0;
}

bool CScriptDataAdaptor::IsApplicationUpgradeAvailable()
{
    Utils::CArray<CResourceInfo> languages;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        languages = m_languages;
        m_languages.DeleteAll();
    }
    m_manager.SetResourceList(Param::LanguagesResourceList, languages);
    return false;
}

void CScriptDataAdaptor::ParseKORPConfigData(const Utils::CStringA& text,
                                             const std::function<void(CConfigData&, bool)>& callback)
{
    CConfigData data;
    {
        std::lock_guard<std::mutex> lock(m_parserMutex);
        Utils::CArray<ScriptVar>& list = m_parser.GetSetList();
        list.DeleteAll();
        // A script always runs to its end: parsing cannot fail.
        m_parser.Parse(text, false);
        for (unsigned i = 0; i < list.GetCount(); ++i) {
            ScriptVar& entry = *list.GetAt(static_cast<int>(i));
            entry.name.Trim();
            CStringParameter parameter;
            parameter.name = entry.name;
            parameter.value = entry.value;
            data.parameters.Add(parameter);
        }
    }
    callback(data, true);
}

} // namespace Config

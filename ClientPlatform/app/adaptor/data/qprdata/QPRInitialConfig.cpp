// The initial endpoint configuration: the emergency numbers, asked of the
// SIP controllers before anything else, through a SOAP client of its own.
#include "adaptor/data/qprdata/QPRAdaptorRules.h"
#include "adaptor/data/qprdata/QPRConfigRules.h"
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "adaptor/data/qprdata/QPRSOAPMessage.h"
#include "adaptor/http/httpcurl/SOAPInterface.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/config/SipConfigParameter.h"
#include "manager/message/CoreMsgManager.h"
#include "message/SettingsMessages.h"

namespace QPR {

using Utils::CArray;
using Utils::CStringW;
using Utils::Log;
namespace Param = Config::Param;

namespace {

const wchar_t kInitialConfigFile[] = L"InitialEndpointConfig.soap";

bool Contains(const CArray<CStringW>& list, const CStringW& text)
{
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        if (*list.GetAt(static_cast<int>(i)) == text)
            return true;
    }
    return false;
}

} // namespace

void CQPRDataAdaptor::ProcessInitialEndpointConfiguration(const CQPRInitialEndpointConfigInfo& answer, bool fromCache)
{
    const CArray<CQPREmergencyNumber>& numbers = answer.emergencyNumbers.numbers;
    if (!fromCache) {
        CStringW number, more;
        m_config.GetParameterValueFromSource(Param::EmergencyNumber, Config::eSCRIPT, number);
        m_config.GetParameterValueFromSource(Param::MoreEmergencyNumbers, Config::eSCRIPT, more);
        const CEmergencyNumbers merged = MergeEmergencyNumbers(number, more, numbers);
        m_config.SetParameter(Param::EmergencyNumber, merged.number, false, true);
        m_config.SetParameter(Param::MoreEmergencyNumbers, merged.more, false, true);
    }
    Msg::CInitialEndpointConfigDownloadedEvent event;
    for (unsigned i = 0; i < numbers.GetCount(); ++i) {
        CEmergencyNumber entry;
        entry.type = numbers.GetAt(static_cast<int>(i))->type;
        entry.value = numbers.GetAt(static_cast<int>(i))->number;
        event.emerNumList.Add(entry);
    }
    event.isFromCache = fromCache;
    GetMessageManager()->SendMessage(&event, 0);
}

int CQPRDataAdaptor::GetInitialEndpointConfiguration()
{
    std::lock_guard<std::mutex> lock(m_initialLock);
    if (m_initialConfigDownloaded) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "GetInitialEndpointConfiguration(): Already downloaded");
        return QPR_OK;
    }
    CArray<Config::CSipConfigParameter> controllers;
    m_config.GetSipParameters(controllers);
    if (controllers.GetCount() == 0) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "GetInitialEndpointConfiguration(): Controller List is EMpty");
        return QPR_NOT_INITIALIZED;
    }
    CSOAPInterface soap;
    // The client is known to Terminate while it exists.
    struct Publish {
        std::mutex& lock;
        CSOAPInterface*& slot;
        Publish(std::mutex& l, CSOAPInterface*& s, CSOAPInterface* soap) : lock(l), slot(s)
        {
            std::lock_guard<std::mutex> guard(lock);
            slot = soap;
        }
        ~Publish()
        {
            std::lock_guard<std::mutex> guard(lock);
            slot = nullptr;
        }
    } publish(m_initialSoapLock, m_initialSoap, &soap);
    RetrySettings();
    if (!m_cache)
        m_cache = std::make_unique<CQPRResponseCache>(m_config.GetApplicationDataPath());

    const int32_t secureMode = m_config.GetIntValue(Param::ConfigurationServerSecureMode, 0);
    bool tried = false;
    for (unsigned i = 0; i < controllers.GetCount() && !m_exit; ++i) {
        const Config::CSipConfigParameter& controller = *controllers.GetAt(static_cast<int>(i));
        if (Contains(m_failedInitialServers, controller.GetAddress()))
            continue;
        // Each controller gets the port of its own scheme, so plain HTTP
        // never goes to the TLS port.
        const CInitialConfigTarget target = InitialConfigTarget(secureMode, controller.GetTransport());
        soap.SetUseHttps(target.secure);
        if (soap.Configure(kQPRNamespace, ServiceUrl(controller.GetAddress(), target.port), CStringW(), CStringW(),
                           CStringW(), m_localAddress) != SOAP_RESULT_OK) {
            Log()->LogError(Utils::LOG_CAT_QPRDATA, "SOAP interface for Initial Configuration failed to initialize\n");
            continue;
        }
        tried = true;
        GetInitialEndpointConfigurationRequest request;
        request.fields.Add(L"ListOfEmergencyNumbers");
        GetInitialEndpointConfigurationResponse answer;
        const int result = SendRequest(request, &answer, &soap);
        if (result == QPR_OK) {
            Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "GetInitialEndpointConfiguration is success.\n");
            CQPRSOAPMessage message(answer, L"getInitialEndpointConfigurationResponse", kQPRNamespace);
            m_cache->WriteShared(kInitialConfigFile, message.BuildEnvelope());
            ProcessInitialEndpointConfiguration(answer.configuration, false);
            m_initialConfigDownloaded = true;
            return QPR_OK;
        }
        if (result == QPR_NOT_FOUND || result == QPR_UNAUTHENTICATED) {
            Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                           "getInitialEndpointConfig is not supported so proceeding without it\n");
            ProcessInitialEndpointConfiguration(CQPRInitialEndpointConfigInfo(), false);
            m_initialConfigDownloaded = true;
            return QPR_NOT_INITIALIZED;
        }
        m_failedInitialServers.Add(controller.GetAddress());
    }
    if (tried) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "GetInitialEndpointConfiguration is failed due to no connectivity or "
                                               "interface error... loading Cache Data\n");
        CStringW text;
        if (m_cache->ReadShared(kInitialConfigFile, text)) {
            GetInitialEndpointConfigurationResponse cached;
            CQPRSOAPMessage message(cached, CStringW(), CStringW());
            message.ParseResponseText(text);
            ProcessInitialEndpointConfiguration(cached.configuration, true);
        }
    }
    return QPR_NOT_INITIALIZED;
}

} // namespace QPR

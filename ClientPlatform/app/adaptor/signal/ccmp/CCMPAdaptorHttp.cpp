// The CCMP adaptor's HTTP side: the service URL from the configuration, the
// POST with its redirects, the reading of the answer, and the operations
// that only the conference server's HTTP service answers.
#include "adaptor/signal/ccmp/CCMPAdaptor.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "adaptor/signal/ccmp/CCMPOperation.h"
#include "adaptor/signal/ccmp/CCMPRequest.h"
#include "adaptor/signal/ccmp/CCMPResponse.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/LogRedaction.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

namespace CCMP {

namespace {

const wchar_t* const kCcmpDefaultServicePath = L"zqr-provision-ccmp-servlet/ccmp";

// "https" or "http" and the host of an absolute URL; false for another form.
bool CcmpSchemeAndHost(const Utils::CStringW& url, Utils::CStringW& scheme, Utils::CStringW& host)
{
    const int separator = url.Find(L"://");
    if (separator <= 0)
        return false;
    scheme = url.Left(separator);
    scheme.MakeLower();
    if (scheme != L"http" && scheme != L"https")
        return false;
    Utils::CStringW rest = url.Mid(separator + 3);
    int end = rest.GetLength();
    for (const wchar_t stop : {L'/', L'?', L'#'}) {
        const int at = rest.Find(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    host = rest.Left(end);
    const int userInfo = host.ReverseFind(L'@');
    if (userInfo >= 0)
        host = host.Mid(userInfo + 1);
    // The port may change (http to https on the same server); the host not.
    const int colon = host.ReverseFind(L':');
    if (colon >= 0 && host.Find(L']') < colon)
        host = host.Left(colon);
    host.MakeLower();
    return !host.IsEmpty();
}

// A redirect the request (with its credentials) may follow: to an absolute
// http(s) URL on the same host, never from https to http.
bool CcmpRedirectAllowed(const Utils::CStringW& from, const Utils::CStringW& to)
{
    Utils::CStringW fromScheme, fromHost, toScheme, toHost;
    if (!CcmpSchemeAndHost(from, fromScheme, fromHost) || !CcmpSchemeAndHost(to, toScheme, toHost))
        return false;
    if (fromScheme == L"https" && toScheme != L"https")
        return false;
    return fromHost == toHost;
}

} // namespace

bool CCCMPAdaptor::Initialize()
{
    Utils::CLogger* log = Utils::Log();
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    const Utils::CStringW service = config.GetStringValue(Config::Param::ConferenceServiceAddress, L"");
    const Utils::CStringW server = config.GetStringValue(Config::Param::ConferenceServerAddress, L"");
    int32_t port = config.GetIntValue(Config::Param::ConferenceServerPort, 0);
    // Every request carries the account's password: the secure setting
    // holds for the default service path too.
    const bool secure = config.GetIntValue(Config::Param::UseSecureHTTPForConferencingService, 1) != 0;
    if (server.IsEmpty()) {
        log->LogError(Utils::LOG_CAT_CCMP, L"Initialize(): CCMP server address is empty. Unable to proceed.\n");
        return false;
    }
    if (port == 0)
        port = secure ? 443 : 80;
    Utils::CStringW url = secure ? L"https://" : L"http://";
    url += server + L":" + Utils::CStringW(port) + L"/";
    if (service.IsEmpty()) {
        log->LogError(Utils::LOG_CAT_CCMP, L"Initialize(): CCMP service URL is empty. Using the default "
                                           L"'zqr-provision-ccmp-servlet/ccmp/' service URL...\n");
        url += kCcmpDefaultServicePath;
    } else {
        url += service;
    }
    log->LogInfo(Utils::LOG_CAT_CCMP, L"Initialize(): CCMP service URL: %s.\n", url.GetString());
    CHTTPInterface* http = CHTTPInterface::Create();
    if (http == nullptr) {
        log->LogError(Utils::LOG_CAT_CCMP, L"Initialize(): Unable to create the HTTP interface. Unable to proceed.\n");
        return false;
    }
    if (port < 1 || port > 65535 || !CBaseCCMPAdaptor::Initialize(http, url, server, static_cast<uint32_t>(port))) {
        CHTTPInterface::Destroy(http);
        return false;
    }
    m_ownsHttp = true;
    return true;
}

bool CCCMPAdaptor::Exchange(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response)
{
    Utils::CLogger* log = Utils::Log();
    response.Reset();
    response.m_nMaxDownloadSize = m_maxReplySize;
    const int result = m_http->RequestURL(url, request, response, true, true);
    if (response.m_bBeyondMaxDownloadSize) {
        log->LogError(Utils::LOG_CAT_CCMP, L"SendHTTPRequest(): the reply is larger than %d bytes; refused.\n",
                      m_maxReplySize);
        return false;
    }
    // A transfer that failed (no connection, an empty reply, a server
    // certificate not trusted) brought no answer to read.
    if (result != HTTP_ERROR_NONE && result != HTTP_ERROR_EMPTY_BODY) {
        log->LogError(Utils::LOG_CAT_CCMP, L"SendHTTPRequest(): HTTP request failed (%d): %s.\n", result,
                      GetHTTPErrorText(result).GetString());
        return false;
    }
    const int32_t status = response.GetStatusCode();
    log->LogInfo(Utils::LOG_CAT_CCMP, L"HTTP response code= %d\n", status);
    return true;
}

int32_t CCCMPAdaptor::SendHTTPRequest(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response)
{
    Utils::CLogger* log = Utils::Log();
    if (m_http == nullptr)
        return Config::kResultFailed;
    request.m_sAction = L"POST";
    request.GetHeaderInfo().SetHeader(L"Host", m_server + L":" + Utils::CStringW(static_cast<int>(m_port)));
    request.GetHeaderInfo().SetHeader(L"Content-Type", L"application/ccmp+xml");
    log->LogDebug(Utils::LOG_CAT_CCMP, L"Sending {\n%s\n}\n", Utils::RedactXmlForLog(request.m_sData).GetString());
    if (!Exchange(url, request, response))
        return Config::kResultFailed;
    Utils::CStringW current = url;
    for (int redirects = 0;; ++redirects) {
        const int32_t status = response.GetStatusCode();
        if (status < 300 || status >= 400)
            return status < 400 ? Config::kResultSuccess : Config::kResultFailed;
        if (redirects == 3 || (status != 301 && status != 302))
            return Config::kResultFailed;
        Utils::CStringW location;
        if (!response.GetHeaderInfo().GetHeader(L"Location", location) || location.IsEmpty())
            return Config::kResultFailed;
        if (m_http == nullptr)
            return Config::kResultNotInitialized;
        if (!CcmpRedirectAllowed(current, location)) {
            log->LogError(Utils::LOG_CAT_CCMP,
                          L"SendHTTPRequest(): redirect to another host or from https to http refused.\n");
            return Config::kResultFailed;
        }
        if (!Exchange(location, request, response))
            return Config::kResultFailed;
        current = location;
    }
}

std::unique_ptr<CBaseCCMPResponse> CCCMPAdaptor::ParseHTTPResponse(CHTTPResponse& response)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_CCMP, L"Received {\n%s\n}\n", Utils::RedactXmlForLog(response.m_sData).GetString());
    Utils::CStringW type;
    if (!GetResponseType(response.m_sData, type))
        return nullptr;
    std::unique_ptr<CBaseCCMPResponse> answer = CreateResponse(ResponseKindFromType(type));
    const Utils::CStringW text = response.m_sData;
    response.m_sData.Empty();
    response.m_rawBody.Free();
    if (!answer) {
        log->LogError(Utils::LOG_CAT_CCMP, L"ParseHTTPResponse(): Unable to create the response class.\n");
        return nullptr;
    }
    if (!answer->Deserialize(text)) {
        log->LogError(Utils::LOG_CAT_CCMP, L"ParseHTTPResponse(): Response deserialization returned error.\n");
        return nullptr;
    }
    return answer;
}

void CCCMPAdaptor::FillSubject(CBaseCCMPRequest& request) const
{
    request.subject.username = m_userName;
    request.subject.password = m_password;
    request.subjectPresent = true;
    request.confUserID = m_userName;
}

int32_t CCCMPAdaptor::Transact(CBaseCCMPRequest& request, int32_t responseKind,
                               std::unique_ptr<CBaseCCMPResponse>& answer, const wchar_t* parseError)
{
    CHTTPRequest http;
    http.m_sData = request.Serialize();
    CHTTPResponse response;
    const int32_t result = SendHTTPRequest(m_serviceUrl, http, response);
    if (result != Config::kResultSuccess)
        return result;
    answer = ParseHTTPResponse(response);
    if (!answer || answer->GetKind() != responseKind) {
        Utils::Log()->LogError(Utils::LOG_CAT_CCMP, L"%s", parseError);
        return Config::kResultFailed;
    }
    return Config::kResultSuccess;
}

int32_t CCCMPAdaptor::RetrieveConference(const Utils::CStringW& uri, std::unique_ptr<CBaseCCMPResponse>& answer,
                                         const wchar_t* parseError)
{
    CConfRequest request;
    FillSubject(request);
    request.confUserID.Empty();
    request.confObjID = uri;
    request.operation = OPERATION_RETRIEVE;
    request.operationPresent = true;
    return Transact(request, RESPONSE_CONF, answer, parseError);
}

int32_t CCCMPAdaptor::GetBlueprints(Utils::CArray<Utils::CStringW>& blueprints)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::GetBlueprints", __FILE__, __LINE__);
    CBlueprintsRequest request;
    FillSubject(request);
    request.operation = OPERATION_RETRIEVE;
    request.operationPresent = true;
    std::unique_ptr<CBaseCCMPResponse> answer;
    const int32_t result =
        Transact(request, RESPONSE_BLUEPRINTS, answer,
                 L"GetBlueprints(): Unable to obtain blueprints list. Parse method returned error.\n");
    if (result != Config::kResultSuccess)
        return result;
    const auto& list = static_cast<const CBlueprintsResponse&>(*answer);
    for (unsigned i = 0; i < list.entries.GetSize(); ++i)
        blueprints.Add(list.entries.GetAt(static_cast<int>(i))->uri);
    return Config::kResultSuccess;
}

int32_t CCCMPAdaptor::GetBlueprint(Utils::CStringW& blueprint, const Utils::CStringW& preferred)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::GetBlueprint", __FILE__, __LINE__);
    Utils::CArray<Utils::CStringW> blueprints;
    if (GetBlueprints(blueprints) != Config::kResultSuccess)
        return Config::kResultFailed;
    if (blueprints.GetSize() == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_CCMP,
                               L"GetBlueprint(): There is no blueprint obtained from the server.\n");
        return Config::kResultFailed;
    }
    blueprint = *blueprints.GetAt(0);
    for (unsigned i = 0; i < blueprints.GetSize(); ++i) {
        const Utils::CStringW& entry = *blueprints.GetAt(static_cast<int>(i));
        Utils::CStringW lower = entry;
        lower.MakeLower();
        if ((!preferred.IsEmpty() && entry.Find(preferred) >= 0) || lower.Find(L"video") >= 0 ||
            lower.Find(L"audio") >= 0) {
            blueprint = entry;
            break;
        }
    }
    return Config::kResultSuccess;
}

int32_t CCCMPAdaptor::GetConferenceResources(Utils::CArray<CConferenceResource>& resources)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::GetConferenceResources", __FILE__, __LINE__);
    CConfsRequest request;
    FillSubject(request);
    std::unique_ptr<CBaseCCMPResponse> answer;
    const int32_t result =
        Transact(request, RESPONSE_CONFS, answer, L"Unable to conference list. Parse method returned error.\n");
    if (result != Config::kResultSuccess)
        return result;
    const auto& list = static_cast<const CConfsResponse&>(*answer);
    for (unsigned i = 0; i < list.entries.GetSize(); ++i) {
        CConferenceResource resource;
        resource.resourceID = list.entries.GetAt(static_cast<int>(i))->uri;
        if (GetConferenceResource(resource) != Config::kResultSuccess)
            return Config::kResultFailed;
        resources.Add(resource);
    }
    return Config::kResultSuccess;
}

int32_t CCCMPAdaptor::GetConferenceResource(CConferenceResource& resource)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::GetConferenceResource", __FILE__, __LINE__);
    Utils::CLogger* log = Utils::Log();
    std::unique_ptr<CBaseCCMPResponse> answer;
    int32_t result =
        RetrieveConference(resource.resourceID, answer, L"GetConferenceResource(): Parse method returned error.\n");
    if (result != Config::kResultSuccess)
        return result;
    result = ProcessConfResponse(static_cast<const CConfResponse&>(*answer), resource);
    if (result != Config::kResultSuccess)
        return result;
    if (resource.moderatorConferenceURI.IsEmpty() && resource.participantConferenceURI.IsEmpty() &&
        resource.audioID.Get().IsEmpty() && resource.videoID.Get().IsEmpty()) {
        log->LogError(Utils::LOG_CAT_CCMP, L"GetConferenceResource(): Unable to get conference resourceinfo. URI= %s\n",
                      resource.resourceID.GetString());
        return Config::kResultFailed;
    }
    log->LogDebug(Utils::LOG_CAT_CCMP,
                  L"GetConferenceResource(): Conference resource info retrieval is successful. URI= %s\n",
                  resource.resourceID.GetString());
    return Config::kResultSuccess;
}

int32_t CCCMPAdaptor::GetConferenceState(const Utils::CStringW& uri, bool& active, int32_t& userCount)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::GetConferenceState", __FILE__, __LINE__);
    std::unique_ptr<CBaseCCMPResponse> answer;
    const int32_t result = RetrieveConference(
        uri, answer, L"GetConferenceState(): Unable to process confResponse. Parse method returned error.\n");
    if (result != Config::kResultSuccess)
        return result;
    const auto& conf = static_cast<const CConfResponse&>(*answer);
    const wchar_t* missing = nullptr;
    const SipEvents::CConference_state_type& state = conf.conference.conferenceState;
    if (!conf.confInfoPresent)
        missing = L"GetConferenceState(): Unable to get conference state. Conference info element not specified. "
                  L"URI= %s\n";
    else if (!conf.conference.conferenceStatePresent)
        missing = L"GetConferenceState(): Unable to get conference state. Conference state element not specified. "
                  L"URI= %s\n";
    else if (!state.activePresent)
        missing = L"GetConferenceState(): Unable to get conference state. Conference state element does not "
                  L"include activity info. URI= %s\n";
    if (missing != nullptr) {
        Utils::Log()->LogError(Utils::LOG_CAT_CCMP, missing, uri.GetString());
        return Config::kResultFailed;
    }
    active = state.active;
    if (state.userCountPresent)
        userCount = state.userCount;
    return Config::kResultSuccess;
}

int32_t CCCMPAdaptor::CreateConferenceResource(CConferenceResource& resource, const Utils::CStringW& blueprint)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::CreateConferenceResource", __FILE__, __LINE__);
    Utils::CLogger* log = Utils::Log();
    CConfRequest request;
    FillSubject(request);
    request.operation = OPERATION_CREATE;
    request.operationPresent = true;
    if (blueprint.IsEmpty())
        log->LogDebug(Utils::LOG_CAT_CCMP,
                      L"CreateConferenceResource(): No blueprint is specified. Using default blueprint.\n");
    request.confObjID = blueprint;
    std::unique_ptr<CBaseCCMPResponse> answer;
    int32_t result =
        Transact(request, RESPONSE_CONF, answer, L"CreateConferenceResource(): Parse method returned error.\n");
    if (result != Config::kResultSuccess)
        return result;
    result = ProcessConfResponse(static_cast<const CConfResponse&>(*answer), resource);
    if (result == Config::kResultSuccess)
        log->LogDebug(Utils::LOG_CAT_CCMP, L"CreateConferenceResource(): Successfully created. URI= %s\n",
                      resource.resourceID.GetString());
    return result;
}

int32_t CCCMPAdaptor::ProcessConfResponse(const CConfResponse& response, CConferenceResource& resource)
{
    if (response.responseCode > 300) {
        Utils::Log()->LogError(Utils::LOG_CAT_CCMP, L"confRequest failed. Return code= %d.\n", response.responseCode);
        return Config::kResultFailed;
    }
    const SipEvents::CConference_type& conference = response.conference;
    if (resource.resourceID.IsEmpty())
        resource.resourceID = conference.entity;
    const auto& uris = conference.description.confUris;
    for (unsigned i = 0; i < uris.GetSize(); ++i) {
        const SipEvents::CUri_type& entry = *uris.GetAt(static_cast<int>(i));
        if (!entry.passcodeTypePresent)
            continue;
        if (entry.passcodeType == 0) {
            resource.participantConferenceURI = entry.uri;
            resource.participantPassword = entry.conferencePassword;
        } else {
            resource.moderatorConferenceURI = entry.uri;
            resource.moderatorPassword = entry.conferencePassword;
        }
    }
    const auto& media = conference.description.availableMedia;
    for (unsigned i = 0; i < media.GetSize(); ++i) {
        const SipEvents::CConference_medium_type& entry = *media.GetAt(static_cast<int>(i));
        Utils::CStringW type = entry.type;
        type.MakeLower();
        if (type == L"audio")
            resource.audioID.Set(entry.label);
        else if (type == L"video")
            resource.videoID.Set(entry.label);
    }
    return Config::kResultSuccess;
}

} // namespace CCMP

#include "endpoint/resource/ResourceManager.h"

#include "adaptor/http/httpcurl/HTTPUrlLog.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/StringA.h"
#include "core/base/TextConversion.h"
#include "endpoint/resource/EmbeddedResourceAdaptor.h"
#include "endpoint/resource/FileResourceAdaptor.h"
#include "endpoint/resource/HttpResourceAdaptor.h"
#include "endpoint/resource/Resource.h"

#include <mutex>

namespace Control {

namespace {

const wchar_t kSchemeSeparator[] = L"://";
const wchar_t kFileScheme[] = L"file://";

// The instance pointer; the lock only keeps two first calls from building
// two managers.
std::mutex g_instanceLock;
CResourceManager* g_instance = nullptr;

using Utils::Log;

// A built-in HTTP adaptor with the manager's settings.
template <class Adaptor>
std::unique_ptr<IResourceAdaptor> NewHttpAdaptor()
{
    auto adaptor = std::make_unique<Adaptor>();
    adaptor->SetRequestTimeout(CResourceManager::kHttpRequestTimeoutSeconds);
    adaptor->SetCacheLifetime(CResourceManager::kHttpCacheLifetimeMinutes);
    adaptor->SetCleanSetting(CResourceManager::kHttpCleanSetting);
    return adaptor;
}

} // namespace

CResourceManager* CResourceManager::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (!g_instance) {
        g_instance = new CResourceManager();
        // The manager serves what it has also when an adaptor failed.
        if (!g_instance->CreateAdaptors())
            Log()->LogError(Utils::LOG_CAT_CORE, "CResourceManager::GetInstance: not every resource adaptor started");
    }
    return g_instance;
}

void CResourceManager::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    delete g_instance;
    g_instance = nullptr;
}

CResourceManager::~CResourceManager()
{
    TerminateAdaptors();
}

bool CResourceManager::CreateAdaptors()
{
    m_adaptors.push_back(std::make_unique<CPlatformEmbeddedResourceAdaptor>());
    m_adaptors.push_back(std::make_unique<CFileResourceAdaptor>());
    m_adaptors.push_back(NewHttpAdaptor<CHttpResourceAdaptor>());
    m_adaptors.push_back(NewHttpAdaptor<CHttpsResourceAdaptor>());
    bool all = true;
    for (const std::unique_ptr<IResourceAdaptor>& adaptor : m_adaptors) {
        if (!adaptor->Initialize()) {
            Log()->LogError(Utils::LOG_CAT_CORE, L"CResourceManager: the %s adaptor did not initialise",
                            adaptor->GetScheme().GetString());
            all = false;
        }
    }
    return all;
}

bool CResourceManager::TerminateAdaptors()
{
    bool all = true;
    for (std::unique_ptr<IResourceAdaptor>& adaptor : m_adaptors) {
        all = adaptor->Terminate() && all;
        adaptor.reset();
    }
    m_adaptors.clear();
    return all;
}

bool CResourceManager::AddAdaptor(std::unique_ptr<IResourceAdaptor> adaptor)
{
    if (!adaptor) {
        Log()->LogError(Utils::LOG_CAT_CORE, "CResourceManager::AddAdaptor: no adaptor");
        return false;
    }
    if (!adaptor->Initialize()) {
        Log()->LogError(Utils::LOG_CAT_CORE, L"CResourceManager::AddAdaptor: the %s adaptor did not initialise",
                        adaptor->GetScheme().GetString());
        return false;
    }
    m_adaptors.push_back(std::move(adaptor));
    return true;
}

CResource* CResourceManager::GetResource(Utils::CStringW url, bool refresh)
{
    if (url.IsEmpty())
        return nullptr;
    if (!url.Contains(kSchemeSeparator))
        url = Utils::CStringW(kFileScheme) + url;
    for (const std::unique_ptr<IResourceAdaptor>& adaptor : m_adaptors) {
        if (url.StartsWith(adaptor->GetScheme()))
            return adaptor->GetResource(url, refresh);
    }
    Log()->LogInfo(Utils::LOG_CAT_CORE, L"CResourceManager::GetResource: no adaptor serves %s",
                   MaskUrlForLog(url).GetString());
    return nullptr;
}

bool CResourceManager::GetResourceText(const Utils::CStringW& url, Utils::CStringW& text)
{
    const CResource* resource = GetInstance()->GetResource(url, false);
    if (!resource)
        return false;
    Utils::CStringA bytes;
    bytes.AssignBuffer(resource->data, resource->length);
    text = Utils::MultiByteToWideString(bytes.GetString());
    return true;
}

void CResourceManager::ClearCaches()
{
    for (const std::unique_ptr<IResourceAdaptor>& adaptor : m_adaptors)
        adaptor->ClearCache();
}

IResourceAdaptor* CResourceManager::GetAdaptor(const Utils::CStringW& scheme)
{
    for (const std::unique_ptr<IResourceAdaptor>& adaptor : m_adaptors) {
        if (adaptor->GetScheme() == scheme)
            return adaptor.get();
    }
    return nullptr;
}

} // namespace Control

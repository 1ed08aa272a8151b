#include "endpoint/resource/EmbeddedResourceAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "endpoint/resource/EmbeddedResources.h"

namespace Control {

bool CPlatformEmbeddedResourceAdaptor::Initialize()
{
    Terminate();
    for (const CEmbeddedText& text : GetEmbeddedResources())
        m_records.push_back(
            std::make_unique<CResource>(text.path, static_cast<int32_t>(text.bytes.size()), text.bytes.data()));
    // The list is complete before any record points into it.
    m_securityTexts = LoadSecurityResources();
    for (const CSecurityText& text : m_securityTexts)
        m_records.push_back(
            std::make_unique<CResource>(text.path, static_cast<int32_t>(text.bytes.size()), text.bytes.data()));
    return true;
}

bool CPlatformEmbeddedResourceAdaptor::Terminate()
{
    m_records.clear();
    m_securityTexts.clear();
    return true;
}

CResource* CPlatformEmbeddedResourceAdaptor::GetResource(Utils::CStringW url, bool /*refresh*/)
{
    if (!url.StartsWith(m_sScheme))
        return nullptr;
    const Utils::CStringW path = url.Mid(m_sScheme.GetLength());
    for (const std::unique_ptr<CResource>& record : m_records) {
        if (record->path == path)
            return record.get();
    }
    Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_CORE, L"CPlatformEmbeddedResourceAdaptor: no text %s",
                                           url.GetString());
    return nullptr;
}

} // namespace Control

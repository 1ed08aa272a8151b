#pragma once
// Control::CPlatformEmbeddedResourceAdaptor ("pres://"): the texts the
// program registered (EmbeddedResources.h) followed by the security texts
// (SecurityResources.h), taken when the adaptor initialises. A URL's path
// after "pres://" must equal a registered path exactly (case-sensitive).
//
// The list changes only in Initialize and Terminate, so lookups take no
// lock. Registered texts are never copied; the security texts belong to the
// adaptor until Terminate.
#include "endpoint/resource/IResourceAdaptor.h"
#include "endpoint/resource/Resource.h"
#include "endpoint/resource/SecurityResources.h"

#include <memory>
#include <vector>

namespace Control {

class CPlatformEmbeddedResourceAdaptor : public IResourceAdaptor {
public:
    CPlatformEmbeddedResourceAdaptor() : IResourceAdaptor(L"pres://") {}
    ~CPlatformEmbeddedResourceAdaptor() override { Terminate(); }

    bool Initialize() override;
    bool Terminate() override;
    CResource* GetResource(Utils::CStringW url, bool refresh) override;

private:
    std::vector<CSecurityText> m_securityTexts;
    std::vector<std::unique_ptr<CResource>> m_records;
};

} // namespace Control

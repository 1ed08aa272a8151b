#pragma once
// Control::IResourceManager: one way to obtain a named block of bytes by URL,
// whatever its source. The URL's scheme picks the adaptor; a URL without
// "://" is a local file.
#include "core/base/StringW.h"

namespace Control {

class CResource;
class IResourceAdaptor;

class IResourceManager {
public:
    virtual ~IResourceManager() = default;

    // The resource, owned by its adaptor, or null: for an empty URL, a scheme
    // that no adaptor serves (schemes are compared case-sensitively) and
    // whatever the adaptor refuses.
    virtual CResource* GetResource(Utils::CStringW url, bool refresh) = 0;
    // The resource's bytes as text (UTF-8 up to the first NUL byte) from the
    // process-wide manager, never refreshed; false and text unchanged when
    // there is no resource.
    virtual bool GetResourceText(const Utils::CStringW& url, Utils::CStringW& text) = 0;
    // Empties every adaptor's file cache.
    virtual void ClearCaches() = 0;
    // The first adaptor of exactly that scheme ("://" included), or null.
    virtual IResourceAdaptor* GetAdaptor(const Utils::CStringW& scheme) = 0;
};

} // namespace Control

#pragma once
// Control::IResourceAdaptor: the source of the resources of one URL scheme.
// The scheme text includes "://" ("pres://", "file://", "http://",
// "https://"); the manager hands an adaptor every URL that begins with it.
#include "core/base/StringW.h"

namespace Control {

class CResource;

class IResourceAdaptor {
public:
    explicit IResourceAdaptor(const Utils::CStringW& scheme) : m_sScheme(scheme) {}
    IResourceAdaptor(const IResourceAdaptor&) = delete;
    IResourceAdaptor& operator=(const IResourceAdaptor&) = delete;
    virtual ~IResourceAdaptor() = default;

    virtual bool Initialize() = 0;
    // Drops everything the adaptor holds; its resources are gone afterwards.
    virtual bool Terminate() = 0;
    virtual Utils::CStringW GetScheme() const { return m_sScheme; }
    // The resource of the URL, owned by the adaptor, or null. refresh asks
    // for the source to be read again instead of a cached copy.
    virtual CResource* GetResource(Utils::CStringW url, bool refresh) = 0;
    // Empties a cache of whole files; nothing by default.
    virtual void ClearCache() {}

protected:
    const Utils::CStringW m_sScheme;
};

} // namespace Control

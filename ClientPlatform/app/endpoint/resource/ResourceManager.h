#pragma once
// Control::CResourceManager: the process-wide resource manager. It owns its
// adaptors, in order of addition: the embedded texts ("pres://"), local
// files ("file://"), HTTP ("http://") and HTTPS ("https://"), then any the
// endpoint adds. A URL goes to the first adaptor whose scheme begins it.
//
// GetInstance builds the manager on first use, before other threads use it
// (the endpoint's initialisation); ReleaseInstance, in the endpoint's
// shutdown, terminates and deletes every adaptor and the manager.
#include "endpoint/resource/IResourceManager.h"

#include <memory>
#include <vector>

namespace Control {

class CResourceManager : public IResourceManager {
public:
    // The settings of the built-in HTTP and HTTPS adaptors.
    static constexpr int32_t kHttpRequestTimeoutSeconds = 30;
    static constexpr int32_t kHttpCacheLifetimeMinutes = 1440;
    static constexpr int32_t kHttpCleanSetting = 720;

    static CResourceManager* GetInstance();
    static void ReleaseInstance();

    ~CResourceManager() override;

    CResource* GetResource(Utils::CStringW url, bool refresh) override;
    bool GetResourceText(const Utils::CStringW& url, Utils::CStringW& text) override;
    void ClearCaches() override;
    IResourceAdaptor* GetAdaptor(const Utils::CStringW& scheme) override;

    // Initialises the adaptor and appends it after the others, the manager
    // owning it; false (logged, the adaptor deleted) when it is null or its
    // initialisation fails. An adaptor for a scheme served already never
    // receives a URL: the earlier one is asked first.
    bool AddAdaptor(std::unique_ptr<IResourceAdaptor> adaptor);

private:
    CResourceManager() = default;

    // Builds the four built-in adaptors and initialises each of them, also
    // after one has failed; true when all succeeded.
    bool CreateAdaptors();
    // Terminates and deletes every adaptor in order; false when any
    // termination failed.
    bool TerminateAdaptors();

    std::vector<std::unique_ptr<IResourceAdaptor>> m_adaptors;
};

} // namespace Control

#pragma once
// Control::CFileResourceAdaptor ("file://"): local files, each read once and
// then served from memory while its last-write time (to the second) stays
// the same. The path is the URL's text after "file://", used as it stands:
// no unescaping, no host part removed; a relative path (resolved against
// the working folder) or one with ".." is read all the same and logged.
//
// One lock guards the cache for the whole of GetResource, the file read
// included. A record stays valid until its path is asked for after the file
// changed, or ClearCache or Terminate runs.
#include "core/base/ZHSyncLock.h"
#include "endpoint/resource/IResourceAdaptor.h"
#include "endpoint/resource/Resource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Control {

class CFileResourceAdaptor : public IResourceAdaptor {
public:
    // The largest file served; a resource's length is a signed 32-bit count.
    static constexpr int32_t kMaxFileBytes = INT32_MAX;

    CFileResourceAdaptor() : IResourceAdaptor(L"file://") {}
    ~CFileResourceAdaptor() override { Terminate(); }

    bool Initialize() override { return true; }
    bool Terminate() override;
    CResource* GetResource(Utils::CStringW url, bool refresh) override;
    void ClearCache() override;

    // The index of the cached record of exactly that path, or -1.
    int FindCachedFile(const Utils::CStringW& path);

private:
    com::qelto::sip::ZHSyncLock m_lock;
    std::vector<std::unique_ptr<CFileResource>> m_cache;
};

} // namespace Control

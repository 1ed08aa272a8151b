#pragma once
// QPR::CQPRResponseCache: the service's answers kept as SOAP envelope texts
// in files, so the adaptor can work from them when the service is not asked
// or cannot be reached. Files live in the user's folder under the cache
// path (one for "InitialEndpointConfig.soap" in the cache path itself);
// folders are made readable by the user alone (0700) and so are the files
// (0600), since they hold settings and contacts.
#include "core/base/StringW.h"

namespace QPR {

class CQPRResponseCache {
public:
    explicit CQPRResponseCache(const Utils::CStringW& cachePath) : m_cachePath(cachePath) {}

    const Utils::CStringW& GetCachePath() const { return m_cachePath; }

    // The user's folder; false (logged) for a user name that cannot be one
    // path component.
    bool UserFolder(const Utils::CStringW& userName, Utils::CStringW& folder) const;
    // Creates the user's folder when missing; false when it cannot.
    bool EnsureUserFolder(const Utils::CStringW& userName) const;

    // Writes the text to the file of the user's folder through a temporary
    // file renamed over it, so a reader never sees half a file; false
    // (logged) on failure.
    bool Write(const Utils::CStringW& userName, const Utils::CStringW& file, const Utils::CStringW& text) const;
    // Reads the whole file; false without a log when it does not exist,
    // false with "Unable to retrieve" when it cannot be read.
    bool Read(const Utils::CStringW& userName, const Utils::CStringW& file, Utils::CStringW& text) const;
    bool Exists(const Utils::CStringW& userName, const Utils::CStringW& file) const;
    // Renames a file that cannot be used to its name with ".damaged" added,
    // replacing an older one, so its content is kept for a look; false
    // (logged) when it cannot.
    bool SetAside(const Utils::CStringW& userName, const Utils::CStringW& file, Utils::CStringW& keptAs) const;
    // Deletes the file when it exists; false when it exists and cannot be
    // deleted.
    bool Remove(const Utils::CStringW& userName, const Utils::CStringW& file) const;
    // The same for a file in the cache path itself.
    bool WriteShared(const Utils::CStringW& file, const Utils::CStringW& text) const;
    bool ReadShared(const Utils::CStringW& file, Utils::CStringW& text) const;
    // Deletes the user's folder with all it holds; false for an unusable
    // user name.
    bool RemoveUser(const Utils::CStringW& userName) const;

private:
    // userName null: the cache path itself.
    bool FilePath(const Utils::CStringW* userName, const Utils::CStringW& file, Utils::CStringW& path) const;
    bool WriteFile(const Utils::CStringW& path, const Utils::CStringW& text) const;
    bool ReadFile(const Utils::CStringW& path, Utils::CStringW& text) const;

    Utils::CStringW m_cachePath;
};

} // namespace QPR

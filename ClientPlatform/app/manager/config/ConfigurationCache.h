#pragma once
// The configuration cache: for every data source (data adaptor) that has
// delivered configuration data, a copy of its last data set, kept in memory
// and in the file "configcache.xml" of the application data folder, so that
// the station starts with the last known configuration before any server
// answers.
//
// The file holds one "source" element per source with its name, the data's
// version and each parameter's name and value (alias and category are not
// stored). Names, versions and values are written XML-escaped and unescaped
// on reading. A save writes a temporary file beside the cache file and
// renames it over the old one, so an interrupted save leaves the previous
// file whole. A damaged file loads the sources that precede the damage.
//
// Every operation holds the cache's lock, so the manager's threads may use
// one cache concurrently.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/ConfigRecords.h"

#include <atomic>
#include <functional>

namespace Config {

class IBaseConfigurationCache {
public:
    virtual ~IBaseConfigurationCache() = default;

    // The cache file becomes the directory text (with its trailing
    // separator) followed by "configcache.xml".
    virtual void SetCachePath(const Utils::CStringW& directory) = 0;
    // Copies the source's cached data. 14 for an empty name, 8 when no source
    // has the name, else 0.
    virtual int GetSourceData(const Utils::CStringW& source, CConfigData& data) = 0;
    // Stores a copy of the data for the source (added at the end when new);
    // sets dirty unless the cached copy was equal already. 14 for an empty
    // name, else 0.
    virtual int SetSourceData(const Utils::CStringW& source, const CConfigData& data) = 0;
    // Reads the cache file, replacing the cached sources; dirty is unchanged.
    // 0 also when there is no file, 1 when it exists but cannot be opened.
    virtual int LoadCache() = 0;
    // Writes the cache file and clears dirty: 0. 1 when it cannot be written;
    // dirty stays set and the previous file is kept.
    virtual int SaveCache() = 0;
    // Deletes every cached source and sets dirty.
    virtual void ClearCache() = 0;
    virtual bool IsDirty() = 0;
    // In every source, removes the first parameter equal to the given one;
    // sets dirty when any was removed.
    virtual void RemoveParameter(const CStringParameter& parameter) = 0;
    // In every source, removes the first parameter with the name (case
    // sensitive); sets dirty when any was removed.
    virtual void RemoveParameterByName(const Utils::CStringW& name) = 0;
    // In every source, removes the first parameter whose value is the text;
    // sets dirty when any was removed.
    virtual void RemoveParameterByText(const Utils::CStringW& text) = 0;
};

class CConfigurationCache : public IBaseConfigurationCache {
public:
    struct CachedSource {
        Utils::CStringW name;
        CConfigData data;
    };

    CConfigurationCache() = default;
    CConfigurationCache(const CConfigurationCache&) = delete;
    CConfigurationCache& operator=(const CConfigurationCache&) = delete;

    void SetCachePath(const Utils::CStringW& directory) override;
    int GetSourceData(const Utils::CStringW& source, CConfigData& data) override;
    int SetSourceData(const Utils::CStringW& source, const CConfigData& data) override;
    int LoadCache() override;
    int SaveCache() override;
    void ClearCache() override;
    bool IsDirty() override;
    void RemoveParameter(const CStringParameter& parameter) override;
    void RemoveParameterByName(const Utils::CStringW& name) override;
    void RemoveParameterByText(const Utils::CStringW& text) override;

private:
    // In every source, removes the first parameter that matches.
    void RemoveFirstWhere(const std::function<bool(const CStringParameter&)>& matches);
    // The index of the source with the name (case sensitive), -1 when none.
    int FindSource(const Utils::CStringW& name) const;
    // The file text of the cached sources, and the rebuilding of the cached
    // sources from such a text.
    Utils::CStringW BuildCacheText();
    void ParseCacheText(const Utils::CStringW& text);

    Utils::CArray<CachedSource> m_sources{10, 10};
    com::qelto::sip::ZHSyncLock m_lock;
    Utils::CStringW m_path;
    std::atomic<bool> m_dirty{false};
};

} // namespace Config

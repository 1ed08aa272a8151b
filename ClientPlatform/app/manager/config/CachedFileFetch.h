#pragma once
// Downloads of the further files a settings script names (language files,
// plug-in scripts, the administrator menu file) through the settings-script
// adaptor's fetch, from a file server, a secure flag and a directory.
#include "core/base/StringW.h"

#include <functional>

namespace Config {

// Where files are downloaded from: a file server (host, host:port or a
// longer address text), HTTPS or HTTP, and the directory on it.
struct CFileServer {
    Utils::CStringW server;
    bool secure = false;
    Utils::CStringW directory;
};

// Downloads one file, named as the script names it, from the file server
// into `text`; false when the download fails. With a cache file the download
// goes through the HTTP object cache: a complete answer is written whole to
// that file, and a later answer "not modified" is served from it. An empty
// cache file downloads without the cache. The settings-script adaptor
// supplies it.
using CachedFileFetch = std::function<bool(const CFileServer& from, const Utils::CStringW& file,
                                           const Utils::CStringW& cacheFile, Utils::CStringW& text)>;

// Fetches the file with `localPath` as its cache file. True when the fetch
// succeeded and the file is at the local path; a fetch that succeeded
// without leaving the file there is logged and counts as failed.
bool FetchIntoFile(const CachedFileFetch& fetch, const CFileServer& from, const Utils::CStringW& file,
                   const Utils::CStringW& localPath, Utils::CStringW& text);

// Creates the folder with its missing parents; false (logged) when it cannot.
bool EnsureScriptFileFolder(const Utils::CStringW& folder);

} // namespace Config

#pragma once
// Plug-in scripts: script files that the settings scripts name (the list
// value of ECMA_SCRIPTS), kept in the plug-in folder
// ("plugins/com.qelto.endpoint" in the application-data folder) under their
// own file names.
//
// An entry is either a path on the file server in use or a full address
// beginning "http://" or "https://" (secure), whose host then takes the
// place of the server. The file name is the part after the last "/"; a path
// between the first and the last "/" (of the address without its host) is
// appended to the given directory:
//
//   "x.js", "/x.js"              -> <directory>x.js
//   "/lib/x.js"                  -> <directory>lib/x.js
//   "https://host/lib/x.js"      -> https://host, <directory>lib/x.js
#include "core/base/StringW.h"
#include "manager/config/CachedFileFetch.h"
#include "manager/config/ScriptFileSettings.h"

namespace Config {

// The plug-in folder below the application-data folder (which ends with
// "/"); empty when that is empty.
Utils::CStringW GetPluginFolder(const Utils::CStringW& applicationDataPath);

// Where an entry of the list is downloaded from, given the file server in
// use, and the name of the file there.
void LocatePluginScript(const Utils::CStringW& entry, const CFileServer& inUse, CFileServer& from,
                        Utils::CStringW& file);

// Deletes every file of the plug-in folder that no entry of the list names
// (by the entry's last component, case-sensitively); folders are kept.
// Nothing is deleted when the folder cannot be listed.
void PruneEcmaScripts(const Utils::CStringW& list, const Utils::CStringW& pluginFolder);

// Deletes every file of the plug-in folder; folders are kept.
void RemoveScriptFiles(const Utils::CStringW& pluginFolder);

// A non-empty list text first prunes the plug-in folder to the files it
// names; then the first MaxNumberOfEcmaScripts (625) entries of the list
// (separated by "," or ";", once per name) are downloaded into the folder,
// each through the HTTP object cache with its local path as cache file.
// Entries whose last component is not a usable local name
// (ServerFileName.h) are refused; a failed download goes on with the next
// entry.
void DownloadEcmaScripts(const Utils::CStringW& list, const CFileServer& inUse, IScriptFileSettings& settings,
                         const CachedFileFetch& fetch);

} // namespace Config

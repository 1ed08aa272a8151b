#pragma once
// Language files: XML files of UI texts that the settings scripts name (the
// list values of LANGUAGES and LANGLARGEFONT). Each is downloaded into the
// language folder ("lang" in the customer-data folder) and listed under the
// display name it gives:
//
//   <anyRoot>
//     <anyElement name="languageName"><value>Deutsch</value></anyElement>
//     ...
//   </anyRoot>
//
// The first child of the root with a non-empty "name" attribute decides:
// when that is "languageName" its "value" child is the display name,
// otherwise the file has none.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "manager/config/CachedFileFetch.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/config/ScriptFileSettings.h"

namespace Config {

// The entry for the language compiled into the program.
extern const wchar_t* const kBuiltInLanguagePath; // "res://mls/Mlf_English.xml"
extern const wchar_t* const kBuiltInLanguageName; // "English"

// The display name a language file gives; empty when it gives none.
Utils::CStringW ReadLanguageDisplayName(const Utils::CStringW& text);

// Downloads the language files of the list (separated by "," or ";", once
// per name) and fills `resources` with those that are listed, each as its
// display name and its path relative to the customer-data folder
// ("lang/<name>").
//
// The ordinary list starts with the built-in language and then takes up to
// MaxNumberOfAdditionalLanguages (152) further languages; the large-font
// list takes up to two. Entries are taken in order until the list is full;
// later entries are not downloaded. A file is fetched through the HTTP
// object cache with its local path as cache file, so an unchanged file is
// not transferred again. A file without a display name, or named "English"
// (or "Englarge" in the ordinary list) is stored but not listed. Entries
// whose last component is not a usable local name (ServerFileName.h) are
// refused.
//
// The list is then stored as LanguagesResourceList (149), respectively
// LargeFontFile (151).
void DownloadLanguageFiles(const Utils::CStringW& list, const CFileServer& from, bool largeFont,
                           IScriptFileSettings& settings, const CachedFileFetch& fetch,
                           Utils::CArray<CResourceInfo>& resources);

} // namespace Config

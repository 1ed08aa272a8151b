#pragma once
// Downloads the ringer definition files that a settings script names (the
// list value of EXTEND_RINGTONE), keeps each in the ringer folder and
// announces each valid one on the bus.
#include "core/base/StringW.h"

#include <functional>

class IMessageManager;

namespace Config {

// Downloads one file, named as the script names it, from the file server in
// use into `text`; false when the download fails. The settings-script
// adaptor supplies it (server, secure flag and directory bound in).
using ServerFileFetch = std::function<bool(const Utils::CStringW& file, Utils::CStringW& text)>;

// The ringer folder: "ringer" in the data folder.
Utils::CStringW GetRingerFolder();

// For each entry of the list (separated by "," or ";"), once per name: takes
// the entry's last component as the local name (refusing names that are not
// safe, see ServerFileName.h), downloads the entry, stores the text as UTF-8
// in the ringer folder under that name, replacing an older file in one step,
// and parses it (ParseRingerFile). A failed download or write goes on with
// the next entry.
void DownloadRingerFiles(const Utils::CStringW& list, const ServerFileFetch& fetch, IMessageManager& bus);

} // namespace Config

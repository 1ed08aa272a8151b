#pragma once
// The administrator menu file "QeltoMenuAdmin.txt": up to 20 entries of an
// administrator menu, each with a type, a label, data and an icon, announced
// with a Msg::CTXTQeltoAdminFileParsedEvent.
//
//   # optional comment line
//   AMTYPE05 = 2             entry type of entry 5: exactly one character
//   AMLBL05=Phone book       label, taken as written after the "="
//   AMDATA05= http://x/pb    data, blanks and controls trimmed
//   AMICON05=pb.png          icon, trimmed
//
// Lines end with a line feed; a carriage return and the rest of its line are
// ignored. Lines beginning with "#" or a tab are comments. A key is a name
// and a two-character entry number (one leading "0" dropped), optionally
// followed by blanks; entry numbers outside 0 to 19, other names, and lines
// without a key before a "=" are ignored. A type that is not exactly one
// character after trimming counts as "0".
#include "core/base/StringW.h"
#include "core/data/DeviceRecords.h"
#include "manager/config/CachedFileFetch.h"
#include "manager/config/ScriptFileSettings.h"

class IMessageManager;

namespace Config {

// The number of entries of the menu.
constexpr int kAdminMenuEntries = 20;
// The name of the file on the server.
extern const wchar_t* const kAdminMenuFileName; // "QeltoMenuAdmin.txt"

// Sets each of the menu's four lists to 20 entries "0", then reads the text
// into them.
void ReadAdminMenuFile(const Utils::CStringW& text, CQeltoAdminMenuFile& menu);

// Reads the text and announces the menu to every interested listener.
void ParseAdminMenuFile(const Utils::CStringW& text, IMessageManager& bus);

// For the AMADMIN address of a settings script: nothing when it is empty.
// Otherwise the address is taken in lower case; one beginning "http://" or
// "https://" names the server (the rest of the address) from which the menu
// file is downloaded, without cache, from `directory`. A failed download
// empties QeltoMenuAdministrationUri (526). The menu read from the file (all
// "0" when nothing was downloaded) is announced.
void DownloadAdminMenuFile(const Utils::CStringW& address, const Utils::CStringW& directory,
                           IScriptFileSettings& settings, const CachedFileFetch& fetch, IMessageManager& bus);

} // namespace Config

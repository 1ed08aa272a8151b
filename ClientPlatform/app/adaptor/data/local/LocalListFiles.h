#pragma once
// The documents of userprofile.xml, addresses.xml and dirserver.xml, laid
// out by the XML writer: one element per line with CR LF, text escaped.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/ContactRecords.h"
#include "core/data/DirectoryRecords.h"
#include "core/data/UserProfileRecords.h"

namespace LocalData {

// contacts.xml: of each contact its id, names, group, buddy mark, URI,
// numbers (data, type, speed dial, function key, favorite), ring tone,
// image, notes and primary number, every text escaped.
Utils::CStringW BuildContactList(const Utils::CArray<CContact>& contacts);
Utils::CStringW BuildUserModeList(const Utils::CArray<CUserMode>& modes);
Utils::CStringW BuildUserAddressList(const Utils::CArray<CUserAddress>& addresses);

// The i-th child of the root is read into the i-th entry of the list held
// (its fields overwritten); further children are appended; entries beyond
// the children stay. False (logged), list unchanged, without a root.
bool ParseContactList(const Utils::CStringW& text, Utils::CArray<CContact>& contacts);
bool ParseUserModeList(const Utils::CStringW& text, Utils::CArray<CUserMode>& modes);
bool ParseUserAddressList(const Utils::CStringW& text, Utils::CArray<CUserAddress>& addresses);

// The settings with every non-empty password sealed for this installation.
Utils::CStringW BuildDirServerSettings(const CSearchDirectorySettings& settings);
// Appends the document's servers to the settings held and takes its current
// index; passwords are opened again. False (logged) without a root.
bool ParseDirServerSettings(const Utils::CStringW& text, CSearchDirectorySettings& settings);

} // namespace LocalData

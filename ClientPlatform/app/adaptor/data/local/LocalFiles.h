#pragma once
// Reading and writing the local data adaptor's files. Every write replaces
// the file in one step (core/base/FileReplace.h): a failure leaves the old
// content in place. Texts are UTF-8 on disk.
//
// config.xml is written by format, one element per line with CR LF, names
// and values verbatim; it is read back by scanning for its elements, so a
// file cut short still gives every complete parameter before the cut.
#include "core/base/StringW.h"
#include "core/data/ConfigRecords.h"

namespace LocalData {

// The ConfigData document of the data.
Utils::CStringW BuildConfigText(const CConfigData& data);

// Scans the text for the element's value from the position (see
// ReadConfigText). False, position unchanged, when the element or its end
// tag is missing; a self-closing element gives an empty value.
bool FindElementText(const Utils::CStringW& text, const wchar_t* tag, int& position, Utils::CStringW& value);

// Fills the data from a ConfigData text. False (no parameters kept) when
// the text holds no non-empty version.
bool ReadConfigText(const Utils::CStringW& text, CConfigData& data);

// The whole file as text, decoded from UTF-8. False when it cannot be read.
bool ReadTextFile(const Utils::CStringW& path, Utils::CStringW& text);
// Whether a file is at the path (readable or not).
bool FileExists(const Utils::CStringW& path);

// Replaces the file with the text as UTF-8; false (logged under the
// category) when it cannot be written.
bool WriteTextFile(const Utils::CStringW& path, const Utils::CStringW& text, int logCategory);

// The configuration file: unchanged text is not written again (true).
bool WriteConfigData(const CConfigData& data, const Utils::CStringW& path, int logCategory);
bool ReadConfigFile(CConfigData& data, const Utils::CStringW& path);

// Renames a damaged file to "<path>.damaged-<UTC time>" so that it is kept
// for inspection; logs where it went (warning) or why it could not be moved.
// An empty file is removed instead.
void SetAsideDamagedFile(const Utils::CStringW& path, int logCategory);

} // namespace LocalData

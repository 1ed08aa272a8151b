#pragma once
// The local name of a file that a settings script names on a file server.
//
// Only the entry's last component is used, whichever separator ("/" or "\")
// comes before it, so that a file is always stored inside its own folder.
#include "core/base/StringW.h"

namespace Config {

// The longest local name, in UTF-8 bytes.
constexpr int kMaxLocalFileNameBytes = 255;

// The entry's last component in `name`. False, with a warning logged, when
// that is empty, "." or "..", holds a control character or is longer than
// kMaxLocalFileNameBytes: such a file is not stored.
bool LocalNameOfServerFile(const Utils::CStringW& entry, Utils::CStringW& name);

} // namespace Config

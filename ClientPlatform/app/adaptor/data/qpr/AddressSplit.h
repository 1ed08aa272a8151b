#pragma once
// The split of a contact address or phone number that carries an extension
// as a "qoext=" part ("user@host;qoext=1234").
#include "core/base/StringW.h"

namespace QPR {

// Without "qoext" in the address: the extension becomes empty, the address
// stays. Otherwise the address is cut at every ";" (empty parts left out):
// a part holding "@" becomes the address, a part holding "qoext=" gives the
// extension (the text after its first "qoext="); the last such part wins.
// Without a part holding "@", the address keeps its whole text.
void SplitAddressAndExtension(Utils::CStringW& address, Utils::CStringW& extension);

} // namespace QPR

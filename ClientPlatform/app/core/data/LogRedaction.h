#pragma once
// Log form of an XML document: the text of every element whose name marks a
// secret is replaced by "****", so that documents can be logged.
#include "core/base/StringW.h"

namespace Utils {

// True for element names that carry secrets: any name that, lower-cased,
// contains "password", "ha1", "privatekey", "masterkey" or "mastersalt".
bool IsSecretElementName(const wchar_t* name);

// The document with the data of every secret element masked (its text or
// CDATA section becomes "****"; an empty element stays empty). Everything
// else is copied unchanged.
CStringW RedactXmlForLog(const CStringW& document);

} // namespace Utils

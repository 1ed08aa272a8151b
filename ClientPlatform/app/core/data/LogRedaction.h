#pragma once
// Log form of an XML document: the content of every element that holds a
// secret is replaced by "****", so that documents can be logged.
#include "core/base/StringW.h"

namespace Utils {

// True for element names that carry secrets: any name that, lower-cased,
// contains "password", "ha1", "privatekey", "masterkey", "mastersalt",
// "pincode", "moderatorcode", "participantcode" or "conferencepasscode"
// (a CCMP request's existing-conference pass code).
bool IsSecretElementName(const wchar_t* name);

// The document with the content of every secret element masked: an element
// named as a secret, the "input" element of an item (a screen list item)
// whose "isPassword" flag is anything but "false", and the "value" element
// of a pair whose "name" element names a secret (a feature attribute such as
// "qelto-zq-agent-password"). Its whole content, text,
// CDATA sections and child elements alike, becomes "****"; an empty element
// stays empty, and one that is never closed is masked to the end of the
// document. Everything else is copied unchanged.
CStringW RedactXmlForLog(const CStringW& document);

} // namespace Utils

#pragma once
// The directory attributes the adaptor asks for, per server type, and how
// each fills a contact.
#include "core/base/StringW.h"
#include "core/data/ContactRecords.h"

#include <string>
#include <utility>
#include <vector>

namespace DIRDATA {

// Server types of the directory settings.
enum eServerType : int { SERVER_ACTIVE_DIRECTORY = 0, SERVER_DOMINO = 1, SERVER_NOVELL = 2 };

// The attribute names of the server type (lower case, as requested).
// A type outside 0..2 uses the ActiveDirectory names.
std::vector<std::string> AttributeNames(int serverType);

// Fills the contact field of the attribute (name compared in lower case;
// "uid" always names the user id, "handle" adds a handle number); false
// when the name maps to nothing.
bool MapAttribute(CContact& contact, int serverType, const Utils::CStringW& name, const Utils::CStringW& value);

// The attribute that holds the messaging handle for a number type.
Utils::CStringW GetHandleAttributeName(int32_t numberType);

// An entry as a contact (data source "ldap"); false when none of its
// attributes maps.
bool EntryToContact(const std::vector<std::pair<std::string, std::vector<std::string>>>& attributes, int serverType,
                    int32_t imHandle, CContact& contact);

} // namespace DIRDATA

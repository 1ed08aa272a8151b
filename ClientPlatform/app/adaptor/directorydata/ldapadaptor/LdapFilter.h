#pragma once
// The search filters the LDAP adaptor sends: the plain search splits the
// free name text into first and last name, the advanced search ands every
// given field. Every value is escaped (RFC 4515: "*", "(", ")", "\" and NUL
// as \2a \28 \29 \5c \00), so that a user's text matches as text and never
// changes the filter's structure; only the filter's own trailing "*" is a
// wildcard.
#include "core/base/StringW.h"
#include "manager/contact/IContactDataAdaptor.h"

namespace DIRDATA {

Utils::CStringW EscapeFilterValue(const Utils::CStringW& value);
Utils::CStringW FormatSearchCriteria(const CDirectorySearchCriteria& criteria);
Utils::CStringW AdvancedSearchCriteria(const CDirectorySearchCriteria& criteria);

} // namespace DIRDATA

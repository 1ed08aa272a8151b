#pragma once
// How the rows of the service's directory searches become contacts, and the
// name patterns a user search sends.
#include "adaptor/data/qpr/QPRRecords.h"
#include "core/data/ContactRecords.h"

namespace QPR {

// A row of searchContact or searchUser as a contact: false when it gives no
// address (a bare-extension row without its extension, or no usable
// handle).
bool ParseSearchResult(const CQPRSearchResult& row, CContact& contact);
bool ParseSearchUserResult(const CQPRSearchUserResult& row, CContact& contact);

// The pattern a user search sends for a name: ".<name>" when the first
// name is a lone "*", "+" or "?", else "^<name>.*".
Utils::CStringW SearchUserPattern(const Utils::CStringW& firstName, const Utils::CStringW& name);

} // namespace QPR

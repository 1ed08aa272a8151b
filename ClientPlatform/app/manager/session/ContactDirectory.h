#pragma once
// What a session needs of the contact directory: the contact kept under an
// address (its handle). The contact manager provides it
// (ContactManagerDirectory.h); until one is set, no contact is found.
#include "core/base/StringW.h"

#include <cstdint>

namespace Control {

struct SContactName {
    int32_t contactId = -1;
    Utils::CStringW firstName;
    Utils::CStringW lastName;
};

class IContactDirectory {
public:
    virtual ~IContactDirectory() = default;
    // True and the contact when one is kept under the handle.
    virtual bool FindContactByHandle(const Utils::CStringW& handle, SContactName& contact) = 0;
    // True and the contact's personal ring pattern (a number text, "1" the
    // first pattern) when the contact has one; a directory that keeps none
    // answers false.
    virtual bool GetRingPattern(int32_t /*contactId*/, Utils::CStringW& /*pattern*/) { return false; }
};

// The directory sessions ask, process-wide; nullptr for none. The
// endpoint's start-up sets the contact manager's (ContactManagerDirectory.h)
// as it starts that manager and clears it at teardown; tests set their own.
void SetContactDirectory(IContactDirectory* directory);
IContactDirectory* GetContactDirectory();

} // namespace Control

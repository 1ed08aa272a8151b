#pragma once
// Control::CContactManagerDirectory: the contact directory that sessions
// ask (ContactDirectory.h), over the contact manager's cache. The endpoint
// sets it up with the process's contact manager when that manager starts.
//
// A contact's personal ring pattern is the value of the contact's property
// "PersonalRingTonePattern" (a number text, "1" the first pattern, as the
// configuration parameter of that name); a contact without one has none.
#include "manager/session/ContactDirectory.h"

namespace Contacts {
class CContactManager;
}

namespace Control {

class CContactManagerDirectory : public IContactDirectory {
public:
    // The manager is not owned and outlives the directory.
    explicit CContactManagerDirectory(Contacts::CContactManager& contacts) : m_contacts(contacts) {}

    bool FindContactByHandle(const Utils::CStringW& handle, SContactName& contact) override;
    bool GetRingPattern(int32_t contactId, Utils::CStringW& pattern) override;

private:
    Contacts::CContactManager& m_contacts;
};

} // namespace Control

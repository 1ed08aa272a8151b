#pragma once
// InstantMsg::IIMContacts: the contact lookups the IM manager makes, and
// CIMContactManagerContacts, those of the process's contact manager.
#include "core/base/Array.h"
#include "core/data/ContactRecords.h"

namespace InstantMsg {

class IIMContacts {
public:
    virtual ~IIMContacts() = default;
    // 0 when found; the contact is named by its URI, its IM address, its id.
    virtual int GetContactFromHandle(CContact& contact) = 0;
    virtual int FindContact_IM(CContact& contact) = 0;
    virtual int GetContact(CContact& contact) = 0;
    virtual int GetContacts(Utils::CArray<CContact>& contacts) = 0;
};

class CIMContactManagerContacts : public IIMContacts {
public:
    int GetContactFromHandle(CContact& contact) override;
    int FindContact_IM(CContact& contact) override;
    int GetContact(CContact& contact) override;
    int GetContacts(Utils::CArray<CContact>& contacts) override;
};

} // namespace InstantMsg

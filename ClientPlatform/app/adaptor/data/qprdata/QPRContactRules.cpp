#include "adaptor/data/qprdata/QPRContactRules.h"

#include "adaptor/data/qprdata/QPRAdaptorRules.h"
#include "adaptor/data/qprdata/QPRFailure.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"

#include <algorithm>

namespace QPR {

using Utils::CStringW;
using Utils::CURI;

namespace {

const wchar_t kTopGroup[] = L"top";
const wchar_t kRingToneName[] = L"RingToneFilePath";
const wchar_t kExtensionKey[] = L"qoext=";

enum eNumberType : int32_t { eWork = 0, eHome = 1, eMobile = 2, eHandle = 3, eNone = -1 };

const wchar_t* const kServiceTypes[] = {L"work", L"home", L"mobile", L"handle"};

int FindNumber(const CContact& contact, const CStringW& data)
{
    for (unsigned i = 0; i < contact.numberList.GetCount(); ++i) {
        if (contact.numberList.GetAt(static_cast<int>(i))->data == data)
            return static_cast<int>(i);
    }
    return -1;
}

void AddNumber(CContact& contact, const CStringW& data, int32_t type)
{
    CContactNumber number;
    number.data = data;
    number.type = type;
    contact.numberList.Add(number);
}

// The service's phone type, lower-cased, as a number type; a "handle" with
// a category is the work number the category holds.
int32_t NumberType(const CQPRContactPhone& phone, CStringW& data)
{
    CStringW type = phone.type;
    type.MakeLower();
    for (int32_t i = eWork; i <= eHandle; ++i) {
        if (type != kServiceTypes[i])
            continue;
        if (i == eHandle && !phone.category.IsEmpty()) {
            data = phone.category;
            return eWork;
        }
        return i;
    }
    return eNone;
}

} // namespace

int CQPRContactIds::Find(const CStringW& address) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].address == address)
            return static_cast<int>(i);
    }
    return -1;
}

int32_t CQPRContactIds::IdOf(const CStringW& address) const
{
    const int index = Find(address);
    return index < 0 ? -1 : At(index).id;
}

int32_t CQPRContactIds::Assign(const CStringW& address, const CStringW& group)
{
    const int index = Find(address);
    if (index >= 0) {
        At(index).group = group;
        return At(index).id;
    }
    m_entries.push_back(QPRContactMap{m_nextId, address, group});
    return m_nextId++;
}

void CQPRContactIds::Remove(const CStringW& address)
{
    const int index = Find(address);
    if (index >= 0)
        m_entries.erase(m_entries.begin() + index);
}

void CQPRContactIds::Clear()
{
    m_entries.clear();
    m_nextId = 1;
}

bool IsUnsentContactChange(int result)
{
    return result == QPR_SIGNALING_DOWN || result == QPR_USER_OPERATION_FAILED || result == QPR_GENERIC_ERROR;
}

void SplitName(const CStringW& text, CStringW& first, CStringW& last)
{
    const int comma = text.Find(L',');
    if (comma >= 0) {
        last = text.Left(comma);
        first = text.Mid(comma + 1);
        last.Trim();
        first.Trim();
        return;
    }
    const int blank = text.ReverseFind(L' ');
    if (blank >= 0) {
        first = text.Left(blank);
        last = text.Mid(blank + 1);
        first.Trim();
        last.Trim();
        return;
    }
    first = text;
}

CStringW GenerateContactId(int64_t seconds)
{
    return CStringW(L"ep__") + CStringW(static_cast<int>(static_cast<int32_t>(seconds)));
}

CStringW ServiceGroup(const CStringW& group)
{
    return group.IsEmpty() ? CStringW(kTopGroup) : group;
}

void ConvertContactNumbers(const CContact& contact, CQPRContact& record)
{
    for (unsigned i = 0; i < contact.numberList.GetCount(); ++i) {
        const CContactNumber& number = *contact.numberList.GetAt(static_cast<int>(i));
        if (number.type < eWork || number.type > eHandle)
            continue;
        CQPRContactPhone phone;
        phone.phoneNumber = number.data;
        phone.type = kServiceTypes[number.type];
        phone.speedDialEnabled.Set(number.speedDial);
        phone.label1 = number.fnKey;
        phone.label2 = number.favorite;
        if (number.data == contact.primary)
            phone.category = number.data;
        record.phones.Add(phone);
    }
}

void FillServiceContact(const CContact& contact, const CStringW& address, CQPRContact& record)
{
    record.address = address;
    record.name = contact.lastName + L", " + contact.firstName;
    record.group = ServiceGroup(contact.group);
    record.email = contact.email;
    record.notes = contact.notes;
    record.isBuddy.Set(contact.isBuddy);
    EndpointData ringTone;
    ringTone.name = kRingToneName;
    ringTone.value = contact.ringToneFilePath;
    record.endpointData.Add(ringTone);
    ConvertContactNumbers(contact, record);
}

bool ParseContact(const CQPRContact& record, CContact& contact, CQPRContactIds& ids)
{
    if (record.address.IsEmpty())
        return false;
    contact.URI = record.address;
    contact.isBuddy = record.isBuddy.present && record.isBuddy.value;
    contact.notes = record.notes;
    contact.primary.Empty();
    contact.id = ids.Assign(record.address, record.group);
    if (record.group != kTopGroup)
        contact.group = record.group;
    if (!record.email.IsEmpty())
        contact.email = record.email;
    for (unsigned i = 0; i < record.endpointData.GetCount(); ++i) {
        const EndpointData& data = *record.endpointData.GetAt(static_cast<int>(i));
        if (data.name == kRingToneName)
            contact.ringToneFilePath = data.value;
    }

    for (unsigned i = 0; i < record.phones.GetCount(); ++i) {
        const CQPRContactPhone& phone = *record.phones.GetAt(static_cast<int>(i));
        CContactNumber number;
        number.data = phone.phoneNumber;
        number.type = NumberType(phone, number.data);
        number.speedDial = phone.speedDialEnabled.present && phone.speedDialEnabled.value;
        number.fnKey = phone.label1;
        number.favorite = phone.label2;
        if (number.data.IsEmpty())
            Utils::Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                                  "ParseContactPhone: Number information is empty. Skipping the number...\n");
        else if (FindNumber(contact, number.data) < 0)
            contact.numberList.Add(number);
        if (!phone.category.IsEmpty())
            contact.primary = phone.category;
    }

    for (unsigned i = 0; i < record.handles.handles.GetCount(); ++i) {
        const CQPRHandle& handle = *record.handles.handles.GetAt(static_cast<int>(i));
        if (handle.handleType == L"sip" && handle.handleSubtype == L"username")
            contact.userId = handle.handle;
        else if (handle.handleType == L"xmpp" && handle.handleSubtype == L"jabber")
            contact.xmppId = handle.handle;
    }

    // The primary number goes first. It is looked up by its text: phones
    // skipped or merged before it move its place in the list.
    const int primary = contact.primary.IsEmpty() ? -1 : FindNumber(contact, contact.primary);
    if (primary > 0) {
        const CContactNumber moved = *contact.numberList.GetAt(primary);
        contact.numberList.RemoveAt(primary);
        contact.numberList.InsertAtFront(moved);
    }

    const bool generated = IsEndpointHandle(record.address);
    const CStringW user = CURI(record.address).GetUser();
    CStringW extension = record.address.SubstringAfter(kExtensionKey);
    if (extension.IsEmpty() && !generated)
        extension = user;
    if (!extension.IsEmpty() && FindNumber(contact, extension) < 0)
        AddNumber(contact, extension, eWork);

    if (contact.primary.IsEmpty()) {
        if (!record.extension.IsEmpty())
            contact.primary = record.extension;
        else if (!generated)
            contact.primary = user;
        else if (contact.numberList.GetCount() > 0)
            contact.primary = contact.numberList.GetAt(0)->data;
    }

    if (!record.alias.IsEmpty())
        SplitName(record.alias, contact.firstName, contact.lastName);
    else if (!record.name.IsEmpty())
        SplitName(record.name, contact.firstName, contact.lastName);
    else
        contact.firstName = user;
    return !contact.lastName.IsEmpty() || !contact.firstName.IsEmpty();
}

void ApplyAnswerHandles(const CQPRListOfHandles& texts, const CQPRHandlesList& records, bool withXmpp,
                        CContact& contact)
{
    // Only the texts the answer holds are used: a count beyond them would
    // add empty handles to the contact.
    const unsigned count =
        texts.count > 0 ? std::min(static_cast<unsigned>(texts.count), texts.handles.GetCount()) : 0u;
    if (count > 0) {
        CStringW user = CURI(contact.URI).GetUser();
        if (contact.primary == user) {
            for (unsigned i = 0; i < count; ++i) {
                const CStringW& handle = *texts.handles.GetAt(static_cast<int>(i));
                if (handle.GetLength() < contact.URI.GetLength()) {
                    contact.URI = handle;
                    user = CURI(handle).GetUser();
                    contact.primary = user;
                }
            }
        }
        for (unsigned i = 0; i < count; ++i) {
            const CStringW& handle = *texts.handles.GetAt(static_cast<int>(i));
            if (handle.IsEmpty() || handle == contact.URI)
                continue;
            const CStringW handleUser = CURI(handle).GetUser();
            bool matched = false;
            for (unsigned k = 0; k < contact.numberList.GetCount();) {
                CContactNumber& number = *contact.numberList.GetAt(static_cast<int>(k));
                if (number.type != eHandle) {
                    ++k;
                    continue;
                }
                const CStringW numberUser = number.data.Find(L'@') >= 0 ? CURI(number.data).GetUser() : number.data;
                if (numberUser == handleUser) {
                    number.data = handle;
                    matched = true;
                    ++k;
                } else if (numberUser == user) {
                    contact.numberList.RemoveAt(static_cast<int>(k));
                } else {
                    ++k;
                }
            }
            if (!matched)
                AddNumber(contact, handle, eHandle);
        }
    }
    const unsigned recordCount =
        records.count > 0 ? std::min(static_cast<unsigned>(records.count), records.handles.GetCount()) : 0u;
    for (unsigned i = 0; i < recordCount; ++i) {
        const CQPRHandle& handle = *records.handles.GetAt(static_cast<int>(i));
        if (handle.handleType == L"sip" && handle.handleSubtype == L"username")
            contact.userId = handle.handle;
        else if (withXmpp && handle.handleType == L"xmpp" && handle.handleSubtype == L"jabber")
            contact.xmppId = handle.handle;
    }
}

} // namespace QPR

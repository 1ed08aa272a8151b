#include "manager/h323/gatekeeper/GKAddressList.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <cstdio>
#include <string>

namespace H323 {

// The assignment copies the entries with the list's own fields.
// NOLINTNEXTLINE(bugprone-copy-constructor-init)
CGKAddressList::CGKAddressList(const CGKAddressList& other) : Utils::CArray<CGKAddress>()
{
    *this = other;
}

CGKAddressList& CGKAddressList::operator=(const CGKAddressList& other)
{
    if (this == &other)
        return *this;
    currentIndex = -1;
    admissionWindowStart = -1;
    DeleteAll();
    for (unsigned i = 0; i < other.GetCount(); ++i)
        Add(*other.GetAt(int(i)));
    extensionNotSupported = other.extensionNotSupported;
    naptInEffect = other.naptInEffect;
    identifier = other.identifier;
    currentIndex = other.currentIndex;
    return *this;
}

void CGKAddressList::AddAddress(CGKAddress address, bool setCurrent, const LocalAddressSource& local)
{
    if (address.addressText.IsEmpty())
        address.addressText = Utils::NarrowToWide(DottedText(address.ipAddress).c_str());
    int index = -1;
    for (unsigned i = 0; i < GetCount(); ++i)
        if (GetAt(int(i))->IsSameServerAddress(address)) {
            index = int(i);
            break;
        }
    if (index >= 0) {
        GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: AddAddress: Address found in the list.");
        CGKAddress& stored = *GetAt(index);
        if (!address.addressText.IsEmpty())
            stored.addressText = address.addressText;
        if (address.ipAddress != 0)
            stored.ipAddress = address.ipAddress;
        if (address.virtualAddress != 0)
            stored.virtualAddress = address.virtualAddress;
    } else {
        GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: Address not found in the list.");
        if ((address.localAddress == 0 || address.virtualAddress == 0) && local) {
            const uint32_t own = local();
            if (address.localAddress == 0)
                address.localAddress = own;
            if (address.virtualAddress == 0)
                address.virtualAddress = own;
        }
        index = int(GetCount());
        Add(address);
    }
    if (setCurrent)
        currentIndex = index;
}

void CGKAddressList::RemoveAddress(const CGKAddress& address)
{
    GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: CGKAddressList::RemoveAddress(CGKID= %s, address= %s).",
                      identifier.Printable().c_str(), Utf8(address.addressText).c_str());
    for (unsigned i = 0; i < GetCount();) {
        if (!GetAt(int(i))->IsSameServerAddress(address)) {
            ++i;
            continue;
        }
        GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: Removing address %s.",
                          Utf8(GetAt(int(i))->addressText).c_str());
        RemoveAt(int(i));
        if (currentIndex >= int(GetCount())) {
            currentIndex = 0;
            GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: Changing current GK list list pointer to %d.",
                              currentIndex);
        }
        Dump();
        i = 0;
    }
}

void CGKAddressList::ClearMarks()
{
    for (unsigned i = 0; i < GetCount(); ++i)
        GetAt(int(i))->marked = false;
}

int CGKAddressList::CountValidAddresses()
{
    int count = 0;
    for (int i = 0; i < kAdmissionEntries; ++i)
        if (GetAtGrow(i).ipAddress != 0)
            ++count;
    return count;
}

void CGKAddressList::AdvanceAdmissionWindow()
{
    const int count = CountValidAddresses();
    if (count == 0)
        admissionWindowStart = 0;
    else if (count > 3)
        admissionWindowStart = (admissionWindowStart + 3) % count;
}

void CGKAddressList::GetAdmissionAddresses(uint32_t out[3])
{
    out[0] = out[1] = out[2] = 0;
    const int count = CountValidAddresses();
    if (count <= 0)
        return;
    if (admissionWindowStart < 0 || admissionWindowStart >= count)
        admissionWindowStart = 0;
    out[0] = GetAtGrow(admissionWindowStart).ipAddress;
    if (count >= 2)
        out[1] = GetAtGrow((admissionWindowStart + 1) % count).ipAddress;
    if (count > 2)
        out[2] = GetAtGrow((admissionWindowStart + 2) % count).ipAddress;
}

void CGKAddressList::Dump() const
{
    if (GetCount() == 0)
        return;
    std::string text = "Gatekeeper ID: " + identifier.Printable() + "\n\t";
    text += std::string("Sent GRJ(reason code= extension not supported): ") + (extensionNotSupported ? "yes" : "no") +
            "\n\t";
    text += std::string("NAPT in effect: ") + (naptInEffect ? "true" : "false") + "\n\t";
    text += "Address List:\n\t{\n\t\t";
    for (unsigned i = 0; i < GetCount(); ++i) {
        const CGKAddress& a = *GetAt(int(i));
        char line[512];
        std::snprintf(line, sizeof line,
                      "[%d]: address= %s (0x%x), port= %d, local address= %s, virtual address= %s.\n\t\t", int(i),
                      Utf8(a.addressText).c_str(), a.ipAddress, int(a.port), DottedText(a.localAddress).c_str(),
                      DottedText(a.virtualAddress).c_str());
        text += line;
    }
    text += "Current Address Pointer Index:" + std::to_string(currentIndex) + "\n\t}";
    GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "%s", text.c_str());
}

} // namespace H323

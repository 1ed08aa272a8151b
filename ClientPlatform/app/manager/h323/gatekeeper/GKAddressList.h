#pragma once
// The transport addresses of one gatekeeper (one identifier), its current
// address and the window of up to three addresses an admission request goes
// to. Indexed access past the end appends empty addresses, as every
// Utils::CArray does.
#include "core/base/Array.h"
#include "manager/h323/gatekeeper/GKAddress.h"

#include <cstdint>
#include <functional>

namespace H323 {

class CGKAddressList : public Utils::CArray<CGKAddress> {
public:
    // The station's current local IPv4 address (network order).
    using LocalAddressSource = std::function<uint32_t()>;

    // Entries the admission window looks at.
    static constexpr int kAdmissionEntries = 75;

    CGKAddressList() = default;
    CGKAddressList(const CGKAddressList& other);
    // Copies the addresses, both flags, the identifier and the current index;
    // the admission window start is not copied (-1).
    CGKAddressList& operator=(const CGKAddressList& other);

    // Updates the first entry for the same server (text, IP and virtual
    // address when given; its local address, port and mark stay) or appends
    // the address, filling a local or virtual address of 0 from `local`.
    void AddAddress(CGKAddress address, bool setCurrent, const LocalAddressSource& local);
    // Deletes every entry for the same server.
    void RemoveAddress(const CGKAddress& address);
    void ClearMarks();
    // Entries with an IP address among the first 75 (a shorter list grows
    // to 75 entries).
    int CountValidAddresses();
    void AdvanceAdmissionWindow();
    void SyncAdmissionWindow() { admissionWindowStart = currentIndex; }
    // The IP addresses at the window's start and the next two (0 = none).
    void GetAdmissionAddresses(uint32_t out[3]);
    void Dump() const;

    bool extensionNotSupported = false;
    bool naptInEffect = false;
    CGKID identifier;
    int currentIndex = -1;
    int admissionWindowStart = -1;
};

} // namespace H323

#pragma once
// The USB vendor ids the headset layer knows.
namespace Headset {

constexpr int kPlantronicsVendorId = 0x047F;
constexpr int kJabraVendorId = 0x0B0E;
// The vendor id under which our own headsets report.
constexpr int kOwnVendorId = 0x2F1B;

// Whether the headset layer handles devices of the vendor.
constexpr bool IsHeadsetVendor(int vendorId)
{
    return vendorId == kPlantronicsVendorId || vendorId == kJabraVendorId || vendorId == kOwnVendorId;
}

} // namespace Headset

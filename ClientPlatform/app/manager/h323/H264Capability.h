#pragma once
// The H.264 generic capability (ITU-T H.241 parameters) both ways; the
// library's own header.
#include "asn1per/Value.h"
#include "media/VideoFormat.h"

#include <cstdint>
#include <initializer_list>

// H.264's capability identifier.
inline const std::initializer_list<uint32_t> kH264CapabilityIdentifier = {0, 0, 8, 241, 0, 0, 1};

// The genericVideoCapability alternative filled from the format.
void BuildH264Capability(const Utils::CH264Format& format, asn1per::Value& generic);

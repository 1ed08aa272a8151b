#pragma once
// H.245 VideoCapability to the engine's video formats and back.
#include "asn1per/Value.h"
#include "media/VideoFormat.h"

class CH323MediaHelper {
public:
    // A new format of the capability's codec (H.261, H.263, or H.264 as a
    // generic capability under 0.0.8.241.0.0.1), owned by the caller; null
    // for any other capability.
    static Utils::CVideoFormat* parseH261Format(const asn1per::Value& capability);
    // The format filled from an H263VideoCapability; true.
    static bool parseH263Format(Utils::CH263Format& format, const asn1per::Value& capability);
    // The format filled from an H.264 generic VideoCapability's parameters;
    // true.
    static bool parseH264Format(Utils::CH264Format& format, const asn1per::Value& capability);
};

// Fills the VideoCapability from a format of codec 31 (H.261), 34, 107 or
// 108 (H.263 family) or 109 (H.264) of the matching class; false, and
// nothing written, for any other.
bool BuildVideoCapability(const Utils::CVideoFormat& format, asn1per::Value& capability);

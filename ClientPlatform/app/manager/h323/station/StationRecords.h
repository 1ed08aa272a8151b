#pragma once
// The records of the call server's phone-configuration answers, as the RAS
// layer decodes them and hands them to the station model.
#include "core/base/StringA.h"

#include <cstdint>

namespace H323Control {

// One button of the station.
struct SButtonInfo {
    static constexpr uint8_t kAuxInfoPresent = 0x80;
    static constexpr uint8_t kLabelPresent = 0x40;
    static constexpr uint8_t kLabel2Present = 0x20;

    uint8_t flags = 0;
    uint16_t moduleCode = 0; // 1 to 5
    uint16_t number = 0;
    uint16_t buttonType = 0;
    Utils::CStringA auxInfo;
    Utils::CStringA label;
    Utils::CStringA label2; // multibyte text
};

// One feature access code.
struct SFeatureInfo {
    Utils::CStringA accessCode;
    uint16_t featureId = 0;
};

// The station's set type and modules.
struct SStationTypeInfo {
    static constexpr uint8_t kLanguagePresent = 0x04;

    uint8_t flags = 0;
    uint16_t setType = 0;
    uint8_t moduleA = 0;
    uint8_t moduleB = 0;
    uint8_t moduleC = 0;
    uint16_t displayLanguage = 0;
};

} // namespace H323Control

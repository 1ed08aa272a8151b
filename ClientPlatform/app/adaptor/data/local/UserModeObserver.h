#pragma once
// Control::IWJPUserModeObserver: user-mode and user-address changes that
// another party reports; the local data adaptor stores them and announces
// them on the bus.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/UserProfileRecords.h"

#include <cstdint>

namespace Control {

// The settings of an activated mode, named by its mode type.
struct CUserModeSettings {
    Utils::CStringW modeType;
    int32_t primaryStationMode = -1;
    Utils::CStringW primaryStationClient;
    Utils::CStringW primaryStationAddress;
    Utils::CArray<Utils::CStringW> ringPhones;
    int32_t block = -1;
};

class IWJPUserModeObserver {
public:
    virtual ~IWJPUserModeObserver() = default;
    // Reports only; the argument is not read.
    virtual void OnUserModeListEvent(const Utils::CArray<CUserMode>* modes) = 0;
    virtual void OnUserModeActivatedEvent(const CUserMode* mode) = 0;
    // The mode list replaces the one held.
    virtual void OnUserModeSettingsListEvent(const Utils::CArray<CUserMode>& modes) = 0;
    // The mode of the same type and built-in mark takes the given one.
    virtual void OnUserModeUpdatedEvent(const CUserMode& mode) = 0;
    virtual void OnUserModeSettingsUpdatedEvent(const CUserMode& mode) = 0;
    // The mode of that type takes the settings and becomes active.
    virtual void OnUserModeSettingsActivatedEvent(const CUserModeSettings& settings) = 0;
    // The address of the same id takes the given one.
    virtual void OnUserAddressListEvent(const CUserAddress& address) = 0;
    virtual void OnUserAddressAddedEvent(const CUserAddress& address) = 0;
    virtual void OnUserAddressUpdatedEvent(const CUserAddress& address) = 0;
    // The address of that id is removed.
    virtual void OnUserAddressDeletedEvent(const CUserAddress& address) = 0;
};

} // namespace Control

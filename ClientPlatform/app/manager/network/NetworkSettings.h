#pragma once
// The configuration parameters that the network parts read and write, by
// their parameter numbers, behind a small interface of their own: the
// process reads them from the configuration manager (ConfigNetworkSettings.h),
// the tests from a store of their own.
//
// Values are held as text: numbers in decimal, booleans as 0 and 1, list
// entries joined by ",".
#include "core/base/StringW.h"

namespace Network {

enum eNetworkParameter : int {
    PARAM_OWN_MAC_ADDRESS = 8,
    PARAM_DEBUG_DEV_TOOLS_ENABLED = 9,
    PARAM_CRAFT_PROCEDURE_RESTRICTIONS = 91,
    PARAM_OWN_IP_ADDRESS = 176,
    PARAM_DEFAULT_GATEWAY_ADDRESS_LIST = 178,
    PARAM_ROUTER_IN_USE = 179,
    PARAM_SUBNET_MASK = 180,
    PARAM_USE_DHCP = 181,
    PARAM_MTU_SIZE = 187,
    PARAM_REUSE_IP_ADDRESS = 188,
    PARAM_REUSE_SUBNET_MASK = 189,
    PARAM_REUSE_ROUTERS_LIST = 190,
    PARAM_REUSE_ROUTER_IN_USE = 191,
    PARAM_REUSE = 192,
    PARAM_ETHERNET1_INTERFACE_STATUS = 198,
    PARAM_ETHERNET2_INTERFACE_STATUS = 199,
    PARAM_VIDEO_ENABLE_QOS = 206,
    PARAM_LAYER2_QOS_MODE = 212,
    PARAM_VLAN_ID = 213,
    PARAM_VLAN_ID_INIT_VALUE = 214,
    PARAM_LAYER_QOS_TAGGING_STATUS = 219,
    PARAM_VLAN_ID_IN_USE = 220,
    PARAM_REUSE_LAYER_QOS_TAGGING_STATUS = 221,
    PARAM_VLAN_LIST = 222,
    PARAM_ETHERNET1_CURRENT_OPERATIONAL_MODE = 468,
    PARAM_ETHERNET2_CURRENT_OPERATIONAL_MODE = 469,
    PARAM_SUPPORT_GIGABIT = 472,
};

class INetworkSettings {
public:
    virtual ~INetworkSettings() = default;

    // False when the parameter cannot be read, respectively written.
    virtual bool GetText(int id, Utils::CStringW& value) = 0;
    virtual bool SetText(int id, const Utils::CStringW& value) = 0;
    // Sets the parameter back to its default.
    virtual bool RestoreDefault(int id) = 0;

    // Typed forms over the text; a text that is no number, respectively no
    // boolean (0 or 1), fails the read and leaves the value as it was.
    bool GetInt(int id, int& value);
    bool GetBool(int id, bool& value);
    bool SetInt(int id, int value);
    bool SetBool(int id, bool value);
    // The value, or the caller's default when it cannot be read.
    bool GetBoolOr(int id, bool defaultValue);
};

} // namespace Network

#pragma once
// The station's LLDP data unit: builder callbacks for the Chassis ID, Port
// ID, Time To Live, System Name, System Capabilities and Management Address
// TLVs and for the organisation-specific block (IEEE 802.3 MAC/PHY, LLDP-MED
// capabilities, network policies and inventory, the maker's power, server
// and QoS TLVs), laid out from the items.
#include "adaptor/lldp/LLDPConstants.h"
#include "adaptor/lldp/TlvBuilder.h"

#include <array>
#include <cstdint>
#include <string>

class CLLDPItems;

namespace LLDP {

// Fills a builder table of kTlvTypeCount slots; false when a slot is missing.
bool InstallFrameCallbacks(TlvBuilderClass& builder);

// The six MAC bytes from the text's hexadecimal pairs at positions 0, 3, 6,
// 9, 12 and 15; a pair that is missing or not hexadecimal gives 0.
std::array<uint8_t, 6> MacFromText(const std::string& text);

// A power item (tenths of a watt) in the unit's form: the tenth, plus 1 when
// that tenth is not a multiple of 10.
uint16_t PowerValue(int32_t item);

// The model index of the management OID: 1 to 5 by the model's first four
// characters, 0 otherwise.
uint8_t ModelIndex(const std::string& model);

} // namespace LLDP

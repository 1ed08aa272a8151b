// Fuzz target: a received LLDP data unit through the parser, twice, so that
// the store's compare-and-keep path and the extraction of every value run
// on the same bytes; the buffer is copied to its exact size so that a read
// past the unit is caught.
#include "adaptor/lldp/LLDPParser.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> unit(data, data + size);
    CLLDPParser parser;
    size_t seen = 0;
    const auto apply = [&](const CLLDPReceivedValues& values) {
        seen += values.policies.size() + (values.sipControllers ? values.sipControllers->size() : 0) +
                (values.vlanName ? values.vlanName->name.size() : 0);
    };
    parser.Parse(unit.data(), unit.size(), apply);
    parser.Parse(unit.data(), unit.size(), apply);
    return seen > size * 8 ? 1 : 0;
}

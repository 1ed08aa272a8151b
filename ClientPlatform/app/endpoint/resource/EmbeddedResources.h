#pragma once
// The texts compiled into the program that the "pres://" adaptor serves.
// The program registers each one at start-up, before it first uses the
// resource manager: an embedded adaptor takes the registered texts when it
// initialises. The bytes are not copied; they must stay valid for the rest
// of the process (constant data, e.g. a generated document).
#include "core/base/StringW.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Control {

// Registers bytes under a path ("config/ConfigParameterSpec.xml", served
// as "pres://config/ConfigParameterSpec.xml"). False (logged) for an empty
// path, empty bytes, bytes beyond the 32-bit length of a resource, or a path
// registered already (the first registration stays).
bool RegisterEmbeddedResource(const Utils::CStringW& path, std::string_view bytes);

struct CEmbeddedText {
    Utils::CStringW path;
    std::string_view bytes;
};

// Every registered text, in registration order.
std::vector<CEmbeddedText> GetEmbeddedResources();

} // namespace Control

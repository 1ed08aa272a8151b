#pragma once
// Texts of the stack's values, sized to what they hold: nothing is cut.
#include <string>

namespace com {
namespace qelto {
namespace sip {
class URI;
} // namespace sip
} // namespace qelto
} // namespace com

namespace ZHSIP {

// The URI as the stack writes it.
std::string UriToText(const com::qelto::sip::URI& uri);

} // namespace ZHSIP

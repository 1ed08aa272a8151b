#include "sipua/msg/SipMessageText.h"

#include "sip/core/Builder.h"
#include "sip/core/URI.h"

namespace ZHSIP {

std::string UriToText(const com::qelto::sip::URI& uri)
{
    // A first build into a growing builder measures the text; the second
    // writes it into a buffer of that size.
    com::qelto::sip::Builder measure;
    uri.Build(measure);
    const int32_t length = measure.getTotalLength();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    uri.toString(text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace ZHSIP

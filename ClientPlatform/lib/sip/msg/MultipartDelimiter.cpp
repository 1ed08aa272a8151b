#include "sip/msg/MultipartDelimiter.h"

namespace com { namespace qelto { namespace sip {

bool endsMultipartDelimiter(const char* text, int32_t size, int32_t end) {
    if (end + 1 < size && text[end] == '-' && text[end + 1] == '-')
        return true;
    while (end < size && (text[end] == ' ' || text[end] == '\t'))
        ++end;
    return end + 1 < size && text[end] == '\r' && text[end + 1] == '\n';
}

}}} // namespace com::qelto::sip

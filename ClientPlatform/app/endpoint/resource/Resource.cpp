#include "endpoint/resource/Resource.h"

#include <cstring>

namespace Control {

CHttpResource::CHttpResource(const Utils::CStringW& url, const char* body, int32_t count,
                             const Utils::CDateTime& expires)
    : CResource(url, count, nullptr), expiryTime(expires), m_bytes(new char[count > 0 ? count : 0])
{
    if (count > 0)
        std::memcpy(m_bytes.get(), body, static_cast<size_t>(count));
    data = m_bytes.get();
}

} // namespace Control

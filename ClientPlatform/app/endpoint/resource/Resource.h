#pragma once
// Control::CResource: a named block of bytes that a resource adaptor hands
// out. The bytes are not NUL-terminated; readers use the length. A resource
// belongs to its adaptor: callers copy what they need at once and never
// free it.
//
// CFileResource and CHttpResource own their bytes; an embedded resource
// points at bytes that live as long as the program (or its adaptor).
#include "core/base/DateTime.h"
#include "core/base/StringW.h"

#include <cstdint>
#include <memory>

namespace Control {

class CResource {
public:
    CResource() = default;
    CResource(const Utils::CStringW& resourcePath, int32_t resourceLength, const char* resourceData)
        : path(resourcePath), length(resourceLength), data(resourceData) {}
    CResource(const CResource&) = delete;
    CResource& operator=(const CResource&) = delete;
    virtual ~CResource() = default;

    // Embedded and file resources: the URL without its scheme. Downloads:
    // the whole URL as it was sent, query included.
    Utils::CStringW path;
    int32_t length = 0;
    const char* data = nullptr;
};

// A file's bytes as read, with the file's last-write time at that moment.
class CFileResource : public CResource {
public:
    CFileResource(const Utils::CStringW& filePath, std::unique_ptr<char[]> bytes, int32_t count,
                  const Utils::CDateTime& modified)
        : CResource(filePath, count, bytes.get()), modifiedTime(modified), m_bytes(std::move(bytes)) {}

    Utils::CDateTime modifiedTime;

private:
    std::unique_ptr<char[]> m_bytes;
};

// A download's body with the time after which the cache no longer serves it.
class CHttpResource : public CResource {
public:
    CHttpResource(const Utils::CStringW& url, const char* body, int32_t count, const Utils::CDateTime& expires);

    Utils::CDateTime expiryTime;

private:
    std::unique_ptr<char[]> m_bytes;
};

} // namespace Control

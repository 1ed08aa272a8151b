#pragma once
// Small helpers of the resource tests: files with a chosen last-write
// time, and a resource's bytes.
#include "testing/TestFiles.h"
#include "endpoint/resource/Resource.h"

#include <string>
#include <sys/time.h>

namespace ResourceTest {

inline std::string Bytes(const Control::CResource* resource)
{
    return resource ? std::string(resource->data, static_cast<size_t>(resource->length)) : std::string("<null>");
}

// Writes the file and sets its last-write time (seconds since 1970).
inline void WriteFile(const std::string& path, const std::string& content, time_t modified)
{
    TestFiles::WriteFileText(path, content);
    const timeval times[2] = {{modified, 0}, {modified, 0}};
    utimes(path.c_str(), times);
}

} // namespace ResourceTest

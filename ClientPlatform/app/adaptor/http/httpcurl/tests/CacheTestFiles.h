#pragma once
// Files in a test's temporary folder for the object cache tests.
#include "core/base/StringW.h"
#include "core/testing/TempDir.h"

#include <fstream>
#include <iterator>
#include <string>

class CacheTestFiles {
public:
    // The file's path in the folder, as the cache takes it.
    Utils::CStringW Path(const std::string& name) const { return Wide(Native(name)); }
    std::string Native(const std::string& name) const { return m_dir.Path() + "/" + name; }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(Native(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Native(name), std::ios::binary) << bytes;
    }

    static Utils::CStringW Wide(const std::string& ascii) { return Utils::CStringW(std::wstring(ascii.begin(), ascii.end())); }

private:
    TempDir m_dir;
};

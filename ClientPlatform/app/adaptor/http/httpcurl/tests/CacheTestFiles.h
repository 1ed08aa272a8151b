#pragma once
// Files in a test's temporary folder for the object cache tests.
#include "core/base/StringW.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TestText.h"

#include <string>

class CacheTestFiles {
public:
    // The file's path in the folder, as the cache takes it.
    Utils::CStringW Path(const std::string& name) const { return TestText::Wide(Native(name)); }
    std::string Native(const std::string& name) const { return m_dir.Path() + "/" + name; }

    std::string Read(const std::string& name) const { return TestFiles::ReadFileText(Native(name)); }
    void Write(const std::string& name, const std::string& bytes) const
    {
        TestFiles::WriteFileText(Native(name), bytes);
    }

private:
    TempDir m_dir;
};

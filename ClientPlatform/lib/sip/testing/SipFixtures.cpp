/*
 * Locates the folders of SIP message files and loads their contents into memory. The two readers
 * for captured messages and seeds are fixed calls of ReadSipFixtures on subfolders of the source
 * folder.
 */
#include "sip/testing/SipFixtures.h"

#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace com { namespace qelto { namespace sip {

namespace fs = std::filesystem;

fs::path SipTestSourceDir() { return fs::path(TestTree::SourcePath("ClientPlatform/lib/sip/testing")); }

fs::path SipTortureDir()
{
    std::error_code error;
    // A set variable decides alone: if it names no folder, the answer is an empty path and the
    // folder beside the repository is not tried.
    if (const char* dir = std::getenv("QELTO_SIP_TORTURE_DIR"))
        return fs::is_directory(dir, error) ? fs::path(dir) : fs::path();
    const fs::path tests = SipTestSourceDir();
    // testing -> sip -> lib -> ClientPlatform -> repository; shared/ lies beside it.
    const fs::path beside = tests / "../../../../../shared/fixtures/sip-torture";
    return fs::is_directory(beside, error) ? fs::path(beside).lexically_normal() : fs::path();
}

std::vector<SipFixtureFile> ReadSipFixtures(const fs::path& dir, const std::string& extension)
{
    std::vector<SipFixtureFile> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        // The extension is compared with its dot and exact case: ".sip" takes "a.b.sip", named
        // "a.b", but not "a.SIP".
        if (!entry.is_regular_file() || entry.path().extension() != extension)
            continue;
        files.push_back({entry.path().stem().string(), TestFiles::ReadFileText(entry.path().string())});
    }
    // Directory iteration has no fixed order; sorting gives every run the same one.
    std::sort(files.begin(), files.end(),
              [](const SipFixtureFile& a, const SipFixtureFile& b) { return a.name < b.name; });
    return files;
}

std::vector<SipFixtureFile> ReadCapturedSipMessages()
{
    return ReadSipFixtures(SipTestSourceDir() / "fixtures/captured", ".sip");
}

std::vector<SipFixtureFile> ReadSipFuzzSeeds()
{
    return ReadSipFixtures(SipTestSourceDir() / "fixtures/seeds", ".sip");
}

}}} // namespace com::qelto::sip

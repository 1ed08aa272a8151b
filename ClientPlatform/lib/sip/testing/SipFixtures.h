#pragma once
// Where the SIP tests find their message files: the captured exchange in
// the test kit's folder, and the torture messages kept outside the
// repository.
#include <filesystem>
#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {

struct SipFixtureFile {
    std::string name;  // file name without its extension
    std::string bytes; // exact contents
};

// The test kit's source folder, which holds fixtures/.
std::filesystem::path SipTestSourceDir();

// The torture messages: QELTO_SIP_TORTURE_DIR, else shared/fixtures/sip-torture
// beside the repository; empty when neither folder exists.
std::filesystem::path SipTortureDir();

// Every file of `dir` whose name ends in `extension`, sorted by name.
std::vector<SipFixtureFile> ReadSipFixtures(const std::filesystem::path& dir, const std::string& extension);

// The messages captured from real peers (fixtures/captured/*.sip).
std::vector<SipFixtureFile> ReadCapturedSipMessages();

// Messages written for the fuzz target's corpus (fixtures/seeds/*.sip): lines
// whose written form once failed to read back the same.
std::vector<SipFixtureFile> ReadSipFuzzSeeds();

}}} // namespace com::qelto::sip

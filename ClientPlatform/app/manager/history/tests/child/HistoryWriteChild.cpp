// Writes history.xml over and over, as the history manager saves it, until
// it is killed: version n holds n % 40 + 1 records and next id n, each
// record's name telling its version. After each save it writes the version
// to its standard output, so the test knows writes are under way.
//
//   history_write_child <path of history.xml>
#include "manager/history/HistoryFile.h"

#include <cstdio>
#include <string>

namespace {

// A record large enough that a save takes many writes to the disk's cache.
CCallHistoryData VersionRecord(int32_t version, int32_t index)
{
    CCallHistoryData record;
    record.callHistoryId = index;
    record.type = L"voice";
    record.startTime = 1700000000 + index;
    CRemoteUser user;
    user.name = Utils::CStringW((L"version " + std::to_wstring(version) + L" " + std::wstring(400, L'x')).c_str());
    user.farEndAddress = L"sip:carol@example.org";
    record.remoteUsers.Add(user);
    return record;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <history file>\n", argv[0]);
        return 2;
    }
    Utils::CStringW path;
    path = argv[1]; // the test's paths are ASCII
    for (int32_t version = 1;; ++version) {
        CCallHistoryInformation history;
        for (int32_t i = 0; i < version % 40 + 1; ++i)
            history.callHistoryData.Add(VersionRecord(version, i));
        history.nextSessionId = version;
        if (!History::SaveHistoryFile(path, history, History::eHistoryLayout::Manager))
            return 1;
        std::printf("%d\n", version);
        std::fflush(stdout);
    }
}

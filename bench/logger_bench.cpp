// Cost to the caller of one log line written through the file output: the
// filter, the formatting, the line layout and the hand-over to the writer
// thread. The writer's disk writes run beside it and are waited for at the end.
#include "core/log/FileLogger.h"
#include "core/base/Logger.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void BM_LogLineThroughFileOutput(benchmark::State& state)
{
    char pattern[] = "/tmp/qelto-logbench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = pattern;
    const std::string path = dir + "/EndpointLog.txt";
    Utils::CLogger log;
    Utils::CFileLogger file;
    file.SetFile(std::wstring(path.begin(), path.end()).c_str(), 670760, 50);
    if (!file.Start()) {
        state.SkipWithError("cannot open the log file");
        return;
    }
    log.AddLogAdaptor(&file, true);
    int32_t n = 0;
    for (auto _ : state)
        log.LogError(Utils::LOG_CAT_SESSION, L"CSessionManager::OnNewCallSession(%d) %s from %s\n", ++n,
                     L"incoming", L"sip:1234@10.1.1.1");
    log.FlushAll();
    state.SetItemsProcessed(state.iterations());
    file.Stop();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LogLineThroughFileOutput);

// A line that the level filter drops, for comparison.
void BM_FilteredOutLine(benchmark::State& state)
{
    Utils::CLogger log;
    for (auto _ : state)
        log.LogDebug(Utils::LOG_CAT_SESSION, L"CSessionManager::OnNewCallSession(%d)\n", 1);
}
BENCHMARK(BM_FilteredOutLine);

} // namespace

// Throughput of one log line written through the file output, from one and
// from four threads, beside spdlog's asynchronous file logger writing a line
// of the same layout into a file of its own. Each iteration is one line; the
// lines still queued when the loop ends are written out before the file is
// checked, and "lost" counts lines that did not reach the file.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/log/FileLogger.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string MakeFolder()
{
    char pattern[] = "/tmp/qelto-logbench-XXXXXX";
    return mkdtemp(pattern) ? std::string(pattern) : std::string();
}

// Lines in the folder's files.
int64_t CountLines(const std::string& dir)
{
    int64_t lines = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(file.path(), std::ios::binary);
        std::vector<char> buffer(1 << 20);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
            lines += std::count(buffer.begin(), buffer.begin() + in.gcount(), '\n');
    }
    return lines;
}

// Shared by the benchmark's threads; set up and torn down by thread 0, which
// the benchmark library runs before and after every thread's loop.
struct SOurs {
    std::string dir;
    Utils::CLogger log;
    Utils::CFileLogger file;
};
std::unique_ptr<SOurs> g_ours;

void BM_Ours(benchmark::State& state)
{
    if (state.thread_index() == 0) {
        g_ours = std::make_unique<SOurs>();
        g_ours->dir = MakeFolder();
        const std::string path = g_ours->dir + "/EndpointLog.txt";
        // No rotation, as the other logger's file does not rotate either.
        g_ours->file.SetFile(std::wstring(path.begin(), path.end()).c_str(), int64_t(1) << 40, 1);
        if (g_ours->dir.empty() || !g_ours->file.Start())
            state.SkipWithError("cannot open the log file");
        g_ours->log.AddLogAdaptor(&g_ours->file, true);
    }
    int32_t n = 0;
    for (auto _ : state)
        g_ours->log.LogError(Utils::LOG_CAT_SESSION, L"CSessionManager::OnNewCallSession(%d) %s from %s\n", ++n,
                             L"incoming", L"sip:1234@10.1.1.1");
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        g_ours->log.FlushAll();
        g_ours->file.Stop();
        const int64_t written = CountLines(g_ours->dir);
        state.counters["lost"] = static_cast<double>(state.iterations() * state.threads() - written);
        std::filesystem::remove_all(g_ours->dir);
        g_ours.reset();
    }
}
BENCHMARK(BM_Ours)->Threads(1)->Threads(4)->UseRealTime();

struct SSpd {
    std::string dir;
    std::shared_ptr<spdlog::details::thread_pool> pool;
    std::shared_ptr<spdlog::async_logger> log;
};
std::unique_ptr<SSpd> g_spd;

void BM_Spdlog(benchmark::State& state)
{
    if (state.thread_index() == 0) {
        g_spd = std::make_unique<SSpd>();
        g_spd->dir = MakeFolder();
        // The library's defaults: a queue of 8192 lines, one writer thread,
        // callers wait while the queue is full.
        g_spd->pool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(g_spd->dir + "/EndpointLog.txt", true);
        g_spd->log = std::make_shared<spdlog::async_logger>("bench", sink, g_spd->pool,
                                                            spdlog::async_overflow_policy::block);
        g_spd->log->set_pattern("%Y-%m-%d %H:%M:%S.%e ERR [%t] SESSION | %v");
    }
    int32_t n = 0;
    for (auto _ : state)
        g_spd->log->error("CSessionManager::OnNewCallSession({}) {} from {}", ++n, "incoming", "sip:1234@10.1.1.1");
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        g_spd->log->flush();
        g_spd->log.reset();
        g_spd->pool.reset();  // joins the writer once the queue is empty
        const int64_t written = CountLines(g_spd->dir);
        state.counters["lost"] = static_cast<double>(state.iterations() * state.threads() - written);
        std::filesystem::remove_all(g_spd->dir);
        g_spd.reset();
    }
}
BENCHMARK(BM_Spdlog)->Threads(1)->Threads(4)->UseRealTime();

// A line that the level filter drops, for comparison.
void BM_FilteredOutLine(benchmark::State& state)
{
    Utils::CLogger log;
    for (auto _ : state)
        log.LogDebug(Utils::LOG_CAT_SESSION, L"CSessionManager::OnNewCallSession(%d)\n", 1);
}
BENCHMARK(BM_FilteredOutLine);

} // namespace

// Reading a response body through the HTTP client's write callback, in
// blocks of libcurl's size, with a declared Content-Length and without one
// (chunked): the time per byte should not depend on the body's size or on
// its framing.
#include <benchmark/benchmark.h>

#include "adaptor/http/httpcurl/HTTPTransferContext.h"

#include <atomic>
#include <string>

namespace {

// state.range(0): body size in MiB; state.range(1): 1 with a declared length.
void ReadBody(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    const bool declared = state.range(1) != 0;
    std::string headers = "HTTP/1.1 200 OK\r\n";
    headers += declared ? "Content-Length: " + std::to_string(size) + "\r\n\r\n" : "Transfer-Encoding: chunked\r\n\r\n";
    std::string block(16384, 'b');
    const std::atomic<bool> cancel{false};
    for (auto _ : state) {
        CHTTPResponse response;
        CHTTPTransferContext context(response, cancel);
        CHTTPTransferContext::HeaderCallback(headers.data(), 1, headers.size(), &context);
        for (size_t read = 0; read < size; read += block.size()) {
            if (CHTTPTransferContext::WriteCallback(block.data(), 1, block.size(), &context) != block.size()) {
                state.SkipWithError("block refused");
                return;
            }
        }
        benchmark::DoNotOptimize(response.m_rawBody.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

BENCHMARK(ReadBody)->ArgNames({"MiB", "declared"})->ArgsProduct({{4, 16}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

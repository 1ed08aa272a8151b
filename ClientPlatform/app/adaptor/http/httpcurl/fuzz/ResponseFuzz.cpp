// libFuzzer target over what a server sends: the input is split at its first
// NUL byte into a raw header block and a body, fed through the header and
// write callbacks (headers parsed, Content-Length checked against a small
// download limit), and the body is then decoded to text.
#include "adaptor/http/httpcurl/HTTPBodyText.h"
#include "adaptor/http/httpcurl/HTTPTransferContext.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = std::min(input.find('\0'), input.size());
    std::string headers = input.substr(0, split);
    std::string body = split < input.size() ? input.substr(split + 1) : std::string();

    std::atomic<bool> cancel{false};
    CHTTPResponse response;
    response.m_nMaxDownloadSize = 1 << 16;
    CHTTPTransferContext context(response, cancel);
    CHTTPTransferContext::HeaderCallback(headers.data(), 1, headers.size(), &context);
    CHTTPTransferContext::WriteCallback(body.data(), 1, body.size(), &context);
    context.ParseCollectedHeaders();
    DecodeBodyText(response.m_rawBody.GetData(), response.m_rawBody.GetLength());
    response.GetHeaderInfo().GetLogText();
    return 0;
}

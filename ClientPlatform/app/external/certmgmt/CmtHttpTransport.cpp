#include "external/certmgmt/CmtHttpTransport.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "core/base/TextConversion.h"
#include "external/certmgmt/CmtLibrary.h"
#include "security/digcert/DcLog.h"

#include <cerrno>
#include <cstring>
#include <openssl/crypto.h>
#include <string>

namespace {

// Releases the client at every return.
struct ClientHolder {
    CHTTPInterface* client = CHTTPInterface::Create();
    ~ClientHolder() { CHTTPInterface::Destroy(client); }
};

} // namespace

int cmt_http_get(const std::string& url, const char* proxy, bool verifyServer, bool allowEmptyTrustStore,
                 CHTTPResponse& response, const char* caller)
{
    ClientHolder holder;
    if (!holder.client)
        return HTTP_ERROR_INTERFACE;
    if (proxy && *proxy)
        holder.client->SetProxy(true, Utils::NarrowToWide(proxy));
    holder.client->SetConnectTimeout(CMT_HTTP_CONNECT_TIMEOUT);
    holder.client->SetTimeout(CMT_HTTP_TRANSFER_TIMEOUT);
    CHTTPRequest request(true, false);
    response.m_nMaxDownloadSize = CMT_HTTP_MAX_BODY;
    const int rc = holder.client->RequestURLCached(Utils::NarrowToWide(url.c_str()), request, response, verifyServer,
                                                   allowEmptyTrustStore);
    if (response.m_bBeyondMaxDownloadSize)
        dc_log(3, "%s: reply refused: larger than %d bytes", caller, CMT_HTTP_MAX_BODY);
    return rc;
}

int HttpDownloadCBFunc(const char* baseUrl, const char* proxy, const char* operation, const char* message,
                       unsigned char** body, int* length, char** contentType)
{
    const char* const name = "HttpDownloadCBFunc";
    if (!baseUrl || !operation || !body || !length || !contentType)
        return -1;
    const std::string url = std::string(baseUrl) + "?operation=" + operation + "&message=" + (message ? message : "");
    const bool ignoreErrors = cmt_get_IgnoreSSLErrors();
    if (ignoreErrors)
        dc_log(3, "%s: certificate errors of the server are ignored (MyCertIgnoreSSLErrors)", name);
    CHTTPResponse response;
    const int rc = cmt_http_get(url, proxy, !ignoreErrors, false, response, name);
    const int32_t bodyLength = response.m_rawBody.GetLength();
    if (rc != 0 || response.GetStatusCode() != 200 || bodyLength <= 0) {
        dc_log(3, "%s: FetchURL() failed!", name);
        return -1;
    }
    unsigned char* copy = static_cast<unsigned char*>(OPENSSL_malloc(static_cast<size_t>(bodyLength) + 1));
    if (!copy) {
        dc_log(3, "%s: cannot allocate memory for response: %d; errno: %d (%s)", name, bodyLength + 1, errno,
               strerror(errno));
        return -1;
    }
    memcpy(copy, response.m_rawBody.GetData(), static_cast<size_t>(bodyLength));
    copy[bodyLength] = 0;
    Utils::CStringW typeValue;
    response.GetHeaderInfo().GetHeader(L"Content-Type", typeValue);
    const std::string type = Utils::WideToNarrow(typeValue).GetString();
    char* typeCopy = OPENSSL_strdup(type.c_str());
    if (!typeCopy) {
        dc_log(3, "%s: cannot allocate memory for content type: %d; errno: %d (%s)", name,
               static_cast<int>(type.size() + 1), errno, strerror(errno));
        OPENSSL_free(copy);
        return -1;
    }
    dc_log(5, "%s: HTTP Response Content-Type:%s.", name, typeCopy);
    *body = copy;
    *length = bodyLength;
    *contentType = typeCopy;
    return 0;
}

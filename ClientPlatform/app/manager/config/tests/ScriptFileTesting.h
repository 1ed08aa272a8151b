#pragma once
// Test doubles for the downloads of the files named by the settings scripts:
// a file server behind the real HTTP object cache, and the configuration
// settings those downloads read and store.
#include "adaptor/http/httpcurl/HTTPCache.h"
#include "core/base/TextConversion.h"
#include "testing/TestFiles.h"
#include "testing/TestText.h"
#include "manager/config/CachedFileFetch.h"
#include "manager/config/ScriptFileSettings.h"

#include <map>
#include <string>
#include <vector>

using TestFiles::FilesBelow;
using TestFiles::ReadFileText;
using TestText::Utf8;
using TestText::Wide;

// Files by URL ("https://server/directory/file"), each with an entity tag;
// a request carrying the file's tag gets 304 Not Modified. The fetch goes
// through a CHTTPCache of its own, as the settings-script adaptor's does.
class FakeFileServer {
public:
    struct File {
        std::string body;
        std::wstring etag = L"\"v1\"";
    };
    struct Request {
        std::string url;
        std::string cacheFile;
        std::string ifNoneMatch;
        int status;
    };

    explicit FakeFileServer(const std::string& folder) : m_cache(Wide(folder + "/httpcache.xml")) {}

    std::map<std::string, File> files;
    std::vector<Request> requests;

    // The URLs asked for, in order.
    std::vector<std::string> Urls() const
    {
        std::vector<std::string> urls;
        for (const Request& r : requests)
            urls.push_back(r.url);
        return urls;
    }

    Config::CachedFileFetch Fetch()
    {
        return [this](const Config::CFileServer& from, const Utils::CStringW& file, const Utils::CStringW& cacheFile,
                      Utils::CStringW& text) {
            const Utils::CStringW url =
                Utils::CStringW(from.secure ? L"https://" : L"http://") + from.server + from.directory + file;
            CHTTPRequest request(false, !cacheFile.IsEmpty());
            request.m_sCacheFilePath = cacheFile;
            CHTTPResponse response;
            const int result = m_cache.RequestURLCached(url, request, response,
                [this, &cacheFile](const Utils::CStringW& target, CHTTPRequest& sent, CHTTPResponse& answer) {
                    return Answer(target, cacheFile, sent, answer);
                });
            const int32_t status = response.GetStatusCode();
            text = response.m_sData;
            return result == 0 && !text.IsEmpty() && (status == 200 || status == 304);
        };
    }

private:
    int Answer(const Utils::CStringW& url, const Utils::CStringW& cacheFile, const CHTTPRequest& request,
               CHTTPResponse& response)
    {
        response.Reset();
        auto found = files.find(Utf8(url));
        int status = 404;
        if (found != files.end())
            status = request.m_sETag == found->second.etag.c_str() ? 304 : 200;
        requests.push_back({Utf8(url), Utf8(cacheFile), Utf8(request.m_sETag), status});
        std::wstring headers = L"HTTP/1.1 " + std::to_wstring(status) + L" X\r\n";
        if (found != files.end()) {
            headers += L"ETag: " + found->second.etag + L"\r\nLast-Modified: Wed, 01 May 2019 10:00:00 GMT\r\n";
            if (status == 200)
                response.m_rawBody.Append(found->second.body.data(), static_cast<int32_t>(found->second.body.size()));
        }
        response.GetHeaderInfo().Parse((headers + L"\r\n").c_str());
        return 0;
    }

    CHTTPCache m_cache;
};

// Integer parameters as set (the caller's default otherwise); stores are
// recorded as texts, a resource list as the manager writes it.
class FakeScriptFileSettings : public Config::IScriptFileSettings {
public:
    std::map<int32_t, int32_t> ints;
    std::map<int32_t, std::string> stored;
    Utils::CStringW applicationData;
    Utils::CStringW customerData;

    int32_t GetIntValue(int32_t number, int32_t defaultValue) override
    {
        auto found = ints.find(number);
        return found == ints.end() ? defaultValue : found->second;
    }
    int SetResourceList(int32_t number, const Utils::CArray<Config::CResourceInfo>& list) override
    {
        std::string text;
        for (unsigned i = 0; i < list.GetCount(); ++i) {
            const Config::CResourceInfo& item = *list.GetAt(static_cast<int>(i));
            text += (i ? "," : "") + Utf8(item.name) + "=" + Utf8(item.location);
        }
        stored[number] = text;
        return 0;
    }
    int SetParameter(int32_t number, const Utils::CStringW& value, bool, bool) override
    {
        stored[number] = Utf8(value);
        return 0;
    }
    const Utils::CStringW& GetApplicationDataPath() override { return applicationData; }
    const Utils::CStringW& GetCustomerDataPath() override { return customerData; }
};

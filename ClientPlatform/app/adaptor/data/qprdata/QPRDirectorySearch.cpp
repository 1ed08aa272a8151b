// The directory search of the contact source: searchContact for services
// up to version 6.0, searchUser above it, whichever the caller asks for.
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "adaptor/data/qprdata/QPRSearchRules.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace QPR {

using Utils::CArray;
using Utils::Log;

namespace {

constexpr int kNothingToSearch = 55;
constexpr int32_t kDefaultLimit = 50;
constexpr double kUserSearchVersion = 6;

// Sends the search with its window and appends the rows the parser takes
// until the list holds the limit.
template <class Request, class Response, class Parse, class Send>
int RunSearch(Request& request, Response& answer, Parse parse, int32_t limit, const Send& send,
              CArray<CContact>& results)
{
    request.start = 0;
    request.limit = limit;
    const int result = send(request, answer);
    if (result != QPR_OK)
        return result;
    for (unsigned i = 0; i < answer.results.GetCount() && results.GetCount() < static_cast<unsigned>(limit); ++i) {
        CContact contact;
        if (parse(*answer.results.GetAt(static_cast<int>(i)), contact))
            results.Add(contact);
    }
    return QPR_OK;
}

} // namespace

int CQPRDataAdaptor::SearchContacts(CArray<CContact>& results, CContactSearchCriteria& criteria, int count, int first)
{
    ZH_LOCK_SCOPE(m_requestLock);
    if (InitialVZRVersion(kUserSearchVersion)) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "version > 6.0\n");
        return SearchUser(results, criteria, count, first);
    }
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "version NOT > 6.0\n");
    return SearchRequest(results, criteria, count, false);
}

int CQPRDataAdaptor::SearchUser(CArray<CContact>& results, CContactSearchCriteria& criteria, int count, int first)
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "SearchUser of QPR data Adaptor\n");
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "SearchUser entered\n");
    if (!InitialVZRVersion(kUserSearchVersion))
        return SearchContacts(results, criteria, count, first);
    return SearchRequest(results, criteria, count, true);
}

int CQPRDataAdaptor::SearchRequest(CArray<CContact>& results, const CContactSearchCriteria& criteria, int count,
                                   bool userSearch)
{
    if (!criteria.m_bIncludeRemoteContacts || count == 0 || criteria.IsEmpty())
        return kNothingToSearch;
    const int32_t limit = count < 0 ? kDefaultLimit : count;
    const auto send = [this](CQPRSOAPBody& request, CQPRSOAPBody& answer) { return SendRequest(request, &answer); };
    if (userSearch) {
        SearchUserRequest request;
        request.handle = m_credentials.account;
        request.criteria.handle = criteria.handle;
        request.criteria.firstName = SearchUserPattern(criteria.firstName, criteria.firstName);
        request.criteria.lastName = SearchUserPattern(criteria.firstName, criteria.lastName);
        SearchUserResponse answer;
        return RunSearch(request, answer, ParseSearchUserResult, limit, send, results);
    }
    SearchContactRequest request;
    request.criteria.handle = criteria.handle;
    request.criteria.firstName = criteria.firstName + L"*";
    request.criteria.lastName = criteria.lastName + L"*";
    SearchContactResponse answer;
    return RunSearch(request, answer, ParseSearchResult, limit, send, results);
}

} // namespace QPR

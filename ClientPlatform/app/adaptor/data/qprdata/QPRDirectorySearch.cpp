// The directory search of the contact source: searchContact for services
// up to version 6.0, searchUser above it, whichever the caller asks for.
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "adaptor/data/qprdata/QPRSearchRules.h"
#include "core/base/Logger.h"

namespace QPR {

using Utils::CArray;
using Utils::Log;

namespace {

constexpr int kNothingToSearch = 55;
constexpr int32_t kDefaultLimit = 50;
constexpr double kUserSearchVersion = 6;

// Appends the rows the parser takes until the list holds the limit.
template <class Row, class Parse>
void AppendRows(const CArray<Row>& rows, Parse parse, int32_t limit, CArray<CContact>& results)
{
    for (unsigned i = 0; i < rows.GetCount() && results.GetCount() < static_cast<unsigned>(limit); ++i) {
        CContact contact;
        if (parse(*rows.GetAt(static_cast<int>(i)), contact))
            results.Add(contact);
    }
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
    if (userSearch) {
        SearchUserRequest request;
        request.handle = m_credentials.account;
        request.criteria.handle = criteria.handle;
        request.criteria.firstName = SearchUserPattern(criteria.firstName, criteria.firstName);
        request.criteria.lastName = SearchUserPattern(criteria.firstName, criteria.lastName);
        request.start = 0;
        request.limit = limit;
        SearchUserResponse answer;
        const int result = SendRequest(request, &answer);
        if (result != QPR_OK)
            return result;
        AppendRows(answer.results, ParseSearchUserResult, limit, results);
        return QPR_OK;
    }
    SearchContactRequest request;
    request.criteria.handle = criteria.handle;
    request.criteria.firstName = criteria.firstName + L"*";
    request.criteria.lastName = criteria.lastName + L"*";
    request.start = 0;
    request.limit = limit;
    SearchContactResponse answer;
    const int result = SendRequest(request, &answer);
    if (result != QPR_OK)
        return result;
    AppendRows(answer.results, ParseSearchResult, limit, results);
    return QPR_OK;
}

} // namespace QPR

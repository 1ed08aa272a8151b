// Control::CFeatureManager: the outcome of an invocation reported by its
// feature, the call server's denial codes, and the answer to the pending
// request.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "message/FeatureAgentMessages.h"
#include "message/MessageTypeIds.h"

namespace Control {
namespace {

// Settles the result reported for a feature invocation: it updates the list entry, answers the
// pending request and announces the new status. The failed and successful paths find the entry
// through FindOutcomeEntry, then call RespondToFeatureInvocation, which takes the pending request
// and lets FillFeatureResponse complete and send the answer. The periodic timeout check uses the
// same answer path. These methods take m_Lock and then call others that take it again, so the lock
// has to be re-entrant.
constexpr int kOutcomeLog = Utils::LOG_CAT_ZTL;
constexpr int32_t kTimedOut = 6;

// Features whose activity is kept as a property of the active call, taken
// away when their invocation fails.
bool IsSessionPropertyFeature(const Utils::CStringW& name)
{
    return name == L"call-park" || name == L"mct" || name == L"mct-cancel" || name == L"one-touch-recording" ||
           name == L"exclusion";
}

} // namespace

// Destination features are matched by name and address, the rest by name alone. The result is the
// feature list entry; status receives the publication list's counterpart, which may be null
// although an entry was found.
CBaseFeature* CFeatureManager::FindOutcomeEntry(const wchar_t* operation, const Utils::CStringW& name,
                                                const Utils::CStringW& address, int32_t location,
                                                const CBaseFeature*& status)
{
    const bool byAddress = IsDestinationFeature(name);
    CBaseFeature* entry =
        byAddress ? m_FeatureList.FindByNameAndAddress(name, address) : m_FeatureList.FindByName(name);
    // For the two intercom names a known location replaces the name match completely, even when
    // nothing is found there. Location 0 counts as known; -1 keeps the name match.
    if ((name == L"auto-intercom" || name == L"dial-intercom") && location > -1)
        entry = m_FeatureList.FindByLocation(location);
    status = byAddress ? m_PublicationList.FindByNameAndAddress(name, address) : m_PublicationList.FindByName(name);
    if (!entry)
        Utils::Log()->LogWarning(kOutcomeLog, L"%ls: Unable to locate feature (fnu= %ls).\n", operation,
                                 name.GetString());
    return entry;
}

// Nothing is answered or announced when the entry cannot be found. Otherwise the state is settled
// first, because FeatureStatusChanged at the end works from the entry.
void CFeatureManager::FeatureInvocationFailed(const Utils::CStringW& name, const Utils::CStringW& state,
                                              const Utils::CStringW& address, int32_t error, int32_t location)
{
    ZH_LOCK_SCOPE(m_Lock);
    const CBaseFeature* status = nullptr;
    CBaseFeature* entry = FindOutcomeEntry(L"FeatureInvocationFailed", name, address, location, status);
    if (!entry)
        return;
    // A publication record outranks the reported state, which is the fallback for features without
    // such a record.
    entry->state = status ? status->state : state;
    if (IsSessionPropertyFeature(name))
        UpdateSessionInformation(name, L"off");
    // Call pickup is the exception to the rule above: it takes the reported state even when a
    // publication record exists.
    if (name == L"call-pickup") {
        entry->state = state;
        StopAlerting(L"call-pickup");
    }
    entry->m_bInvoked = false;
    // The request is looked up by the entry's own location, since the argument may be -1 for a
    // feature found by name.
    RespondToFeatureInvocation(error, name, entry->location.Get());
    FeatureStatusChanged(entry);
}

void CFeatureManager::FeatureInvocationSuccessful(const Utils::CStringW& name, const Utils::CStringW& state,
                                                  const Utils::CStringW& address, int32_t location)
{
    ZH_LOCK_SCOPE(m_Lock);
    const CBaseFeature* status = nullptr;
    CBaseFeature* entry = FindOutcomeEntry(L"FeatureInvocationSuccessful", name, address, location, status);
    if (!entry)
        return;
    entry->state = status ? status->state : state;
    if (name == L"one-touch-recording") {
        // Without a feature session the entry keeps its earlier m_nSessionId; the initial -1 is
        // never copied to it.
        int32_t line = -1;
        Utils::CStringW dialogId;
        if (m_pFeatureSessions && m_pFeatureSessions->FindFeatureSession(line, dialogId))
            entry->m_nSessionId = line;
        // The settled state is passed on rather than a fixed value, so the session property
        // follows whether recording is on.
        UpdateSessionInformation(name, entry->state);
    } else if (name == L"no-hold-conf" && m_pFeatureSessions) {
        m_pFeatureSessions->NoHoldConferenceEstablished(entry->GetAttributeValue(L"dialog-id"), entry->m_URLData);
    } else if (name == L"auto-callback" && state == L"on" && m_pFeatureSessions) {
        // The callback takes over from the call that tried the far end.
        m_pFeatureSessions->EndCallbackSession();
    }
    RespondToFeatureInvocation(0, name, entry->location.Get());
    // With a publication record the status is not announced here, in contrast to the failed path,
    // which announces it in both cases.
    if (!status)
        FeatureStatusChanged(entry);
}

// Progress is merely announced: the entry's state, its m_bInvoked flag and the pending request
// stay as they are.
void CFeatureManager::FeatureInvocationInProgress(const Utils::CStringW& name, const Utils::CStringW&,
                                                  const Utils::CStringW& address)
{
    ZH_LOCK_SCOPE(m_Lock);
    CBaseFeature* entry =
        IsDestinationFeature(name) ? m_FeatureList.FindByNameAndAddress(name, address) : m_FeatureList.FindByName(name);
    if (!entry) {
        Utils::Log()->LogWarning(kOutcomeLog, L"FeatureInvocationInProgress: Unable to locate feature (fnu= %ls).\n",
                                 name.GetString());
        return;
    }
    FeatureStatusChanged(entry);
}

// Reads the number between the first blank after the opening bracket and the closing bracket. For
// "Denied (x 1382)" the bracket is at 7, the blank at 9 and the close at 14, so four characters
// from 10 give 1382, which maps to 21009.
int32_t CFeatureManager::GetFeatureErrorFromReason(const Utils::CStringW& reason)
{
    const int open = reason.Find(L'(');
    const int close = open < 0 ? -1 : reason.Find(L')', open);
    const int blank = open < 0 ? -1 : reason.Find(L' ', open);
    // A blank inside the brackets is required: "(1382)" has none and yields the general feature
    // error.
    if (open < 0 || close < 0 || blank < 0 || blank > close)
        return Config::kResultFeatureError;
    bool number = false;
    const int32_t code = reason.Mid(blank + 1, close - blank - 1).ToInt(&number);
    // Both ends of a range are included and no ranges overlap, so the order of rows does not
    // matter. Code 2124 falls in 2122 to 2126 and gives 21019; 1388 is in no row and gives the
    // general error.
    static const struct {
        int32_t first;
        int32_t last;
        int32_t error;
    } kDenials[] = {{1038, 1038, 21011}, {1039, 1039, 21018}, {1363, 1363, 21005}, {1375, 1375, 21006},
                    {1378, 1378, 21007}, {1379, 1379, 21008}, {1380, 1380, 21019}, {1381, 1381, 21010},
                    {1382, 1383, 21009}, {1384, 1384, 21011}, {1385, 1385, 21019}, {1386, 1386, 21012},
                    {1387, 1387, 21013}, {1593, 1593, 21014}, {2118, 2119, 21011}, {2120, 2120, 21015},
                    {2121, 2121, 21016}, {2122, 2126, 21019}, {2127, 2127, 21017}};
    if (number)
        for (const auto& denial : kDenials)
            if (code >= denial.first && code <= denial.last)
                return denial.error;
    return Config::kResultFeatureError;
}

// The table applies to no-hold-conf alone, where 486 becomes 4. Other features, and status codes
// not listed, such as 500, give 1.
int32_t CFeatureManager::GetFeatureErrorFromSIPCode(const CBaseFeature& feature, int32_t statusCode)
{
    if (feature.fnu != L"no-hold-conf")
        return 1;
    static const struct {
        int32_t sip;
        int32_t result;
    } kCodes[] = {{404, 8}, {480, 49}, {486, 4}, {503, 21019}, {603, 78}};
    for (const auto& entry : kCodes)
        if (entry.sip == statusCode)
            return entry.result;
    return 1;
}

void CFeatureManager::OnTimeoutForFeatureInvocation()
{
    ZH_LOCK_SCOPE(m_Lock);
    for (unsigned i = 0; i < m_FeatureList.GetCount(); ++i) {
        CBaseFeature& feature = *m_FeatureList.GetAt(static_cast<int>(i));
        if (feature.IsInvocationTimedOut())
            RespondToFeatureInvocation(kTimedOut, feature.fnu, feature.location.Get());
    }
    // Started again after each pass, so the check for overdue invocations goes on.
    m_FeatureCheckTimer.Start();
}

void CFeatureManager::RespondToFeatureInvocation(int32_t code, const Utils::CStringW& name, int32_t location)
{
    ZH_LOCK_SCOPE(m_Lock);
    // The request is owned here from now on and freed on return. It has to outlive the sending
    // below, because the response is given a pointer to it.
    const std::unique_ptr<Msg::CBaseMessage> taken =
        FindPendingRequest(Msg::eMSG_FEATURE_INVOCATION_REQUEST, name, location);
    // The cast also yields null for a null pointer, so one test covers both no request and a
    // request of another type.
    const auto* request = dynamic_cast<const Msg::CFeatureInvocationRequest*>(taken.get());
    if (!request) {
        Utils::Log()->LogWarning(kOutcomeLog, L"Unable to locate pending feature invocation request.\n");
        return;
    }
    Msg::CFeatureInvocationResponse response;
    response.fnu = name;
    // Publications share one name, so the answer needs the type and location to tell which button
    // it is for.
    if (name == L"pub") {
        response.pubType = request->feature.pubType.Get();
        response.location = location;
    }
    // A reason set here is kept by FillFeatureResponse; it is also the text from which a denial
    // code may be read.
    if (const CBaseFeature* entry = m_FeatureList.FindByName(name))
        if (entry->FindAttribute(L"qelto-zq-destination"))
            response.reason = entry->GetAttributeValue(L"qelto-zq-destination");
    FillFeatureResponse(response, *request, code);
}

void CFeatureManager::RespondToFeatureAction(int32_t code, const Msg::CFeatureActionRequest& request)
{
    Msg::CFeatureActionResponse response;
    FillFeatureResponse(response, request, code);
}

void CFeatureManager::FillFeatureResponse(Msg::CBaseResponse& response, const Msg::CBaseRequest& request, int32_t code)
{
    response.SetRequestInfo(&request);
    response.statusCode = static_cast<unsigned>(code);
    // An empty reason gets the text of the code. A reason already present is kept, and with the
    // forbidden result it refines the status: "Denied (x 1039)" turns it into 21018.
    if (response.reason.IsEmpty())
        response.reason = Config::ResultCodeToText(code);
    else if (code == Config::kResultSipForbidden)
        response.statusCode = static_cast<unsigned>(GetFeatureErrorFromReason(response.reason));
    GetMessageManager()->SendToSender(&response);
}

} // namespace Control

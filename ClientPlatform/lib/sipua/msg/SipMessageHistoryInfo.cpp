// The History-Info entries of a call that the call server diverted, reduced
// to the one entry the user interface shows: the directory number or skill
// hunt group the call was offered through, or the redirection that brought
// it, with the first forwarding party.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "sip/msg/ReasonHeaders.h"
#include "sipua/msg/SipMessageHeaderAccess.h"
#include "sipua/msg/SipMessageLog.h"

#include <cstring>

namespace ZHSIP {

using com::qelto::sip::HistoryInfoHeader;

namespace {

bool Has(const char* text, const char* word)
{
    return std::strstr(text, word) != nullptr;
}

bool HasAny(const char* text, const char* const* words)
{
    for (; *words != nullptr; ++words) {
        if (Has(text, *words))
            return true;
    }
    return false;
}

const char* const kRedirectionServices[] = {"pickup",         "send-all-calls", "cover-busy",
                                            "cover-no-reply", "bridge-on",      nullptr};
const char* const kCallForwarding[] = {"CFI", "CFB", "CFNR", nullptr};
const char kGroupPage[] = "Reason=Group Page Termination";

// '"display name" <scheme:user@host?headers>'.
void AppendEntry(CStr& text, const HistoryInfoHeader& entry)
{
    if (!entry.getDisplayName().isNull()) {
        text.AppendChar('"');
        text.Append(entry.getDisplayName().getText());
        text.Append("\" ");
    }
    text.AppendChar('<');
    text.Append(entry.getScheme().getName());
    text.AppendChar(':');
    text.Append(entry.getUser().getText());
    text.AppendChar('@');
    text.Append(entry.getHostName().getText());
    text.AppendChar('?');
    text.Append(entry.getHeaders().getText());
    text.AppendChar('>');
}

// What the visit has found so far.
struct HistoryState {
    const HistoryInfoHeader* directoryNumber = nullptr;
    const HistoryInfoHeader* skill = nullptr;
    bool redirected = false;
    bool groupPage = false;
    bool printed = false;
    CStr firstForwardingParty;
    bool matched = false;
};

// Applies the rules to one entry in their order; false when the visit stops.
bool VisitEntry(const HistoryInfoHeader& entry, const char* headers, HistoryState& state, CStr& text)
{
    const bool reason = Has(headers, "qelto-zq-reason");
    if (state.directoryNumber == nullptr && reason && Has(headers, "kxz-directory-number")) {
        state.directoryNumber = &entry;
        state.matched = true;
        if (state.redirected)
            return false;
    }
    if (state.skill == nullptr && state.directoryNumber == nullptr && reason && Has(headers, "skill-hunt-group")) {
        state.skill = &entry;
        state.matched = true;
    }
    if (!state.groupPage && Has(headers, kGroupPage)) {
        state.groupPage = true;
        state.matched = true;
        text.AppendChar(';');
        text.Append(kGroupPage);
    }
    if (!state.redirected && reason &&
        (Has(headers, "redirection-on-no-answer") || Has(headers, "redirection-on-roif-roof"))) {
        state.redirected = true;
        state.matched = true;
        if (state.directoryNumber != nullptr)
            return false;
    }
    if (state.directoryNumber == nullptr && state.skill == nullptr && Has(headers, "Reason=Redirection")) {
        const bool forwarded = HasAny(headers, kCallForwarding);
        if (forwarded || HasAny(headers, kRedirectionServices)) {
            state.matched = true;
            if (!state.printed) {
                AppendEntry(text, entry);
                state.printed = true;
            }
        }
        // Entries are visited from the last: the earliest forwarding in the
        // header order is the one kept.
        if (forwarded) {
            state.firstForwardingParty.Assign(entry.getUser().getText());
            state.firstForwardingParty.AppendChar('@');
            state.firstForwardingParty.Append(entry.getHostName().getText());
        }
    }
    return true;
}

} // namespace

bool CSipMessage::GetHistoryInfo(CStr& text)
{
    const com::qelto::sip::_Message* message = GetSipMessage();
    if (message == nullptr)
        return false;
    HistoryState state;
    const int32_t count = message->getHeaderCount(com::qelto::sip::Header::HISTORY_INFO);
    for (int32_t i = count - 1; i >= 0; --i) {
        const auto* entry = HeaderAt<HistoryInfoHeader>(*message, com::qelto::sip::Header::HISTORY_INFO, i);
        if (entry == nullptr) {
            MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "GetHistoryInfo: error getting header, i =%d.\n", i);
            return state.matched;
        }
        const char* headers = entry->getHeaders().getText();
        if (headers == nullptr)
            continue;
        if (!VisitEntry(*entry, headers, state, text))
            break;
    }
    if (state.directoryNumber != nullptr) {
        AppendEntry(text, *state.directoryNumber);
        if (state.redirected) {
            text.AppendChar(';');
            text.Append("cc-redirect");
        }
    } else if (state.skill != nullptr) {
        AppendEntry(text, *state.skill);
    }
    if (!state.firstForwardingParty.IsEmpty()) {
        text.Append("<first_cfwd_party=");
        text.Append(state.firstForwardingParty.GetText());
        text.AppendChar('>');
    }
    return state.matched;
}

} // namespace ZHSIP

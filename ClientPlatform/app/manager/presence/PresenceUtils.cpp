/*
 * Translates between SIP presence tuples and the client's presence elements, and builds the
 * addresses used in requests. Incoming tuples enter through AddTupleToRecord, which picks the
 * person or channel conversion and stores the result in the contact's data. Outgoing tuples are
 * filled by StateToUserTuple and NoteToTuple. The functions keep no state of their own, but the
 * address builders read the domain and server from the configuration. The mappings are not exact
 * inverses: state 14 becomes activity 29, which reads back as state 1.
 */
#include "manager/presence/PresenceUtils.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

namespace PresenceUtils {

namespace {

Utils::CStringW Parameter(int32_t number)
{
    return Config::CConfigurationManager::GetInstance()->GetStringValue(number, Utils::CStringW());
}

// The format must hold exactly two %ls fields, user part first; the public functions pass their
// caller's format through unchecked.
Utils::CStringW Formatted(const wchar_t* format, const Utils::CStringW& a, const Utils::CStringW& b)
{
    Utils::CStringW out;
    out.Format(format, a.GetString(), b.GetString());
    return out;
}

// With no activities the result is -1, which PersonTupleToElement turns into state 15 through its
// default case.
int32_t FirstActivity(const SipEvents::CPresenceTuple& tuple)
{
    return tuple.activities.GetCount() > 0 ? *tuple.activities.GetAt(0) : -1;
}

} // namespace

bool MakeUserAtDomain(Utils::CStringW& out, const Utils::CStringW& uri, const wchar_t* format)
{
    const Utils::CURI address(uri);
    const Utils::CStringW host = address.GetHost();
    if (!host.IsEmpty()) {
        out = Formatted(format, address.GetUser(), host);
        return true;
    }
    Utils::CStringW domain = Parameter(Config::Param::SipDomain);
    if (domain.IsEmpty())
        domain = Parameter(Config::Param::PresenceServerInUse);
    if (domain.IsEmpty())
        return false;
    out = Formatted(format, uri, domain);
    return true;
}

// stripParameters matters only with useOwnHost; otherwise the URI's host is replaced by the
// presence server.
bool GenerateRequestURI(Utils::CStringW& out, bool useOwnHost, const Utils::CStringW& uri, const wchar_t* format,
                        bool stripParameters)
{
    const Utils::CURI address(uri);
    if (useOwnHost) {
        out = Formatted(format, address.GetUser(), stripParameters ? address.GetHostNoParams() : address.GetHost());
        return true;
    }
    const Utils::CStringW server = Parameter(Config::Param::PresenceServerInUse);
    if (server.IsEmpty() || server == L"0.0.0.0") {
        Utils::Log()->LogError(
            Utils::LOG_CAT_PRESENCE,
            L"PresenceUtils: GenerateRequestURI: Presence server info could not be retrieved from config manager \n");
        return false;
    }
    out = Formatted(format, address.GetUser(), server);
    return true;
}

bool MakeListURI(Utils::CStringW& out, const Utils::CStringW& uri, const Utils::CStringW& contentId)
{
    Utils::CStringW userAtDomain;
    if (!MakeUserAtDomain(userAtDomain, uri, L"%ls@%ls"))
        return false;
    out = Formatted(L"%ls;list=cid:%ls", userAtDomain, contentId);
    return true;
}

// Several states share an activity, so the exact state cannot be recovered from it. Unlisted
// states give 27.
etPresenceState PresenceStateToActivity(int32_t state)
{
    switch (state) {
    case 0:
        return 1;
    case 1:
    case 14:
        return 29;
    case 2:
    case 3:
        return 3;
    case 4:
    case 5:
        return 12;
    case 6:
        return 5;
    case 9:
    case 12:
        return 0;
    case 11:
    case 13:
        return 23;
    default:
        return 27;
    }
}

int32_t RetentionToTupleRetention(int32_t retention)
{
    return retention >= 0 && retention <= 2 ? retention : -1;
}

// Lists the exceptions, so any other number, even -1 or an unknown state, counts as manual.
bool IsManualPresenceState(int32_t state)
{
    return state != 1 && state != 4 && state != 5 && state != 12 && state != 14;
}

float TuplePriority(bool high)
{
    return high ? 0.8f : 0.1f;
}

// Compares a lowercased copy, so the case of the class text does not matter. Unknown texts give
// -1.
int32_t ClassTextToChannel(const Utils::CStringW& classText)
{
    Utils::CStringW text = classText;
    text.MakeLower();
    if (text == L"phone")
        return 5;
    if (text == L"enterprise im")
        return 1;
    if (text == L"video")
        return 4;
    if (text == L"qelto application")
        return 0;
    if (text == L"internet im")
        return 2;
    return -1;
}

// Channels 5 and 6 share one text, so channel 6 reads back as 5.
Utils::CStringW ChannelToClassText(int32_t channel)
{
    switch (channel) {
    case 0:
        return L"Qelto Application";
    case 1:
        return L"Enterprise IM";
    case 4:
        return L"Video";
    case 5:
    case 6:
        return L"Phone";
    default:
        return Utils::CStringW();
    }
}

void TupleToElement(const SipEvents::CPresenceTuple& tuple, CPresenceElement& element)
{
    element.channel = ClassTextToChannel(tuple.classText);
    if (tuple.basicStatus != 0)
        element.state = tuple.basicStatus == 1 ? 0 : 1;
    else
        element.state = tuple.classText == L"enterprise im" ? 1 : 0;
    // The first activity overrides the basic status: status 1 alone gives state 0, but with
    // activity 3 the state becomes 2. An activity outside the list gives -1 rather than falling
    // back to the basic status.
    if (tuple.activities.GetCount() > 0) {
        switch (FirstActivity(tuple)) {
        case 0:
        case 31:
            element.state = 9;
            break;
        case 1:
            element.state = 0;
            break;
        case 3:
            element.state = 2;
            break;
        case 5:
            element.state = 6;
            break;
        case 12:
            element.state = 4;
            break;
        case 23:
        case 26:
            element.state = 13;
            break;
        case 29:
            element.state = 1;
            break;
        default:
            element.state = -1;
            break;
        }
    }
    const struct {
        const wchar_t* text;
        int32_t code;
    } classes[] = {{L"Qelto.WJC", 0},   {L"Qelto.WJA", 4},  {L"Qelto.WJPS", 3},
                   {L"Qelto.Phone", 2}, {L"Qelto.KLWV", 6}, {L"OCS", 1}};
    // Stays -1 unless the device class matches an entry exactly, including case.
    element.vClass = -1;
    for (const auto& entry : classes)
        if (tuple.deviceClass == entry.text)
            element.vClass = entry.code;
    element.contact = tuple.contact;
    // An empty note leaves the element's message as the caller passed it.
    if (!tuple.note.IsEmpty())
        element.message.Set(tuple.note);
    element.retention = tuple.retention;
}

// Sets only the state and, for device class person, vClass. The other fields keep what the caller
// passed in. More activities are known here than for channels, and unknown ones give 15, not -1.
void PersonTupleToElement(const SipEvents::CPresenceTuple& tuple, CPresenceElement& element)
{
    switch (FirstActivity(tuple)) {
    case 0:
    case 31:
        element.state = 9;
        break;
    case 1:
        element.state = 0;
        break;
    case 2:
    case 5:
    case 24:
        element.state = 6;
        break;
    case 3:
        element.state = 2;
        break;
    case 7:
        element.state = 11;
        break;
    case 11:
        element.state = 8;
        break;
    case 12:
        element.state = 4;
        break;
    case 14:
    case 23:
    case 26:
        element.state = 13;
        break;
    case 16:
        element.state = 10;
        break;
    case 27:
    case 29:
        element.state = 1;
        break;
    default:
        element.state = 15;
        break;
    }
    if (tuple.deviceClass == L"person")
        element.vClass = 5;
}

// State -1 means no manual state and is handled apart, since PresenceStateToActivity would give 27
// for it. It yields activity 1, status 1, disposition 0 and retention 2; state 4 yields activity
// 12, status 0, disposition 1 and retention 1.
void StateToUserTuple(int32_t state, SipEvents::CPresenceTuple& tuple)
{
    tuple.id = L"qelto-user";
    tuple.classText = L"Qelto Application";
    tuple.priority = TuplePriority(false);
    // Cleared first because readers look only at the first activity, and a reused tuple would
    // still have its old one there.
    tuple.activities.DeleteAll();
    tuple.activities.Add(state == -1 ? 1 : PresenceStateToActivity(state));
    tuple.contact = L"Manual Disposition";
    tuple.deviceClass = L"Qelto.Agent";
    const bool none = state == -1;
    tuple.basicStatus = none ? 1 : 0;
    tuple.disposition = none ? 0 : 1;
    tuple.retention = none ? 2 : 1;
}

// Has the same class text as the manual state tuple; the contact text Note is what keeps
// IsManualDispositionTuple from matching it. An empty note gets retention 2, as state -1 does
// above.
void NoteToTuple(const Utils::CStringW& note, SipEvents::CPresenceTuple& tuple)
{
    tuple.id = L"qelto-user-note";
    tuple.classText = L"Qelto Application";
    tuple.priority = TuplePriority(false);
    tuple.activities.DeleteAll();
    tuple.activities.Add(29);
    tuple.note = note;
    tuple.retention = note.IsEmpty() ? 2 : 1;
    tuple.contact = L"Note";
    tuple.deviceClass = L"Qelto.Agent";
    tuple.basicStatus = 1;
    tuple.disposition = -1;
}

bool IsManualDispositionTuple(const SipEvents::CPresenceTuple& tuple)
{
    return ClassTextToChannel(tuple.classText) == 0 && tuple.contact == L"Manual Disposition";
}

// The caller keeps personRead across the tuples of one document, starting at false, so that the
// first person tuple wins and later ones are skipped. Tuples with an empty class text are dropped.
void AddTupleToRecord(const SipEvents::CPresenceTuple& tuple, CPresenceElement& element, CPresenceData& data,
                      bool& personRead)
{
    if (tuple.classText == L"person") {
        if (personRead)
            return;
        PersonTupleToElement(tuple, element);
        data.personData.Set(element);
        personRead = true;
    } else if (!tuple.classText.IsEmpty()) {
        TupleToElement(tuple, element);
        data.channelData.Add(element);
    }
}

Utils::CStringW PresentityOf(const Utils::CStringW& entity)
{
    const int pres = entity.Find(L"pres:");
    return pres >= 0 ? entity.Mid(pres + 5) : entity;
}

} // namespace PresenceUtils

// SipEvents::CDialogStateEvent: reads a dialog-info body element by element.
// Children of one element are searched forward in document order, each
// search starting after the child found last at that level, so elements
// are expected in the order the package defines.
#include "manager/presence/events/DialogStateEvent.h"

#include "core/base/TextConversion.h"
#include "core/xml/Markup.h"

#include <climits>
#include <cwchar>
#include <vector>

namespace SipEvents {
namespace {

constexpr const wchar_t* kDialogLineParam = L"+qelto-zq-line";
constexpr const wchar_t* kQoext = L"qoext=";

int32_t DialogDirection(const Utils::CStringW& text)
{
    if (text == L"initiator")
        return CDialogInfo::DIRECTION_INITIATOR;
    if (text == L"recipient")
        return CDialogInfo::DIRECTION_RECIPIENT;
    return CDialogInfo::DIRECTION_NONE;
}

int32_t DialogState(const Utils::CStringW& text)
{
    if (text == L"trying")
        return CDialogInfo::STATE_TRYING;
    if (text == L"early")
        return CDialogInfo::STATE_EARLY;
    if (text == L"confirmed")
        return CDialogInfo::STATE_CONFIRMED;
    if (text == L"terminated")
        return CDialogInfo::STATE_TERMINATED;
    return CDialogInfo::STATE_OTHER;
}

int32_t DialogHoldState(const Utils::CStringW& text)
{
    if (text == L"held")
        return CDialogInfo::HOLD_HELD;
    if (text == L"soft-held")
        return CDialogInfo::HOLD_SOFT_HELD;
    if (text == L"not-held")
        return CDialogInfo::HOLD_NOT_HELD;
    return CDialogInfo::HOLD_NONE;
}

int32_t DialogAlerting(const Utils::CStringW& text)
{
    if (text == L"external")
        return CDialogInfo::ALERT_EXTERNAL;
    if (text == L"priority")
        return CDialogInfo::ALERT_PRIORITY;
    if (text == L"intercom")
        return CDialogInfo::ALERT_INTERCOM;
    if (text == L"no-ring")
        return CDialogInfo::ALERT_NO_RING;
    return CDialogInfo::ALERT_INTERNAL;
}

// The leading decimal digits as a number (0 without any), held at the
// 32-bit limit.
int32_t LeadingNumber(const Utils::CStringW& text)
{
    int64_t value = 0;
    for (int i = 0; i < text.GetLength() && text.GetAt(i) >= L'0' && text.GetAt(i) <= L'9'; ++i) {
        value = value * 10 + (text.GetAt(i) - L'0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// Display names arrive as bytes widened one by one; such text is decoded
// again as UTF-8.
Utils::CStringW RepairDisplayName(const Utils::CStringW& name)
{
    for (int i = 0; i < name.GetLength(); ++i)
        if (static_cast<uint32_t>(name.GetAt(i)) > 128)
            return Utils::NarrowedWideToWideString(name);
    return name;
}

// The "identity" child of the party element the reader is in.
void ReadIdentity(XML::CMarkup& xml, CDialogParty& party)
{
    if (!xml.FindElem(L"identity"))
        return;
    party.displayName = RepairDisplayName(xml.GetElemAttrib(L"display"));
    party.identity = CDialogStateEvent::RewriteExtension(xml.GetElemData());
}

void ReadLocalParty(XML::CMarkup& xml, CDialogParty& party)
{
    xml.IntoElem();
    ReadIdentity(xml, party);
    if (xml.FindElem(L"target")) {
        party.target = CDialogStateEvent::RewriteExtension(xml.GetElemAttrib(L"uri"));
        xml.IntoElem();
        while (xml.FindElem(L"param")) {
            if (xml.GetElemAttrib(L"pname") == kDialogLineParam) {
                party.lineNumber = LeadingNumber(xml.GetElemAttrib(L"pval"));
                break;
            }
        }
        xml.OutOfElem();
    }
    xml.OutOfElem();
}

void ReadRemoteParty(XML::CMarkup& xml, CDialogParty& party)
{
    xml.IntoElem();
    ReadIdentity(xml, party);
    if (xml.FindElem(L"target")) {
        party.target = xml.GetElemAttrib(L"uri");
        const Utils::CStringW extension = xml.GetElemAttrib(L"qoext");
        if (!extension.IsEmpty())
            party.target = CDialogStateEvent::RewriteExtension(party.target + L" qoext=" + extension);
    }
    xml.OutOfElem();
}

CDialogInfo ReadDialog(XML::CMarkup& xml)
{
    CDialogInfo dialog;
    dialog.dialogId = xml.GetElemAttrib(L"id");
    dialog.callId = xml.GetElemAttrib(L"call-id");
    dialog.localTag = xml.GetElemAttrib(L"local-tag");
    dialog.remoteTag = xml.GetElemAttrib(L"remote-tag");
    dialog.direction = DialogDirection(xml.GetElemAttrib(L"direction"));
    xml.IntoElem();
    if (xml.FindElem(L"state"))
        dialog.state = DialogState(xml.GetElemData());
    if (xml.FindElem(L"qz:hold-state"))
        dialog.holdState = DialogHoldState(xml.GetElemData());
    if (xml.FindElem(L"qz:alert-info"))
        dialog.alerting = DialogAlerting(xml.GetElemData());
    if (xml.FindElem(L"local"))
        ReadLocalParty(xml, dialog.local);
    if (xml.FindElem(L"remote"))
        ReadRemoteParty(xml, dialog.remote);
    xml.OutOfElem();
    return dialog;
}

} // namespace

bool CDialogStateEvent::parseXML(const Utils::CStringW& body)
{
    XML::CMarkup xml;
    if (!xml.SetDoc(body)) {
        SetError(L"%ls", xml.GetError().GetString());
        return false;
    }
    if (!xml.FindElem(L"dialog-info")) {
        SetError(L"\"dialog-info\" Element not found in XML\n %ls", body.GetString());
        return false;
    }
    m_partial = xml.GetElemAttrib(L"state") != L"full";
    m_entity = xml.GetElemAttrib(L"entity");
    const Utils::CStringW extension = xml.GetElemAttrib(L"qoext");
    if (!extension.IsEmpty())
        m_entity = RewriteExtension(m_entity + L" qoext=" + extension);
    xml.IntoElem();
    while (xml.FindElem(L"dialog"))
        m_dialogs.push_back(ReadDialog(xml));
    return true;
}

Utils::CStringW CDialogStateEvent::RewriteExtension(const Utils::CStringW& text)
{
    if (text.Find(L'@') < 0 || text.Find(kQoext) < 0)
        return text;
    Utils::CStringW result;
    Utils::CStringW extension;
    bool found = false;
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(L' ', start);
        if (end < 0)
            end = text.GetLength();
        const Utils::CStringW piece = text.Mid(start, end - start);
        start = end + 1;
        if (piece.IsEmpty())
            continue;
        const int at = piece.Find(kQoext);
        if (at < 0) {
            if (!result.IsEmpty())
                result += L";";
            result += piece;
            continue;
        }
        extension = piece.Mid(at + static_cast<int>(wcslen(kQoext)));
        const int open = extension.Find(L'"');
        const int close = open < 0 ? -1 : extension.Find(L'"', open + 1);
        if (close > open + 1)
            extension = extension.Mid(open + 1, close - open - 1);
        found = true;
    }
    if (!found)
        return result;
    // The user part: between the first ":" and the first "@".
    const int colon = result.Find(L':');
    const int at = result.Find(L'@');
    if (colon >= 0 && at > colon + 1)
        result.Replace(result.Mid(colon + 1, at - colon - 1), extension);
    return result;
}

} // namespace SipEvents

// SipEvents::CPresenceEvent: writes and reads XPIDF documents with
// XML::CMarkup.
#include "manager/presence/events/PresenceEvent.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/data/XpidfTexts.h"
#include "core/xml/Markup.h"

#include <atomic>
#include <locale>
#include <sstream>

namespace SipEvents {
namespace {

constexpr int32_t kMaxAtomId = 100000;
constexpr float kPriorityWhenAbsent = 0.7f;
constexpr const wchar_t* kXpidfPrologue =
    L"<?xml version=\"1.0\"?>\n<!DOCTYPE presence\nPUBLIC \"-//IETF//DTD RFCxxxx XPIDF 1.0//EN\" \"xpidf.dtd\">\n";

std::atomic<int32_t> g_atomId{0};

int32_t NextAtomId()
{
    int32_t current = g_atomId.load();
    int32_t next = 0;
    do {
        next = current + 1 > kMaxAtomId ? 0 : current + 1;
    } while (!g_atomId.compare_exchange_weak(current, next));
    return next;
}

int32_t SubstatusCode(const Utils::CStringW& text)
{
    const struct {
        const wchar_t* text;
        int32_t code;
    } table[] = {
        {L"online", 0},     {L"busy", 6},       {L"berightback", 2},   {L"away", 2},
        {L"onthephone", 4}, {L"outtolunch", 2}, {L"onaconference", 5}, {L"donotdisturb", 6},
    };
    for (const auto& row : table)
        if (text == row.text)
            return row.code;
    return 1;
}

// The leading decimal number of the text, read the same in every locale;
// 0 when it does not start with one.
float ReadPriority(const Utils::CStringW& text)
{
    std::istringstream stream(Utils::WideToNarrow(text).GetString());
    stream.imbue(std::locale::classic());
    double value = 0;
    if (!(stream >> value))
        return 0;
    return static_cast<float>(value);
}

const wchar_t* NormalisedStatus(const Utils::CStringW& status)
{
    return status == L"open" ? L"open" : L"closed";
}

} // namespace

int32_t CPresenceEvent::GetAtomId()
{
    return g_atomId.load();
}

void CPresenceEvent::SetAtomId(int32_t id)
{
    g_atomId.store(id);
}

bool CPresenceEvent::SetLocalURI(const Utils::CStringW& uri)
{
    if (uri.IsEmpty())
        return false;
    m_localURI = uri;
    return true;
}

bool CPresenceEvent::SetFarEndURI(const Utils::CStringW& uri)
{
    if (uri.IsEmpty())
        return false;
    m_current.farEndURI = uri;
    return true;
}

void CPresenceEvent::SetBasicStatus(int32_t stateCode)
{
    m_current.basicStatus = stateCode == 0 ? L"open" : L"closed";
}

Utils::CStringW CPresenceEvent::build()
{
    m_atoms.push_back(m_current);
    const CPresenceInfo& atom = m_atoms.front();
    const int32_t atomId = NextAtomId();

    Utils::CStringW priority;
    priority.Format(L"%7.6f", static_cast<double>(atom.priority));
    XML::CMarkup xml;
    xml.AddElem(L"presence");
    xml.IntoElem();
    xml.AddElem(L"presentity");
    xml.SetElemAttrib(L"uri", (Data::XpidfUri(atom.farEndURI) + L";method=SUBSCRIBE").GetString());
    xml.AddElem(L"atom");
    xml.SetElemAttrib(L"id", Utils::CStringW(atomId).GetString());
    xml.IntoElem();
    xml.AddElem(L"address");
    xml.SetElemAttrib(L"uri", (Data::XpidfUri(m_localURI) + L";user=ip").GetString());
    xml.SetElemAttrib(L"priority", priority.GetString());
    xml.IntoElem();
    xml.AddElem(L"status");
    xml.SetElemAttrib(L"status", NormalisedStatus(atom.basicStatus));
    xml.AddElem(L"msnsubstatus");
    xml.SetElemAttrib(L"substatus", Data::XpidfSubstatus(atom.substatus));
    return kXpidfPrologue + xml.GetDoc();
}

bool CPresenceEvent::parseXML(const Utils::CStringW& body)
{
    XML::CMarkup xml;
    if (!xml.SetDoc(body)) {
        SetError(L"%ls", xml.GetError().GetString());
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"CPresenceEvent::parseXML: xml.SetDoc failed: '%ls'.",
                               xml.GetError().GetString());
        return false;
    }
    if (!xml.FindElem(L"presence")) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"CPresenceEvent::parseXML: 'presence' element was not found.");
        return false;
    }
    xml.IntoElem();
    if (!xml.FindElem(L"presentity")) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CPresenceEvent::parseXML: 'presentity' element was not found.");
        return false;
    }
    m_localURI = xml.GetElemAttrib(L"uri");
    if (m_localURI.IsEmpty()) {
        SetError(L"LOCAL URI not found in XML\n %ls", body.GetString());
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"CPresenceEvent::parseXML: LOCAL URI not found in %ls\n",
                               body.GetString());
        return false;
    }
    while (xml.FindElem(L"atom")) {
        xml.IntoElem();
        if (!xml.FindElem(L"address")) {
            SetError(L"ADDRESS Element not found in XML\n %ls", body.GetString());
            Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                                   L"CPresenceEvent::parseXML: ADDRESS Element not found: %ls\n", body.GetString());
            return false;
        }
        m_current.farEndURI = xml.GetElemAttrib(L"uri");
        if (m_current.farEndURI.IsEmpty()) {
            SetError(L"FarEnd URI not found in XML\n %ls", body.GetString());
            Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"CPresenceEvent::parseXML: FarEnd URI not found in %ls\n",
                                   body.GetString());
            return false;
        }
        const Utils::CStringW priority = xml.GetElemAttrib(L"priority");
        if (priority.IsEmpty()) {
            m_current.priority = kPriorityWhenAbsent;
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                                   L"CPresenceEvent::parseXML: Priority Attribute not found: %ls\n", body.GetString());
        } else {
            m_current.priority = ReadPriority(priority);
        }
        xml.IntoElem();
        if (!xml.FindElem(L"status")) {
            SetError(L"STATUS Element not found in XML\n %ls", body.GetString());
            Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                                   L"CPresenceEvent::parseXML: STATUS Element not found: %ls\n", body.GetString());
            return false;
        }
        m_current.basicStatus = NormalisedStatus(xml.GetElemAttrib(L"status"));
        if (xml.FindElem(L"msnsubstatus")) {
            m_current.substatus = SubstatusCode(xml.GetElemAttrib(L"substatus"));
        } else {
            m_current.substatus = -1;
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresenceEvent::parseXML: 'msnsubstatus' was not found.");
        }
        xml.OutOfElem();
        xml.OutOfElem();
        m_atoms.push_back(m_current);
    }
    return true;
}

} // namespace SipEvents

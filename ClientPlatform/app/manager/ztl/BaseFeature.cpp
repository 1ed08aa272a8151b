// Control::CBaseFeature: copies, attributes, the invocation URI and the
// publish template.
#include "manager/ztl/BaseFeature.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/xml/Markup.h"
#include "manager/ztl/AgentPassword.h"

namespace Control {
namespace {

constexpr int kFeatureLog = Utils::LOG_CAT_ZTL;
constexpr const wchar_t* kFnuMarker = L"qelto-zq-fnu=";

// "$REQUIRED" or "$Required": a value the invocation must supply.
bool HasRequiredMarker(const Utils::CStringW& text)
{
    return text.Contains(L"$REQUIRED") || text.Contains(L"$Required");
}

// name, or name "=" value; a destination or extension given as a URI with
// a user part is reduced to that user part, in the attribute too.
Utils::CStringW FormatAttribute(CFeatureAttribute& attribute)
{
    const Utils::CStringW& value = attribute.value.Get();
    if (value.IsEmpty())
        return attribute.name;
    if (attribute.name == L"qelto-zq-destination" || attribute.name == L"qelto-zq-extension") {
        const Utils::CStringW user = Utils::CURI(value).GetUser();
        if (!user.IsEmpty())
            attribute.value.Value() = user;
    }
    return attribute.name + L"=" + attribute.value.Get();
}

} // namespace

CBaseFeature::CBaseFeature()
{
    state = L"off";
}

CBaseFeature::CBaseFeature(const CBaseFeature& other) : CFeature(other)
{
    CopyOwnMembers(other);
}

CBaseFeature& CBaseFeature::operator=(const CBaseFeature& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CBaseFeature::~CBaseFeature() = default;

void CBaseFeature::Assign(const CBaseFeature& other)
{
    if (this == &other)
        return;
    CFeature::operator=(other);
    CopyOwnMembers(other);
}

void CBaseFeature::CopyOwnMembers(const CBaseFeature& other)
{
    m_nSessionId = other.m_nSessionId;
    m_nRegistrantListenerId = other.m_nRegistrantListenerId;
    m_sUser = other.m_sUser;
    m_tInvocationTime = other.m_tInvocationTime;
    m_bStateFollowsAction = other.m_bStateFollowsAction;
    m_bScreenShown = other.m_bScreenShown;
    m_nOrigin = other.m_nOrigin;
    m_pObserver = other.m_pObserver;
    m_pSignalingInterface = other.m_pSignalingInterface;
    m_sPublishEvent = other.m_sPublishEvent;
    m_Publish = other.m_Publish;
}

bool CBaseFeature::HasSameAttributes(const CBaseFeature& other) const
{
    if (attributeList.GetCount() != other.attributeList.GetCount())
        return false;
    for (unsigned i = 0; i < attributeList.GetCount(); ++i) {
        const CFeatureAttribute& mine = *attributeList.GetAt(static_cast<int>(i));
        const CFeatureAttribute& theirs = *other.attributeList.GetAt(static_cast<int>(i));
        if (mine.name != theirs.name || mine.value.Get() != theirs.value.Get())
            return false;
    }
    return true;
}

void CBaseFeature::SetFnu(const Utils::CStringW& text)
{
    const int at = text.Find(kFnuMarker);
    fnu = at < 0 ? text : text.Mid(at + Utils::CStringW(kFnuMarker).GetLength());
    Utils::Log()->LogDebug(kFeatureLog, L"SetFnu(): FNU is set to %ls.", fnu.GetString());
}

const CFeatureAttribute* CBaseFeature::FindAttribute(const Utils::CStringW& name) const
{
    for (unsigned i = 0; i < attributeList.GetCount(); ++i)
        if (attributeList.GetAt(static_cast<int>(i))->name == name)
            return attributeList.GetAt(static_cast<int>(i));
    return nullptr;
}

Utils::CStringW CBaseFeature::GetAttributeValue(const Utils::CStringW& name) const
{
    const CFeatureAttribute* attribute = FindAttribute(name);
    return attribute ? attribute->value.Get() : Utils::CStringW();
}

Utils::CStringW CBaseFeature::GetActionValue() const
{
    return GetAttributeValue(L"qelto-zq-action");
}

Utils::CStringW CBaseFeature::GetDestination() const
{
    if (FindAttribute(L"qelto-zq-extension"))
        return GetAttributeValue(L"qelto-zq-extension");
    return GetAttributeValue(L"qelto-zq-destination");
}

void CBaseFeature::SetAttribute(const Utils::CStringW& name, const Utils::CStringW& value)
{
    bool found = false;
    for (unsigned i = 0; i < attributeList.GetCount(); ++i) {
        CFeatureAttribute& attribute = *attributeList.GetAt(static_cast<int>(i));
        if (attribute.name == name) {
            attribute.value.Value() = value;
            found = true;
        }
    }
    if (!found) {
        CFeatureAttribute attribute;
        attribute.name = name;
        attribute.value.Value() = value;
        attributeList.Add(attribute);
    }
}

void CBaseFeature::PrepareInvocationURI()
{
    const Utils::CStringW base = m_sUser + L";" + kFnuMarker + fnu;
    // The one attribute a URI carries alone, when the rule names one.
    CFeatureAttribute* only = nullptr;
    bool single = false;
    for (unsigned i = 0; i < attributeList.GetCount(); ++i) {
        CFeatureAttribute& attribute = *attributeList.GetAt(static_cast<int>(i));
        if (fnu == L"no-hold-conf" ? attribute.name == L"qelto-zq-destination"
                                   : attribute.name == L"qelto-zq-action" && attribute.value.Get() == L"off") {
            only = &attribute;
            break;
        }
    }
    if (fnu == L"no-hold-conf") {
        // Without a destination the URI stays as it was.
        if (!only)
            return;
        single = true;
    } else {
        single = only != nullptr;
    }
    if (single) {
        m_sInvocationURI = base + L";" + FormatAttribute(*only);
    } else {
        m_sInvocationURI = base;
        for (unsigned i = 0; i < attributeList.GetCount(); ++i)
            m_sInvocationURI += L";" + FormatAttribute(*attributeList.GetAt(static_cast<int>(i)));
    }
    Utils::Log()->LogDebug(kFeatureLog, L"Prepared URI: %ls", Utils::LoggableUri(m_sInvocationURI).GetString());
}

bool CBaseFeature::ParsePubPayload(const Utils::CStringW& text)
{
    XML::CMarkup xml;
    if (!xml.SetDoc(text) || !xml.FindElem() || xml.GetTagName() != L"PUBPayload")
        return false;
    xml.IntoElem();
    while (xml.FindElem()) {
        const Utils::CStringW tag = xml.GetTagName();
        if (tag == L"SIPEvent") {
            m_sPublishEvent = xml.GetElemData();
            m_sPublishEvent.Trim();
        } else if (tag == L"clientPublish") {
            m_Publish.ReadClientPublish(xml);
        }
    }
    SipEvents::CClientPublish& p = m_Publish;
    if (!HasRequiredMarker(p.agentEntity)) {
        if (HasRequiredMarker(p.nativeEntity)) {
            p.agentEntityPresent = false;
            p.nativeEntityPresent = true;
            p.nativeEntity = m_sUser;
        }
    } else {
        p.agentEntityPresent = true;
        p.nativeEntityPresent = false;
    }
    if (HasRequiredMarker(p.requestedStrokeCount.code)) {
        p.requestedStrokeCountPresent = false;
        p.agentEntityPresent = true;
        p.nativeEntityPresent = false;
    }
    if (HasRequiredMarker(p.requestedCWC.code)) {
        p.agentEntityPresent = true;
        p.nativeEntityPresent = false;
    }
    if (p.requestedKivmetr.objectValue.Contains(L"$Optional"))
        p.requestedKivmetr.objectValue = L"none";
    const Utils::CStringW type = pubType.Get();
    if (type == L"q-calls" && p.requestedQStatsPresent && p.requestedQStats.objectSkillPresent) {
        address = Utils::CStringW(p.requestedQStats.objectSkill);
    } else if (type == L"stroke-cnt" && p.requestedStrokeCountPresent) {
        bool number = false;
        p.requestedStrokeCount.code.ToInt(&number);
        address = number ? p.requestedStrokeCount.code : Utils::CStringW(L"0");
    } else if (type == L"assist" && p.requestedSupAssistPresent && p.requestedSupAssist.skill > 0) {
        address = Utils::CStringW(p.requestedSupAssist.skill);
    }
    if (HasRequiredMarker(p.requestedSupAssist.dialogID)) {
        p.requestedSupAssist.dialogID = L"none";
        p.requestedSupAssist.dialogIDPresent = false;
    }
    return true;
}

void CBaseFeature::ForgetAgentPassword()
{
    ClearAgentPassword(attributeList);
    m_sInvocationURI = WithoutAgentPasswordValue(m_sInvocationURI);
}

} // namespace Control

#include "manager/presence/events/FeatureStatusEvent.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/xml/Markup.h"

namespace SipEvents {
namespace {

// The "param" children of the current element; the last one found stays
// current, so a search for other children goes on after it.
void ReadParameters(XML::CMarkup& xml, std::vector<CFeatureParameter>& parameters)
{
    while (xml.FindElem(L"param")) {
        CFeatureParameter parameter;
        parameter.name = xml.GetElemAttrib(L"pname");
        parameter.value = xml.GetElemAttrib(L"qoext");
        if (parameter.value.IsEmpty())
            parameter.value = xml.GetElemAttrib(L"pval");
        parameters.push_back(parameter);
    }
}

CQeltoFeature ReadFeature(XML::CMarkup& xml)
{
    CQeltoFeature feature;
    feature.name = xml.GetElemAttrib(L"name");
    feature.status = xml.GetElemAttrib(L"status");
    xml.IntoElem();
    ReadParameters(xml, feature.parameters);
    while (xml.FindElem(L"Call-Info")) {
        CFeatureInfoBlock block;
        xml.IntoElem();
        ReadParameters(xml, block.parameters);
        xml.OutOfElem();
        feature.callInfo.push_back(block);
    }
    xml.OutOfElem();
    return feature;
}

// The text between the first ":" and the next "@"; empty without either.
Utils::CStringW ExtensionOf(const Utils::CStringW& entity)
{
    const int colon = entity.Find(L':');
    if (colon < 0)
        return Utils::CStringW();
    const int at = entity.Find(L'@', colon + 1);
    if (at < 0)
        return Utils::CStringW();
    return entity.Mid(colon + 1, at - colon - 1);
}

} // namespace

bool CQeltoFeatureStatusEvent::parseXML(const Utils::CStringW& body)
{
    XML::CMarkup xml;
    if (!xml.SetDoc(body)) {
        SetError(L"%ls", xml.GetError().GetString());
        Utils::Log()->LogError(Utils::LOG_CAT_SIPEVENTS, L"CQeltoFeatureStatusEvent::parseXML: xml.SetDoc failed: %ls",
                               xml.GetError().GetString());
        return false;
    }
    if (!xml.FindElem(L"feature-status")) {
        SetError(L"feature-status element is not found in XML.\n %ls", body.GetString());
        Utils::Log()->LogError(Utils::LOG_CAT_SIPEVENTS,
                               L"CQeltoFeatureStatusEvent::parseXML: feature-status element is not found: %ls",
                               xml.GetError().GetString());
        return false;
    }
    m_entity = xml.GetElemAttrib(L"entity");
    m_version = xml.GetAttribIntOrZero(L"version");
    m_state = xml.GetElemAttrib(L"state");
    const Utils::CStringW qoext = xml.GetElemAttrib(L"qoext");

    const Utils::CStringW extension = ExtensionOf(m_entity);
    if (extension.IsEmpty()) {
        SetError(L"Feature-status entity URI has no extension number.\n%ls", body.GetString());
        Utils::Log()->LogError(Utils::LOG_CAT_SIPEVENTS, L"CQeltoFeatureStatusEvent::ParseXML: %ls",
                               xml.GetError().GetString());
        return false;
    }
    if (!qoext.IsEmpty()) {
        m_entity.Replace(extension, qoext);
        m_extension = extension;
    }

    xml.IntoElem();
    while (xml.FindElem(L"feature"))
        m_features.push_back(ReadFeature(xml));
    return true;
}

} // namespace SipEvents

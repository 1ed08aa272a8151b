#include "agent/control/FeatureModel.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <exception>

namespace {

constexpr int kFeatureH323 = 1;
constexpr int kFeatureSip = 2;
constexpr int kReasonCodeWithoutHash = 825;

bool IsLogout(const CFeature* feature)
{
    return feature && feature->fnu == L"agent-logout";
}

QString FirstAttributeValue(const CFeature& feature, const wchar_t* name)
{
    for (unsigned i = 0; i < feature.attributeList.GetSize(); ++i) {
        const CFeatureAttribute& attribute = *feature.attributeList.GetAt(static_cast<int>(i));
        if (attribute.name == name)
            return ToQString(attribute.value.Get());
    }
    return QString();
}

// Setting 825; off when it cannot be read.
bool ReasonCodeWithoutHash()
{
    try {
        bool value = false;
        const int result = WEQConfigurationModule::GetSetting(kReasonCodeWithoutHash, value);
        if (result == 0)
            return value;
        WEQ_TRACE().SetLevel(3) << "Error retrieving param from Client Platform, id: " << kReasonCodeWithoutHash
                                << " Error code: " << result;
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(3) << error.what();
    } catch (...) {
        WEQ_TRACE().SetLevel(2) << "Unexpected exception";
    }
    return false;
}

} // namespace

bool FeatureIs(const CFeature& feature, const wchar_t* word)
{
    return feature.fnu == word || feature.pubType.Get() == word;
}

FeatureModel::FeatureModel(QObject* parent) : QObject(parent)
{
    reset();
}

FeatureModel::~FeatureModel() = default;

void FeatureModel::setFeature(const CFeature* feature, int agentLoggedIn, bool forceVisible)
{
    if (!feature) {
        reset();
        return;
    }
    if (m_feature)
        *m_feature = *feature;
    else
        m_feature = std::make_unique<CFeature>(*feature);
    clearRequiredAttributes();
    setState(m_feature->state == L"off" ? kOff : kOn);
    QString name = ToQString(m_feature->fnu);
    if (m_feature->fnu == L"pub")
        name = ToQString(m_feature->pubType.Get());
    if (!m_feature->label.IsEmpty())
        name = ToQString(m_feature->label);
    setDisplayName(name);
    setVisible(m_feature->location.IsSet() || forceVisible);
    if (m_feature->fnu == L"agent-login" && agentLoggedIn == 1)
        setVisible(false);
    setRequiredAttributes();
    addDisplayNameDetails();
}

void FeatureModel::addDisplayNameDetails()
{
    const CFeature& f = *m_feature;
    const bool defaultLabel = f.isDefaultLabel && f.label.IsEmpty();
    const QString address = ToQString(f.address);
    const QString name = m_displayName;
    const auto withDetail = [&](const QString& detail) {
        if (!detail.isEmpty())
            setDisplayName(QString("%1 %2").arg(name, detail));
    };
    if (f.fnu == L"call-forwarding-all") {
        if (!defaultLabel)
            return;
        QString suffix;
        if (!address.isEmpty())
            suffix = QString("(%1)").arg(address);
        const QString destination = FirstAttributeValue(f, L"qelto-zq-destination");
        if (!destination.isEmpty())
            suffix += QString(" %1").arg(destination);
        withDetail(suffix);
    } else if (f.fnu == L"autodial") {
        const QString secondary = ToQString(f.secondaryLabel.Get());
        if (!secondary.isEmpty())
            setDisplayName(secondary);
        else
            setDisplayName(address.isEmpty() ? ToQString(f.fnu) : ToQString(f.fnu) + " " + address);
    } else if (FeatureIs(f, L"aux-work")) {
        if (defaultLabel)
            withDetail(FirstAttributeValue(f, L"qelto-zq-reason-code"));
    } else if (FeatureIs(f, L"kiv-display")) {
        if (defaultLabel)
            withDetail(FirstAttributeValue(f, L"nextFormat"));
    } else if (FeatureIs(f, L"q-calls")) {
        if (defaultLabel && !address.isEmpty())
            setDisplayName(QString("%1 %2").arg(ToQString(f.pubType.Get()), address));
    } else if (f.fnu == L"aut-msg-wt") {
        if (WEQConfigurationModule::GetSignaling() == kFeatureSip && !address.isEmpty()) {
            const QString base = f.label.IsEmpty() || f.isDefaultLabel ? ToQString(f.fnu) : ToQString(f.label);
            setDisplayName(QString("%1 %2").arg(base, address));
        }
    }
}

void FeatureModel::setRequiredAttributes()
{
    const CFeature& feature = *m_feature;
    for (unsigned i = 0; i < feature.requiredAttributeList.GetSize(); ++i) {
        const Utils::CStringW& name = *feature.requiredAttributeList.GetAt(static_cast<int>(i));
        if (feature.fnu == L"call-forwarding-all" && feature.state == L"on" && name == L"qelto-zq-destination")
            continue;
        auto attribute = std::make_unique<CFeatureAttribute>();
        attribute->name = name;
        if (name == L"qelto-zq-action") {
            attribute->value.Set(feature.state == L"off" ? L"on" : L"off");
        } else {
            // A value the feature carries (the destination a button is
            // configured with) is the attribute's default until the agent
            // gives another.
            const Utils::CStringW configured = getAttributeValue(name);
            if (!configured.IsEmpty())
                attribute->value.Set(configured);
            if (name != L"qelto-h323-destination")
                m_awaitingInput.append(ToQString(name));
        }
        m_requiredAttributes.push_back(std::move(attribute));
    }
}

void FeatureModel::reset()
{
    m_feature.reset();
    clearRequiredAttributes();
    setState(kEmpty);
    setDisplayName(tr("Empty"));
    setVisible(true);
}

void FeatureModel::setState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void FeatureModel::setDisplayName(const QString& name)
{
    if (name == m_displayName)
        return;
    m_displayName = name;
    emit displayNameChanged(name);
}

void FeatureModel::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    int logoutState = 0;
    if (IsLogout(m_feature.get()))
        logoutState = m_feature->state == L"off" ? kOff : kOn;
    emit visibilityChanged(visible, logoutState);
}

void FeatureModel::setLockState(bool enabled)
{
    emit updateLockState(enabled);
}

bool FeatureModel::updateAgentWorkState(int agentState, int readyMode, bool auxOn)
{
    if (!m_feature)
        return false;
    bool active = false;
    if (FeatureIs(*m_feature, L"auto-in"))
        active = agentState == 3 && readyMode == 1;
    else if (FeatureIs(*m_feature, L"manual-in"))
        active = agentState == 3 && readyMode == 2;
    else if (FeatureIs(*m_feature, L"aux-work"))
        active = agentState == 2 && auxOn;
    else if (FeatureIs(*m_feature, L"after-call"))
        active = agentState == 1;
    setState(active ? kOn : kOff);
    return active;
}

Utils::CStringW FeatureModel::getAttributeValue(const Utils::CStringW& name) const
{
    if (!m_feature)
        return Utils::CStringW();
    const auto& attributes = m_feature->attributeList;
    for (unsigned i = 0; i < attributes.GetSize(); ++i) {
        const CFeatureAttribute& attribute = *attributes.GetAt(static_cast<int>(i));
        if (attribute.name == name)
            return attribute.value.Get();
    }
    return Utils::CStringW();
}

std::vector<std::unique_ptr<CFeatureAttribute>> FeatureModel::getRequiredAttributes() const
{
    std::vector<std::unique_ptr<CFeatureAttribute>> copies;
    for (const auto& attribute : m_requiredAttributes)
        copies.push_back(std::make_unique<CFeatureAttribute>(*attribute));
    return copies;
}

void FeatureModel::clearRequiredAttributes()
{
    m_awaitingInput.clear();
    m_requiredAttributes.clear();
}

void FeatureModel::setAttributeValue(const Utils::CStringW& name, const Utils::CStringW& value)
{
    for (const auto& attribute : m_requiredAttributes) {
        if (attribute->name == name) {
            attribute->value.Set(value);
            return;
        }
    }
}

void FeatureModel::setValueForRequiredAttribute(const QString& name, const QString& value)
{
    const bool h323 = WEQConfigurationModule::GetSignaling() == kFeatureH323;
    QString adjusted = value;
    if (name == "cwc-code") {
        if (!adjusted.contains('#') && h323)
            adjusted += '#';
        else if (adjusted.contains('#') && WEQConfigurationModule::GetSignaling() == kFeatureSip)
            adjusted = adjusted.left(adjusted.indexOf('#'));
    } else if (name == "qelto-zq-reason-code") {
        if (!ReasonCodeWithoutHash() && h323 && adjusted.size() == 1)
            adjusted += '#';
    }
    setAttributeValue(ToCString(name), ToCString(adjusted));
}

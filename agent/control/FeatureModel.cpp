#include "agent/control/FeatureModel.h"

#include "agent/settings/WEQUtils.h"

namespace {

bool IsLogout(const CFeature* feature)
{
    return feature && feature->fnu == L"agent-logout";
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
        if (name == L"qelto-zq-action")
            attribute->value.Set(feature.state == L"off" ? L"on" : L"off");
        else if (name != L"qelto-h323-destination")
            m_awaitingInput.append(ToQString(name));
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

// The agent feature manager's work-state requests: the feature-access
// codes, the agent login and logout requests and the aux-work buttons by
// reason code.
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "message/CallSessionMessages.h"
#include "message/FeatureAgentMessages.h"

#include <QRegularExpression>

namespace {

// Keeps just the digits, in their order: "Aux 12" gives "12", and a text without digits gives an
// empty string.
QString Digits(QString text)
{
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    return text.remove(nonDigit);
}

CFeatureAttribute Attribute(const wchar_t* name, const Utils::CStringW& value)
{
    CFeatureAttribute attribute;
    attribute.name = name;
    attribute.value.Set(value);
    return attribute;
}

// An invocation of a copy of the feature carrying exactly the attributes.
std::unique_ptr<Msg::CBaseRequest> Invocation(const CFeature& feature, const CFeatureAttribute& first,
                                              const CFeatureAttribute& second)
{
    auto request = std::make_unique<Msg::CFeatureInvocationRequest>();
    request->feature = feature;
    // The copy brings the feature's own attributes along, so they are removed before the two given
    // ones are added.
    request->feature.attributeList.DeleteAll();
    request->feature.attributeList.Add(first);
    request->feature.attributeList.Add(second);
    return request;
}

std::unique_ptr<Msg::CBaseRequest> Call(const Utils::CStringW& address)
{
    auto request = std::make_unique<Msg::CCreateSessionRequest>();
    request->remoteAddress = address;
    return request;
}

} // namespace

// Replaces the stored codes as a whole: a list without a login or logout entry leaves that code
// unset. Names are compared in lower case, so "Login" is accepted, other names are skipped, and of
// two entries with the same name the later one stays. The entries are copied, so the list need not
// outlive the call.
void CAgentFeatureManager::setFACList(const Utils::CArray<CFacParameter>& list)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    clearFACList();
    for (unsigned i = 0; i < list.GetSize(); ++i) {
        auto code = std::make_unique<CFacParameter>(*list.GetAt(static_cast<int>(i)));
        WEQ_TRACE() << "FAC: " << code->name.GetString() << " - " << code->value.GetString();
        const QString name = ToQString(code->name).toLower();
        code->name = ToCString(name);
        if (name == QLatin1String("login")) {
            m_loginFAC = std::move(code);
        } else if (name == QLatin1String("logout")) {
            m_logoutFAC = std::move(code);
            // Comes after the false that clearFACList may have emitted, so listeners end on the
            // right value.
            emit logoutFeatureAvailable(true);
        }
    }
}

void CAgentFeatureManager::clearFACList()
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    m_loginFAC.reset();
    m_logoutFAC.reset();
    // Logging out stays possible through a logout button, so the loss of the code is announced
    // only when there is no such button.
    if (LogoutFeatureIndex == -1)
        emit logoutFeatureAvailable(false);
}

// A login code takes precedence over the login button. The request then dials code, agent id and
// password in one string: code *10, agent 2001 and password 77 give *10200177. Without a code the
// button's feature is invoked with both values as attributes. Returns null when neither exists, so
// the caller has to test for it.
std::unique_ptr<Msg::CBaseRequest> CAgentFeatureManager::getAgentLoginRequest(const Utils::CStringW& agentId,
                                                                              const Utils::CStringW& password)
{
    // The password and the dialled text that holds it stay out of every log.
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    if (m_loginFAC)
        return Call(m_loginFAC->value + agentId + password);
    const CFeature* login = getFeatureByIndex(LoginFeatureIndex);
    if (!login)
        return nullptr;
    return Invocation(*login, Attribute(L"qelto-zq-agent-id", agentId),
                      Attribute(L"qelto-zq-agent-password", password));
}

// Follows the same precedence as the login request. The dialled form carries the reason code
// closed by a hash sign, so code *11 and reason 3 give *113#; the agent id is used only when the
// button is invoked. Null means there is neither a code nor a button.
std::unique_ptr<Msg::CBaseRequest> CAgentFeatureManager::getAgentLogoutRequest(const QString& agentId,
                                                                               const QString& reasonCode)
{
    WEQ_TRACE() << "Enter - Reason Code: " << reasonCode;
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    if (m_logoutFAC)
        return Call(m_logoutFAC->value + ToCString(reasonCode) + L"#");
    const CFeature* logout = getFeatureByIndex(LogoutFeatureIndex);
    if (!logout)
        return nullptr;
    return Invocation(*logout, Attribute(L"qelto-zq-agent-id", ToCString(agentId)),
                      Attribute(L"qelto-zq-reason-code", ToCString(reasonCode)));
}

// Compares the reason-code attribute exactly, not the label, and returns the first aux button that
// fits. A button that lacks the attribute is never a match.
const CFeature* CAgentFeatureManager::getAuxFeatureByReasonCode(const QString& reasonCode)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    const Utils::CStringW code = ToCString(reasonCode);
    for (const int index : m_auxWorkIndices) {
        const CFeature* feature = getFeatureByIndex(index);
        if (!feature)
            continue;
        for (unsigned i = 0; i < feature->attributeList.GetSize(); ++i) {
            const CFeatureAttribute& attribute = *feature->attributeList.GetAt(static_cast<int>(i));
            if (attribute.name == L"qelto-zq-reason-code" && attribute.value.Get() == code)
                return feature;
        }
    }
    return nullptr;
}

// Matches by the digits in the label, so reason 3 finds "Aux 3" but "03" does not. The text "-1"
// can equal no label's digits and therefore leads to the default aux button. Null is returned when
// no aux button is configured.
const CFeature* CAgentFeatureManager::getAuxFeatureWithSpecifiedReasonCode(const QString& reasonCode)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    for (const int index : m_auxWorkIndices) {
        const CFeature* feature = getFeatureByIndex(index);
        if (feature && Digits(ToQString(feature->label)) == reasonCode)
            return feature;
    }
    return m_auxWorkIndices.empty() ? nullptr : getDefaultAuxFeature();
}

// Tries three choices in order: under SIP the button whose reason-code attribute is empty, then
// the first button whose label does not end in a digit, then the first aux button. Labels "Aux 1"
// and "Aux" give the second; "Aux 1" and "Aux 2" give the first.
const CFeature* CAgentFeatureManager::getDefaultAuxFeature()
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    if (WEQConfigurationModule::GetSignaling() == kSipSignaling) {
        if (const CFeature* feature = getAuxFeatureByReasonCode(QString()))
            return feature;
    }
    static const QRegularExpression endsInDigit(QStringLiteral("[0-9]$"));
    for (const int index : m_auxWorkIndices) {
        const CFeature* feature = getFeatureByIndex(index);
        if (feature && !endsInDigit.match(ToQString(feature->label)).hasMatch())
            return feature;
    }
    return m_auxWorkIndices.empty() ? nullptr : getFeatureByIndex(m_auxWorkIndices.front());
}

void CAgentFeatureManager::setSpecifiedAuxReasonCode(const QString& code)
{
    // "-1" has to bypass Digits, which would turn it into the real reason code "1".
    const QString stored = code == QLatin1String("-1") ? code : Digits(code);
    WEQ_TRACE() << " code = " << stored;
    // The reason code has its own mutex, so reading or setting it does not wait for work on the
    // feature list.
    std::lock_guard<std::mutex> lock(m_auxReasonMutex);
    m_specifiedAuxReasonCode = stored;
}

QString CAgentFeatureManager::getSpecifiedAuxReasonCode() const
{
    std::lock_guard<std::mutex> lock(m_auxReasonMutex);
    return m_specifiedAuxReasonCode;
}

// Takes the digits from the label of the first lit aux button that has any. A lit button without
// digits is passed over, and "-1" stands for no code; winking buttons do not count as lit.
QString CAgentFeatureManager::getActiveAuxReasonCode()
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    for (const int index : m_auxWorkIndices) {
        const CFeature* feature = getFeatureByIndex(index);
        if (!isFeatureActive(feature))
            continue;
        const QString digits = Digits(ToQString(feature->label));
        if (!digits.isEmpty())
            return digits;
    }
    return QStringLiteral("-1");
}

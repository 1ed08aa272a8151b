#pragma once
// Control::CDialingRulesMgr: turns a number that a user typed, clicked or
// received into the form to dial (ApplyDialingRulesToNumber) or its
// canonical form (NormalizeNumber). The optional pattern-match rules are
// asked first; the simple rules act when they have no answer.
//
// One process-wide instance (GetInstance), used from several threads: the
// evaluations share a reader lock, the settings updates take it alone.
#include "manager/session/SessionNeighbours.h"
#include "manager/signal/MasterPorts.h"

#include <memory>
#include <shared_mutex>

namespace Config {
class IConfigurationManager;
}
namespace Msg {
class CSetSettingsRequest;
}

namespace Control {

class CPatternMatchDialRules;
class CSimpleDialRules;

class CDialingRulesMgr : public IDialingRules, public IDialingRulesMgr {
public:
    // The rule sets from the configuration, with the pattern-match rules
    // when the rule document exists (GetInstance: "dialingRules.xml" in the
    // application data folder).
    CDialingRulesMgr(Config::IConfigurationManager& config, const Utils::CStringW& rulesDocument);
    ~CDialingRulesMgr() override;
    CDialingRulesMgr(const CDialingRulesMgr&) = delete;
    CDialingRulesMgr& operator=(const CDialingRulesMgr&) = delete;

    // Creates the instance on the first call, over the process-wide
    // configuration; null once DestroyInstance ran, for good.
    static CDialingRulesMgr* GetInstance();
    // From now on GetInstance creates no instance.
    static void SetShuttingDown();
    // Deletes the instance.
    static void DestroyInstance();

    // The input unchanged whenever the rules cannot apply.
    Utils::CStringW ApplyDialingRulesToNumber(const Utils::CStringW& number) override;
    // The flag is logged only.
    Utils::CStringW NormalizeNumber(const Utils::CStringW& number, bool incomingCall);

    void SetStringParameter(int32_t id, const Utils::CStringW& value);
    void SetIntegerParameter(int32_t id, int32_t value);
    // The dial-plan parameters and the emergency number of the request.
    void ProcessSetSettingsRequest(const Msg::CSetSettingsRequest& request);

    // The master signaling manager's settings requests.
    void OnMessageReceived(const Msg::CBaseMessage& message) override;

private:
    bool CanApplyRules(const Utils::CStringW& number) const;

    Config::IConfigurationManager& m_config;
    std::unique_ptr<CSimpleDialRules> m_simpleRules;
    std::unique_ptr<CPatternMatchDialRules> m_patternRules;
    Utils::CStringW m_emergencyNumber;
    mutable std::shared_mutex m_lock;
};

} // namespace Control

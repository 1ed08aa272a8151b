#pragma once
// The fixture of the agent feature manager's tests: the application's
// settings in a data folder of the program's own, the UI signal hub with a
// UI manager that keeps the sign-in judgements and error messages, a fresh
// manager per test, and the feature records built from short rows.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/managers/base/BaseUIManager.h"
#include "testing/AppLogFolder.h"
#include "testing/ScopedEnv.h"
#include "testing/StoredConfiguration.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TreePaths.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace FeatureTest {

inline constexpr int32_t kSignaling = 1;
inline constexpr int32_t kLoginMode = 169;
inline constexpr int32_t kAgentAvailabilityAuto = 745;
inline constexpr int kSip = 2;
inline constexpr int kH323 = 1;

// One feature: name, location (-1: none), lamp, publish type, label and
// the "qelto-zq-reason-code" attribute (null: none).
struct Row {
    const wchar_t* name;
    int location = -1;
    const wchar_t* state = L"off";
    const wchar_t* pubType = nullptr;
    const wchar_t* label = L"";
    const wchar_t* reasonCode = nullptr;
    const wchar_t* address = L"";
};

inline CFeature MakeFeature(const Row& row)
{
    CFeature feature;
    feature.fnu = row.name;
    if (row.location >= 0)
        feature.location.Set(row.location);
    feature.state = row.state;
    if (row.pubType)
        feature.pubType.Set(row.pubType);
    feature.label = row.label;
    feature.address = row.address;
    if (row.reasonCode) {
        CFeatureAttribute attribute;
        attribute.name = L"qelto-zq-reason-code";
        attribute.value.Set(row.reasonCode);
        feature.attributeList.Add(attribute);
    }
    return feature;
}

inline CFeatureList MakeList(const std::vector<Row>& rows, const wchar_t* state = L"full", bool labelUpdate = false)
{
    CFeatureList list;
    list.state = state;
    list.labelUpdate = labelUpdate;
    for (const Row& row : rows)
        list.feature.Add(MakeFeature(row));
    return list;
}

inline std::string Narrow(const Utils::CStringW& text)
{
    return ToQString(text).toStdString();
}

// The names of the buttons that hold a feature, with their labels when
// they have one ("aux-work:Break 1").
inline std::vector<std::string> Buttons(CAgentFeatureManager& manager)
{
    std::vector<std::string> names;
    for (FeatureModel* model : manager.getFeatureModelList()) {
        if (const CFeature* feature = model->getFeature())
            names.push_back(Narrow(feature->fnu) + (feature->label.IsEmpty() ? "" : ":" + Narrow(feature->label)));
    }
    return names;
}

class RecordingUIManager : public BaseUIManager {
public:
    void onLoginModeChanged(int) override {}
    void onUpdateEnableAgentRegister(AgentAllowRegisterType type) override { judgements.push_back(type); }
    void onShowErrorMessage(const QString& caption, MessageType, const QObject*, const char*, QWidget*, bool,
                            bool) override
    {
        errors.append(caption);
    }
    std::vector<int> judgements;
    QStringList errors;
};

// The application's settings for the whole program, in a data folder of
// its own.
class SettingsEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        m_homeEnv = std::make_unique<ScopedEnv>("QELTO_AGENT_HOME", m_home.Path().c_str());
        std::filesystem::copy_file(TestTree::SourcePath("config/config-spec.xml"), m_home.Path() + "/config-spec.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        m_stored = std::make_unique<TestConfig::StoredConfiguration>(true);
        ASSERT_TRUE(m_stored->Started());
        RegisterUiMetaTypes();
    }
    void TearDown() override { m_stored.reset(); }

private:
    TempDir m_home;
    std::unique_ptr<ScopedEnv> m_homeEnv;
    std::unique_ptr<TestConfig::StoredConfiguration> m_stored;
};

class FeatureManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hub = WEQAUserInterfaceController::Instance();
        hub->Initialize(&ui);
        manager = CAgentFeatureManager::Instance();
        ui.judgements.clear();
    }
    void TearDown() override
    {
        CAgentFeatureManager::Destroy();
        WEQAUserInterfaceController::Destroy();
    }
    // The log written since the test began.
    std::string Log() const { return AppLogFolder::Text().substr(m_logStart); }

    // Places a list as the agent controller does (clear on a full list).
    bool Update(const std::vector<Row>& rows, int agentState = 0, int readyMode = 1, const wchar_t* reason = L"",
                const wchar_t* state = L"full", bool labelUpdate = false)
    {
        CFeatureList list = MakeList(rows, state, labelUpdate);
        bool changed = false;
        manager->updateFeatureList(list, agentState, readyMode, reason, true, changed);
        return changed;
    }
    void LogIn() { manager->updateFeatureModelListByAgentState(3, 1, 0, L""); }
    void LogOut() { manager->updateFeatureModelListByAgentState(0, 1, 3, L""); }

    RecordingUIManager ui;
    WEQAUserInterfaceController* hub = nullptr;
    CAgentFeatureManager* manager = nullptr;
    TestConfig::ScopedParameter sip{kSignaling, kSip};
    TestConfig::ScopedParameter loginMode{kLoginMode, 1};
    TestConfig::ScopedParameter availability{kAgentAvailabilityAuto, L""};

private:
    const size_t m_logStart = AppLogFolder::Text().size();
};

// The five features that make agent sign-in possible, at locations 1 to 5.
inline std::vector<Row> WorkModeRows()
{
    return {{L"agent-login", 1}, {L"after-call", 2}, {L"aux-work", 3}, {L"auto-in", 4}, {L"manual-in", 5}};
}

} // namespace FeatureTest

#include "core/params/ParameterNumbers.h"
#include "testing/TestConfiguration.h"
#include "manager/sharedcntrl/SharedControlSignaling.h"

#include <gtest/gtest.h>

namespace {

class CNoSignaling : public Control::ISCSignalingSource {
public:
    bool GetActive(bool, Control::CSCActiveSignaling&) override { return false; }
};

TEST(SharedControlSetupTest, ReadsTheModeAndCompletesTheAddressOfRecord)
{
    struct CRow {
        int loginMode;
        const wchar_t* account;
        bool deskPhone;
        const wchar_t* aor;
    };
    const CRow rows[] = {
        {2, L"1000", true, L"1000@example.test"},
        {1, L"1000@other.test", false, L"1000@other.test"},
        {3, L"1000", false, L"1000@example.test"},
    };
    for (const CRow& row : rows) {
        SCOPED_TRACE(row.loginMode);
        Config::CConfigurationManager config;
        ASSERT_TRUE(TestConfig::LoadParameterTable(config));
        ASSERT_EQ(config.SetIntParameter(Config::Param::LoginMode, row.loginMode), 0);
        ASSERT_EQ(config.SetParameter(Config::Param::SipUserAccount, row.account, true, true), 0);
        ASSERT_EQ(config.SetParameter(Config::Param::SipDomain, L"example.test", true, true), 0);
        CNoSignaling signaling;
        const Control::CSharedControlSetup setup = Control::MakeSharedControlSetup(config, signaling);
        EXPECT_EQ(setup.deskPhoneMode, row.deskPhone);
        EXPECT_EQ(setup.ownAddressOfRecord, row.aor);
        EXPECT_EQ(setup.signaling, &signaling);
    }
}

} // namespace

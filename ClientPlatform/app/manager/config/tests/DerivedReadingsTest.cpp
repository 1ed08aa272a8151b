#include "manager/config/ConfigurationManager.h"

#include "ConfigurationManagerTesting.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Config;
using namespace ConfigurationManagerTesting;

namespace {

class DerivedReadings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(manager.Initialize()); }

    void Set(int number, const wchar_t* value, int source = eINTERNAL_FORCED)
    {
        ASSERT_EQ(manager.SetParameter(number, value, source, false, false), CONFIG_SUCCESS) << number;
    }
    std::vector<int32_t> Options(std::initializer_list<int32_t> held = {})
    {
        Utils::CArray<int32_t> list;
        for (int32_t option : held)
            list.Add(option);
        EXPECT_EQ(manager.GetMediaEncryptionOptions(list), CONFIG_SUCCESS);
        return MasterTableTesting::ToVector(list);
    }

    TestManager manager;
};

} // namespace

TEST_F(DerivedReadings, SipAccountAndUserIds)
{
    Set(Param::SipUserAccount, L"sip:1234@pbx.example");
    Set(Param::LongFormUserId, L"long");
    Set(Param::ShortFormUserId, L"short");
    EXPECT_EQ(manager.GetSipUserAccount(), L"sip:1234@pbx.example");
    EXPECT_EQ(manager.GetSipUserName(), L"1234");
    EXPECT_EQ(manager.GetLongFormUserId(), L"long");
    EXPECT_EQ(manager.GetShortFormUserId(), L"short");
}

TEST_F(DerivedReadings, SkinAndLogo)
{
    Set(Param::Skins, L"Light=skins/light.zip,Dark=skins/dark.zip");
    Set(Param::CurrentSkin, L"Dark");
    Set(Param::CurrentSkin, L"Light", eQPR);  // in force, above the internal source
    ASSERT_EQ(manager.GetStringValue(Param::CurrentSkin, L""), L"Light");
    CResourceInfo info;
    manager.GetCurrentSkin(info);  // the value held for the internal source wins
    EXPECT_EQ(info.name, L"Dark");
    EXPECT_EQ(info.location, L"skins/dark.zip");

    Set(Param::CurrentSkin, L"Missing");
    CResourceInfo kept;
    kept.name = L"keep";
    manager.GetCurrentSkin(kept);
    EXPECT_EQ(kept.name, L"keep");

    Set(Param::Logos, L"Corp=logos/corp.png");
    Set(Param::CurrentLogo, L"none");
    manager.GetCurrentLogo(info);
    EXPECT_EQ(info.location, L"none");
    EXPECT_EQ(info.name, L"");
    Set(Param::CurrentLogo, L"Corp");
    manager.GetCurrentLogo(info);
    EXPECT_EQ(info.location, L"logos/corp.png");
    EXPECT_EQ(info.name, L"Corp");
    Set(Param::CurrentLogo, L"");
    manager.GetCurrentLogo(kept);
    EXPECT_EQ(kept.name, L"keep");
}

TEST_F(DerivedReadings, MediaEncryption)
{
    EXPECT_EQ(manager.GetMediaEncryptionText(), L"");
    EXPECT_EQ(Options({4}), std::vector<int32_t>{4});  // SRTP off: nothing appended
    EXPECT_FALSE(manager.IsSrtpRequested());
    EXPECT_FALSE(manager.IsUnencryptedMediaAllowed());

    Set(Param::EnableSRTP, L"1");
    Set(Param::MediaEncryptionParameters, L"1,2,2,9");
    EXPECT_EQ(manager.GetMediaEncryptionText(), L"1,2,2,9");
    EXPECT_EQ(Options({2, 7}), (std::vector<int32_t>{2, 7, 1, 9}));
    EXPECT_TRUE(manager.IsSrtpRequested());
    EXPECT_TRUE(manager.IsUnencryptedMediaAllowed());
    Set(Param::MediaEncryptionParameters, L"9");
    EXPECT_FALSE(manager.IsSrtpRequested());
    EXPECT_TRUE(manager.IsUnencryptedMediaAllowed());
}

TEST_F(DerivedReadings, BitRateAndTrustCertCount)
{
    struct Case {
        const wchar_t* session;
        const wchar_t* user;
        int32_t rate;
    };
    for (const Case& c : {Case{L"512", L"0", 512}, Case{L"512", L"256", 512}, Case{L"512", L"1024", 1024}}) {
        Set(Param::SessionMaxBitRate, c.session);
        Set(Param::UserSessionMaxBitRate, c.user);
        EXPECT_EQ(manager.GetSessionMaxBitRate(), c.rate);
    }
    TestManager uninitialised;
    EXPECT_EQ(uninitialised.GetSessionMaxBitRate(), 64);

    EXPECT_EQ(manager.GetTrustCertCount(), 0);
    Set(Param::TrustCerts, L"a.pem\nb.pem\n");
    EXPECT_EQ(manager.GetTrustCertCount(), 2);
    Set(Param::TrustCerts, L"a.pem,b.pem");
    EXPECT_EQ(manager.GetTrustCertCount(), 1);
}

TEST_F(DerivedReadings, EmergencyNumbers)
{
    Set(Param::EmergencyNumber, L"911");
    Set(Param::MoreEmergencyNumbers, L"112,999,11a2,4,5,6,7,8,1234567890123456,1010");
    LogCapture log;
    struct Case {
        const wchar_t* number;
        bool emergency;
    };
    const Case cases[] = {
        {L"911", true},   {L"112", true},   {L"999", true},
        {L"1120", false}, {L"11a2", false}, {L"1234567890123456", false},  // 16 digits
        {L"8", true},                                                          // eighth piece
        {L"1010", false},                                                      // tenth piece
        {L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.IsEmergencyPhoneNumber(c.number), c.emergency) << std::wstring(c.number).size();
    const std::string warning = "invalid additional emergency number 11a2 exists in the settings file.";
    const std::string text = log.Text();
    ASSERT_NE(text.find(warning), std::string::npos) << text;
    EXPECT_EQ(text.find(warning, text.find(warning) + 1), std::string::npos);  // once per process
    EXPECT_EQ(text.find("1234567890123456"), std::string::npos);                 // the ninth piece is valid
}

TEST_F(DerivedReadings, VideoAndPortalSwitches)
{
    EXPECT_FALSE(manager.IsVideoEnabled());
    Set(Param::EnableVideo, L"1");
    EXPECT_FALSE(manager.IsVideoEnabled());
    Set(Param::UserEnableVideo, L"1");
    EXPECT_TRUE(manager.IsVideoEnabled());
    Set(Param::EnableVyrnPortal, L"1");
    EXPECT_FALSE(manager.IsVyrnPortalEnabled());
    Set(Param::UserEnableVyrnPortal, L"1");
    EXPECT_TRUE(manager.IsVyrnPortalEnabled());
}

TEST_F(DerivedReadings, SipFeatureTags)
{
    Utils::CArray<Utils::CStringA> tags;
    tags.Add("kept");
    manager.GetSipFeatureTags(tags);
    std::vector<std::string> texts;
    for (unsigned i = 0; i < tags.GetCount(); ++i)
        texts.push_back(tags.GetAt(static_cast<int>(i))->GetString());
    EXPECT_EQ(texts, (std::vector<std::string>{"kept", "+qelto.gmtoffset=\"n/a\"", "+qelto.js-ver=\"n/a\"",
                                               "+qelto.model=\"n/a\"", "+qelto.sn=\"n/a\"",
                                               "+qelto.firmware=\"n/a\""}));

    Set(Param::OffsetToGmtTime, L"1:00");
    Set(Param::JavaScriptVersion, L" ");
    Set(Param::PhoneModelIdentifierComplete, L"Model \"X\"\r\nVia: evil");
    Set(Param::PhoneSerialNumber, L"SN\\1");
    Set(Param::ApplicationNameToExecute, L"app-\u00e9");
    tags.DeleteAll();
    manager.GetSipFeatureTags(tags);
    texts.clear();
    for (unsigned i = 0; i < tags.GetCount(); ++i)
        texts.push_back(tags.GetAt(static_cast<int>(i))->GetString());
    EXPECT_EQ(texts, (std::vector<std::string>{"+qelto.gmtoffset=\"1:00\"", "+qelto.js-ver=\"n/a\"",
                                               "+qelto.model=\"Model XVia: evil\"", "+qelto.sn=\"SN1\"",
                                               "+qelto.firmware=\"app-\xc3\xa9\""}));
}

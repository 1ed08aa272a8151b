// The device data "Config" against the kit's SOAP service: it is read with
// the endpoint configuration, changed settings are uploaded without
// secrets, and a failed upload keeps them in the local cache file.
#include "adaptor/data/qprdata/tests/QPRServiceFixture.h"

#include <filesystem>

namespace {

using TestThreads::WaitUntil;
using Utils::CStringW;

class QPRDeviceDataTest : public QPRTest::ServiceFixture {
protected:
    static CConfigData Changes(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values,
                               const wchar_t* category = L"Config")
    {
        CConfigData data;
        for (const auto& v : values) {
            CStringParameter parameter;
            parameter.name = v.first;
            parameter.value = v.second;
            parameter.category = category;
            data.parameters.Add(parameter);
        }
        return data;
    }
    // Reads the device data with the endpoint configuration.
    void ReadDeviceData()
    {
        ASSERT_EQ(0, m_adaptor->StartConfigDataRead());
        EXPECT_EQ(2, m_adaptor->StartConfigDataRead()) << "a read is pending";
        ASSERT_EQ(0, m_adaptor->BeginUpdateEndpointConfiguration());
        ASSERT_TRUE(WaitUntil([this] { return EndedStatus("DeviceData") >= 0; }));
        ASSERT_EQ(1u, m_service->Envelopes("getDeviceData").size());
    }
    // How often the save the update thread repeats found nothing left.
    size_t RepeatedSaves() const
    {
        return TestText::CountOf(m_log.Text(), "Parameter list in m_PendingDeviceData is empty");
    }
};

TEST_F(QPRDeviceDataTest, ChangedSettingsAreUploadedWithoutSecrets)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    EXPECT_EQ(21, m_adaptor->SetDeviceData(L"Config", L"XML", L"x")) << "before the device data was read";
    ReadDeviceData();
    EXPECT_EQ(14, m_adaptor->SetDeviceData(L"Config", L"", L"x"));
    EXPECT_EQ(14, m_adaptor->SetDeviceData(L"", L"XML", L"x"));

    CConfigData changes = Changes({{L"ToneVolume", L"5"}, {L"SipUserPassword", L"pw-secret"}});
    ASSERT_EQ(0, m_adaptor->StartConfigDataWrite(changes));
    const std::vector<std::string> uploads = m_service->Envelopes("setDeviceData");
    ASSERT_EQ(1u, uploads.size());
    EXPECT_NE(std::string::npos, uploads[0].find("ToneVolume"));
    EXPECT_EQ(std::string::npos, uploads[0].find("SipUserPassword"));
    EXPECT_EQ(std::string::npos, uploads[0].find("pw-secret"));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("ConfigDeviceDataCache.xml")));

    // Settings of another category are kept apart and never uploaded; the
    // same settings again upload nothing.
    ASSERT_TRUE(WaitUntil([this] { return RepeatedSaves() == 1; }));
    ASSERT_EQ(0, m_adaptor->StartConfigDataWrite(Changes({{L"ToneVolume", L"5"}})));
    ASSERT_TRUE(WaitUntil([this] { return RepeatedSaves() == 2; }));
    ASSERT_EQ(0, m_adaptor->StartConfigDataWrite(Changes({{L"Other", L"1"}}, L"User")));
    EXPECT_EQ(1u, m_service->Envelopes("setDeviceData").size());
}

TEST_F(QPRDeviceDataTest, FailedUploadKeepsTheSettingsInTheLocalCache)
{
    m_service->Fault("setDeviceData", "soapenv:Server", "DatabaseError", "");
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    ReadDeviceData();
    ASSERT_EQ(0, m_adaptor->StartConfigDataWrite(Changes({{L"ToneVolume", L"6"}})));
    EXPECT_EQ(1u, m_service->Envelopes("setDeviceData").size()) << "an upload is not repeated";
    ASSERT_TRUE(std::filesystem::exists(CacheFile("ConfigDeviceDataCache.xml")));
    const std::string cached = TestFiles::ReadFileText(CacheFile("ConfigDeviceDataCache.xml"));
    EXPECT_NE(std::string::npos, cached.find("ToneVolume"));
    EXPECT_EQ(0600u,
              static_cast<unsigned>(std::filesystem::status(CacheFile("ConfigDeviceDataCache.xml")).permissions() &
                                    std::filesystem::perms::all));
}

TEST_F(QPRDeviceDataTest, ARecordIsTheFirstOfTheFirstDeviceAndBadNamesAreRefused)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    CStringW value = L"old";
    EXPECT_EQ(14, m_adaptor->GetDeviceData(L" ", L"XML", value, false));
    EXPECT_EQ(14, m_adaptor->GetDeviceData(L"Config", L"", value, false));
    EXPECT_EQ(CStringW(), value);
    EXPECT_EQ(8, m_adaptor->GetDeviceData(L"Config", L"XML", value, true)) << "nothing cached yet";
    EXPECT_TRUE(m_service->Envelopes("getDeviceData").empty());

    const std::string ns = TestText::Utf8(QPR::kQPRNamespace);
    m_service->Reply(
        "getDeviceData",
        "<DeviceDataListInfo><DeviceIdentityList><item><DeviceDataList>"
        "<item><DataCategory>Config</DataCategory><DataName>XML</DataName><DataValue>one</DataValue></item>"
        "<item><DataCategory>Config</DataCategory><DataName>XML</DataName><DataValue>two</DataValue></item>"
        "</DeviceDataList></item></DeviceIdentityList></DeviceDataListInfo>",
        ns);
    ASSERT_EQ(0, m_adaptor->GetDeviceData(L"Config", L"XML", value, false));
    EXPECT_EQ(CStringW(L"one"), value);
    ASSERT_EQ(0, m_adaptor->GetDeviceData(L"Config", L"XML", value, true)) << "the cached answer";
    EXPECT_EQ(CStringW(L"one"), value);

    m_service->Reply("getDeviceData",
                     "<DeviceDataListInfo><DeviceIdentityList><item/></DeviceIdentityList>"
                     "</DeviceDataListInfo>",
                     ns);
    EXPECT_EQ(0, m_adaptor->GetDeviceData(L"Config", L"XML", value, false));
    EXPECT_EQ(CStringW(), value) << "a device without records";
}

// The device the records belong to: its type is the product, its model the
// device type (an emulator's model read as the desk phone), in the read and
// in the upload alike.
TEST_F(QPRDeviceDataTest, TheDeviceIsNamedByProductAsTypeAndDeviceTypeAsModel)
{
    QPR::CQPRAdaptorSettings settings = Settings();
    settings.clientText1 = L"Qelto";
    settings.clientText2 = L"Qelto Agent";
    settings.modelCode = L"Vyrn Emulator";
    ASSERT_EQ(0, m_adaptor->Initialize(settings));
    ReadDeviceData();
    ASSERT_EQ(0, m_adaptor->StartConfigDataWrite(Changes({{L"ToneVolume", L"4"}})));
    const std::vector<std::string> reads = m_service->Envelopes("getDeviceData");
    const std::vector<std::string> uploads = m_service->Envelopes("setDeviceData");
    ASSERT_EQ(1u, reads.size());
    ASSERT_EQ(1u, uploads.size());
    for (const std::string& envelope : {reads[0], uploads[0]}) {
        EXPECT_NE(std::string::npos, envelope.find("<DeviceType>Qelto Agent</DeviceType>")) << envelope;
        EXPECT_NE(std::string::npos, envelope.find("<DeviceModel>Vyrn Deskphone</DeviceModel>")) << envelope;
        EXPECT_NE(std::string::npos, envelope.find("<DeviceVendor>Qelto</DeviceVendor>")) << envelope;
    }
}

TEST_F(QPRDeviceDataTest, WithTheUploadSwitchOffChangedSettingsStayInTheLocalCache)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    ReadDeviceData();
    m_adaptor->SetUploadEnabled(false);
    ASSERT_EQ(0, m_adaptor->StartConfigDataWrite(Changes({{L"ToneVolume", L"7"}})));
    EXPECT_EQ(0u, m_service->Envelopes("setDeviceData").size());
    ASSERT_TRUE(std::filesystem::exists(CacheFile("ConfigDeviceDataCache.xml")));
    EXPECT_NE(std::string::npos, TestFiles::ReadFileText(CacheFile("ConfigDeviceDataCache.xml")).find("ToneVolume"));
}

} // namespace

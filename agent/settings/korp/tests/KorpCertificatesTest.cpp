#include "agent/settings/korp/KorpCertificates.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "core/base/TextConversion.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace W = WEQConfigurationModule;
namespace fs = std::filesystem;

namespace {

class FakeCertificates : public W::IKorpCertificates {
public:
    void DownloadFiles(const std::vector<Utils::CStringW>& urls, int kind) override
    {
        downloads.emplace_back(urls, kind);
    }
    void ClearThirdPartyCertificates() override
    {
        ++clears;
        names.clear();
    }
    void AddCertificate(const std::string& name, const std::string&) override { names.push_back(name); }
    void SaveCertificatesIfChanged() override {}

    std::vector<std::pair<std::vector<Utils::CStringW>, int>> downloads;
    int clears = 0;
    std::vector<std::string> names;
};

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CParameter Parameter(const wchar_t* value)
{
    CParameter parameter;
    parameter.value.stringValue.Set(value);
    return parameter;
}

class KorpCertificates : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.Started());
        fs::create_directories(folder.Path() + "/KORP");
        W::SetCertsFolder(folder.Path());
        W::SetKorpCertificates(&fake);
    }
    void TearDown() override
    {
        W::SetKorpCertificates(nullptr);
        W::SetCertsFolder("");
    }
    static Utils::CStringW Text(int32_t id)
    {
        Utils::CStringW value;
        EXPECT_EQ(W::GetSetting(id, value, false), 0) << id;
        return value;
    }
    // Puts the made certificate into the download folder as `name`.
    void Downloaded(const std::string& made, const std::string& name)
    {
        fs::copy_file(made, folder.Path() + "/KORP/" + name, fs::copy_options::overwrite_existing);
    }

    AppConfiguration config;
    TempDir folder;
    TempDir made;
    FakeCertificates fake;
};

TEST_F(KorpCertificates, TrustedSetIsReplacedOnlyWhenItChanges)
{
    TestCa::CFolder certs(made.Path());
    certs.Ca("a", "Trust A");
    certs.Ca("b", "Trust B");
    certs.Ca("c", "Trust C");
    ASSERT_TRUE(certs.Ok()) << certs.Error();

    Downloaded(certs.Path("a.pem"), "a.pem");
    Downloaded(certs.Path("b.pem"), "b.pem");
    W::onKORPCertFilesDownloaded({"a.pem", "../../b.pem"}, 0);
    EXPECT_EQ(Text(396), L"a.pem\r\nb.pem");
    EXPECT_EQ(Read(folder.Path() + "/tcfname.txt"), "a.pem\r\nb.pem\r\n");
    EXPECT_EQ(Read(folder.Path() + "/trustcerts.txt"),
              Read(certs.Path("a.pem")) + "\r\n" + Read(certs.Path("b.pem")) + "\r\n");
    EXPECT_EQ(fake.names, (std::vector<std::string>{"a.pem", "b.pem"}));
    EXPECT_FALSE(fs::exists(folder.Path() + "/KORP/a.pem")) << "taken into use, the download is removed";
    EXPECT_TRUE(W::IsRestartRequired());

    Downloaded(certs.Path("b.pem"), "b2.pem");
    Downloaded(certs.Path("a.pem"), "a2.pem");
    W::onKORPCertFilesDownloaded({"b2.pem", "a2.pem"}, 0);
    EXPECT_EQ(fake.clears, 1) << "the same set in another order changes nothing";
    EXPECT_EQ(Text(396), L"a.pem\r\nb.pem");

    Downloaded(certs.Path("a.pem"), "a.pem");
    Downloaded(certs.Path("b.pem"), "b.pem");
    Downloaded(certs.Path("c.pem"), "c.pem");
    W::onKORPCertFilesDownloaded({"a.pem", "b.pem", "c.pem"}, 0);
    EXPECT_EQ(fake.clears, 2);
    EXPECT_EQ(Text(396), L"a.pem\r\nb.pem\r\nc.pem");
}

TEST_F(KorpCertificates, RemoteHostPortAndProtocol)
{
    ASSERT_EQ(W::SetSetting(708, 2), 0);
    ASSERT_EQ(W::SetSetting(245, Utils::CStringW(L"files.example")), 0);
    ASSERT_EQ(W::SetSetting(250, 8443), 0);
    std::ofstream(folder.Path() + "/tcfname.txt") << "kept\r\n";
    const auto host = [](const wchar_t* protocol, const wchar_t* address, const wchar_t* port) {
        return std::map<int32_t, CParameter>{
            {125, Parameter(protocol)}, {126, Parameter(address)}, {127, Parameter(port)}};
    };
    W::SetCertsRemoteHostSettings(host(L"HTTPS", L"files.example", L"8443"));
    EXPECT_TRUE(fs::exists(folder.Path() + "/tcfname.txt")) << "the configured host changes nothing";
    const Utils::CStringW http = Text(243);
    for (const auto* port : {L"65535", L"0", L"x"}) {
        W::SetCertsRemoteHostSettings(host(L"HTTP", L"other.example", port));
        EXPECT_EQ(Text(243), http);
        EXPECT_EQ(Text(245), L"files.example");
    }
    W::SetCertsRemoteHostSettings(host(L"https", L"other.example", L"1"));
    EXPECT_EQ(Text(245), L"files.example") << "the protocol is exact";

    W::SetCertsRemoteHostSettings(host(L"HTTP", L"other.example", L"1"));
    EXPECT_EQ(Text(243), L"other.example");
    EXPECT_EQ(Text(249), L"1");
    EXPECT_EQ(Text(245), L"0.0.0.0");
    EXPECT_EQ(Text(250), L"443");
    EXPECT_EQ(Text(408), L"0");
    EXPECT_FALSE(fs::exists(folder.Path() + "/tcfname.txt"));
}

TEST_F(KorpCertificates, IdentityCertificateMustBeAnExistingP12File)
{
    const std::string p12 = folder.Path() + "/me.p12";
    const std::string pem = folder.Path() + "/me.pem";
    std::ofstream(p12) << "x";
    std::ofstream(pem) << "x";
    EXPECT_TRUE(W::SetLocalIdentityCertificateFile(p12));
    EXPECT_EQ(Text(705), Utils::MultiByteToWideString(p12.c_str()));
    EXPECT_FALSE(W::SetLocalIdentityCertificateFile(pem));
    EXPECT_FALSE(W::SetLocalIdentityCertificateFile(folder.Path() + "/missing.p12"));
    EXPECT_EQ(Text(705), Utils::MultiByteToWideString(p12.c_str()));
    EXPECT_NE(AppConfiguration::AppLogText().find("Identity certificate must be a *.p12 file"), std::string::npos);
}

} // namespace

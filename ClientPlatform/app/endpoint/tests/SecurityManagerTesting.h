#pragma once
// A security manager under test: a configuration manager that holds the
// program's parameter table, a certificate provider with a generated
// certificate, a scripted certificate task in place of "cmt_main", short
// waits, and a recording listener on the bus for what the manager sends.
#include "core/base/TextConversion.h"
#include "core/net/CoreHooks.h"
#include "core/security/SecureNetIf.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestText.h"
#include "endpoint/SecurityManager.h"
#include "external/certmgmt/CmtEnrollList.h"
#include "external/certmgmt/CmtProxy.h"
#include "external/certmgmt/CmtStatus.h"
#include "external/certmgmt/CmtTaskFlags.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ParameterSpecDocument.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"

#include <gtest/gtest.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sectest {

// Values as config.xml would deliver them to the configuration manager.
inline void DeliverAsConfigFile(Config::CConfigurationManager& configuration,
                                const std::vector<std::pair<std::wstring, std::wstring>>& values)
{
    CConfigData data;
    for (const auto& value : values) {
        CStringParameter parameter;
        parameter.name = value.first.c_str();
        parameter.value = value.second.c_str();
        data.parameters.Add(parameter);
    }
    configuration.SetConfigDataToMasterTable(data, Config::eCONFIG_XML, false);
}

// A P-256 key and a self-signed certificate for it, valid between the two
// times.
struct CTestIdentity {
    CTestIdentity(time_t notBefore, time_t notAfter)
    {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("station.test"),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, name);
        ASN1_TIME_set(X509_getm_notBefore(cert), notBefore);
        ASN1_TIME_set(X509_getm_notAfter(cert), notAfter);
        X509_set_pubkey(cert, key);
        X509_sign(cert, key, EVP_sha256());
    }
    ~CTestIdentity()
    {
        EVP_PKEY_free(key);
        X509_free(cert);
    }
    CTestIdentity(const CTestIdentity&) = delete;
    CTestIdentity& operator=(const CTestIdentity&) = delete;

    std::string CertPem() const { return Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, cert); }); }
    std::string KeyPem() const
    {
        return Pem([&](BIO* bio) {
            return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        });
    }

    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;

private:
    template <class Write>
    static std::string Pem(Write write)
    {
        BIO* bio = BIO_new(BIO_s_mem());
        std::string text;
        char* data = nullptr;
        if (write(bio) == 1) {
            const long length = BIO_get_mem_data(bio, &data);
            text.assign(data, static_cast<size_t>(length));
        }
        BIO_free(bio);
        return text;
    }
};

// The provider of the TLS code: one identity, trusted and (optionally) own.
class CTestProvider : public Utils::ICertificateProvider {
public:
    explicit CTestProvider(const CTestIdentity& identity) : m_identity(identity) {}
    ~CTestProvider() override { EVP_PKEY_free(m_otherKey); }
    CTestProvider(const CTestProvider&) = delete;
    CTestProvider& operator=(const CTestProvider&) = delete;
    bool GetMyCert(EVP_PKEY** key, X509** certificate) override
    {
        if (!ownCert)
            return false;
        EVP_PKEY* given = mismatchedKey ? m_otherKey : m_identity.key;
        EVP_PKEY_up_ref(given);
        X509_up_ref(m_identity.cert);
        *key = given;
        *certificate = m_identity.cert;
        return true;
    }
    int GetMyCertCount() override { return ownCert ? 1 : 0; }
    std::vector<X509*> GetTrustedCerts() override
    {
        if (!trusted)
            return {};
        X509_up_ref(m_identity.cert);
        return {m_identity.cert};
    }
    uint32_t GetValidationFlags() override { return 0; }
    Utils::CStringA GetSipDomain() override { return Utils::CStringA(); }
    bool IsServerIdentityRequired() override { return false; }

    std::atomic<bool> ownCert{false};
    std::atomic<bool> trusted{true};
    // The own certificate comes with a key that is not its own.
    std::atomic<bool> mismatchedKey{false};

private:
    const CTestIdentity& m_identity;
    EVP_PKEY* const m_otherKey = EVP_EC_gen("P-256");
};

// What the scripted task does: the status it posts for an identity
// download and for an enrolment (none when empty), and whether it ends
// right after it is released from CMT_HOLD, as a task whose loading failed
// would have ended before.
struct STaskScript {
    std::string identityStatus;
    std::string enrollStatus;
    bool endAfterHold = false;
    // When given, an outcome is reported only once it holds (bounded).
    std::function<bool()> outcomeGate;
    // When given, the identity download's outcome reaches the manager only
    // after its request was cleared and this holds (bounded), as from a bus
    // that delivers it late.
    std::function<bool()> lateDeliveryGate;
};

// The scripted certificate task; set the script before the manager starts it.
struct CScriptedTask {
    static STaskScript script;
    static std::atomic<int> runs;

    static int Routine(void*)
    {
        ++runs;
        cmt_post_status(CMT_STATUS_LOAD_CERTS_DONE);
        if (!cmt_wait_while_flags(CMT_HOLD))
            return 1;
        if (script.endAfterHold)
            return 0;
        while (!cmt_test_task_flags(CMT_SHUTDOWN)) {
            if (cmt_test_task_flags(CMT_DNLOAD_TRUST)) {
                cmt_post_status(CMT_STATUS_TRUSTED_DONE);
                cmt_change_task_flags(CMT_DNLOAD_TRUST, 0);
            } else if (cmt_test_task_flags(CMT_DNLOAD_IDENTITY) && script.lateDeliveryGate) {
                cmt_change_task_flags(CMT_DNLOAD_IDENTITY, 0);
                Serve(script.identityStatus, script.lateDeliveryGate);
            } else if (cmt_test_task_flags(CMT_DNLOAD_IDENTITY)) {
                Serve(script.identityStatus, script.outcomeGate);
                cmt_change_task_flags(CMT_DNLOAD_IDENTITY, 0);
            } else if (cmt_test_task_flags(CMT_ENROLL)) {
                Serve(script.enrollStatus, script.outcomeGate);
                cmt_change_task_flags(CMT_ENROLL, CMT_PENDING);
            } else {
                cmt_wait_seconds(1);
            }
        }
        return 1;
    }

private:
    // The bound on the outcome's gate, in the task's wait units (10 ms in
    // the tests): generous, as the tests run on loaded machines.
    static constexpr int kGateUnits = 3000;

    static void Serve(const std::string& status, const std::function<bool()>& gate)
    {
        // The outcome comes a moment after the request, as a download's would.
        cmt_wait_seconds(2);
        for (int i = 0; i < kGateUnits && gate && !gate(); ++i)
            cmt_wait_seconds(1);
        if (!status.empty())
            cmt_post_status(status.c_str());
    }
};

inline STaskScript CScriptedTask::script;
inline std::atomic<int> CScriptedTask::runs{0};

class SecurityManagerFixture : public ::testing::Test {
protected:
    static constexpr auto kStep = std::chrono::milliseconds(20);

    void SetUp() override
    {
        cmt_set_wait_unit(std::chrono::milliseconds(10));
        cmt_assign_task_flags(CMT_HOLD);
        CScriptedTask::script = STaskScript();
        CScriptedTask::runs = 0;
        const std::string_view document = Config::ParameterSpecDocument();
        ASSERT_TRUE(m_configuration.InitializeFromSpecification(
            Utils::MultiByteToWideString(document.data(), static_cast<int>(document.size())), 0, nullptr));
        m_provider = std::make_shared<CTestProvider>(m_identity);
        Utils::CCoreHooks::SetCertificateProvider(m_provider);
        m_events.Clear();
        m_events.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_NETWORK, Msg::MSG_CATEGORY_CERTIFICATES}));
        GetMessageManager()->AddMessageListener(&m_events);
    }
    void TearDown() override
    {
        m_manager.reset();
        GetMessageManager()->RemoveMessageListener(&m_events);
        Utils::CCoreHooks::SetCertificateProvider(nullptr);
        CSecureNetIf::GetInstance()->Stop();
        cmt_set_message_manager(nullptr);
        cmt_cleanup_enroll_lst(1);
        cmt_clear_http_proxy();
        cmt_set_wait_unit(std::chrono::milliseconds(0));
        cmt_assign_task_flags(CMT_HOLD);
    }

    // Values as config.xml would deliver them.
    void Configure(const std::vector<std::pair<std::wstring, std::wstring>>& values)
    {
        DeliverAsConfigFile(m_configuration, values);
    }

    SecurityUtils::CSecurityManager& MakeManager()
    {
        m_manager = std::make_unique<SecurityUtils::CSecurityManager>(m_configuration, &CScriptedTask::Routine);
        m_manager->SetWaitStep(kStep);
        return *m_manager;
    }

    // Runs ProcessTrustCerts on a thread of its own; false when it did not
    // return within the bound (the manager is then stopped to release it).
    bool ProcessTrustCertsReturns(std::chrono::seconds bound = std::chrono::seconds(30))
    {
        auto done = std::async(std::launch::async, [&] { return m_manager->ProcessTrustCerts(); });
        if (done.wait_for(bound) == std::future_status::ready)
            return done.get();
        m_manager->Stop();
        done.wait();
        return false;
    }

    // Sends the message to the manager's listener.
    void Post(Msg::CBaseMessage& message)
    {
        GetMessageManager()->SendMessage(&message, m_manager->GetListenerId());
    }

    // The display texts the manager sent, with their data, in order.
    std::vector<std::pair<std::string, std::string>> Displays() const
    {
        std::vector<std::pair<std::string, std::string>> displays;
        for (const Msg::MessagePtr& message : m_events.Messages()) {
            if (message->typeId != Msg::eMSG_NETWORK_STATUS_EVENT)
                continue;
            const auto& event = static_cast<const Msg::CNetworkStatusEvent&>(*message);
            const std::string type = TestText::Utf8(event.type);
            if (type.rfind("display_", 0) == 0)
                displays.emplace_back(type, TestText::Utf8(event.data));
        }
        return displays;
    }
    size_t DisplayCount(const std::string& type) const
    {
        size_t count = 0;
        for (const auto& display : Displays())
            count += display.first == type;
        return count;
    }

    // The certificate library's folder and lock files stay in the test's own home.
    TempDir m_home;
    ScopedEnv m_env{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    LogCapture m_log;
    Config::CConfigurationManager m_configuration;
    CTestIdentity m_identity{time(nullptr) - 3600, time(nullptr) + 30 * 86400};
    std::shared_ptr<CTestProvider> m_provider;
    std::unique_ptr<SecurityUtils::CSecurityManager> m_manager;
    bustest::CRecordingListener m_events;
};

} // namespace sectest

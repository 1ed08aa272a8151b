// The start-up side of the security manager: the certificate settings handed
// to the library, the task's requests, and the wait for the own certificate.
#include "endpoint/SecurityManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "core/security/SecurityUtils.h"
#include "external/certmgmt/CmtDownloads.h"
#include "external/certmgmt/CmtEnrollList.h"
#include "external/certmgmt/CmtProxy.h"
#include "external/certmgmt/CmtRenew.h"
#include "external/certmgmt/CmtStationData.h"
#include "external/certmgmt/CmtTaskFlags.h"
#include "external/certmgmt/CmtTrustList.h"
#include "manager/config/IConfigurationManager.h"

#include <thread>

namespace SecurityUtils {

namespace {

using Utils::Log;

} // namespace

bool CSecurityManager::ProcessTrustCerts()
{
    Utils::CStringW trustCerts;
    if (m_configuration.GetParameter(Config::Param::TrustCerts, trustCerts, false) != Config::CONFIG_SUCCESS) {
        Log()->LogError(Utils::LOG_CAT_SECURITY, "ProcessTrustCerts: Unable to get trusted certs file names\n");
    } else if (cmt_process_trust_certs(Utils::WideToUtf8(trustCerts).GetString()) != 0) {
        Log()->LogWarning(Utils::LOG_CAT_SECURITY, "PopulateEnrollList:Unable to process trusted\n");
    } else {
        Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Process trust certificate done\n");
    }
    m_failureShown = false;
    cmt_set_task_flags(CMT_DNLOAD_TRUST);

    int32_t identityType = 0;
    if (m_configuration.GetParameter(Config::Param::IdentityCertType, identityType, false) != Config::CONFIG_SUCCESS) {
        Log()->LogError(Utils::LOG_CAT_CORE, "GetMyCert:Could not get my cert type\n");
        return true;
    }
    if (identityType == IDENTITY_PKCS12_DOWNLOAD) {
        Utils::CStringW url;
        if (m_configuration.GetParameter(Config::Param::IdentityCertUrl, url, false) != Config::CONFIG_SUCCESS) {
            Log()->LogError(Utils::LOG_CAT_SECURITY, "ProcessTrustCerts: Unable to get indetity cert URL\n");
        } else {
            cmt_set_IdentityCertURL(Utils::WideToUtf8(url).GetString());
            Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Process identity certificate done\n");
        }
        cmt_set_task_flags(CMT_DNLOAD_IDENTITY);
    } else if (identityType == IDENTITY_SCEP) {
        if (PopulateEnrollList())
            Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Certificate enroll done\n");
        cmt_set_task_flags(CMT_ENROLL);
    }
    cmt_change_task_flags(CMT_HOLD, 0);

    // The wait shows itself once the trusted-certificate download is over;
    // it ends when the own certificate is settled (the message handler sets
    // the event), for the kinds that need no task work after one step, when
    // the certificate task has ended, or on Stop.
    bool shown = false;
    int waited = 0;
    while (m_waitForMyCert) {
        if (!shown && !cmt_test_task_flags(CMT_DNLOAD_TRUST)) {
            // Not after an outcome that took the wait meanwhile.
            std::lock_guard<std::mutex> lock(m_waitLock);
            if (m_waitForMyCert)
                SendNetworkStatus(L"display_wait_mycert", waited);
            shown = true;
        }
        const bool settled = m_myCertEvent.Wait(static_cast<uint32_t>(m_waitStep.load().count())) ==
                             Utils::CEvent::WAIT_SIGNALLED;
        if (m_stopped) {
            Log()->LogInfo(Utils::LOG_CAT_SECURITY, "ProcessTrustCerts: stopped while waiting for my certificate\n");
            m_waitForMyCert = false;
            break;
        }
        if (settled) {
            m_waitForMyCert = false;
            Pause();
            break;
        }
        if (!m_certThread.IsRunning()) {
            Log()->LogWarning(Utils::LOG_CAT_SECURITY,
                              "ProcessTrustCerts: the certificate task has ended; start-up no longer waits for my certificate\n");
            m_waitForMyCert = false;
            break;
        }
        if (!shown)
            continue;
        if (EndOfWaitStep(identityType, ++waited))
            Pause();
    }
    Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Load certs done\n");
    return true;
}

bool CSecurityManager::WaitStepEnds(int32_t identityType)
{
    switch (identityType) {
    case IDENTITY_NONE:
    case IDENTITY_PKCS12_FILE:
        return true;
    case IDENTITY_PKCS12_DOWNLOAD:
        return !cmt_test_task_flags(CMT_DNLOAD_IDENTITY);
    default:
        return false;
    }
}

bool CSecurityManager::EndOfWaitStep(int32_t identityType, int waited)
{
    std::lock_guard<std::mutex> lock(m_waitLock);
    if (!m_waitForMyCert)
        return true;
    if (WaitStepEnds(identityType)) {
        m_waitForMyCert = false;
        m_identityOutcomeDue = identityType == IDENTITY_PKCS12_DOWNLOAD;
        m_myCertEvent.Set();
    }
    SendNetworkStatus(L"display_wait_mycert", waited);
    return !m_waitForMyCert;
}

void CSecurityManager::Pause()
{
    std::this_thread::sleep_for(m_waitStep.load());
}

bool CSecurityManager::PopulateEnrollList()
{
    Utils::CStringW text;
    if (m_configuration.GetParameter(Config::Param::HttpProxy, text, false) == Config::CONFIG_SUCCESS &&
        cmt_SetHTTPProxy(Utils::WideToUtf8(text).GetString()) != 0)
        Log()->LogDebug(Utils::LOG_CAT_SECURITY, "PopulateEnrollList:Unable to set proxy\n");
    if (m_configuration.GetParameter(Config::Param::HttpExceptionDomains, text, false) == Config::CONFIG_SUCCESS &&
        cmt_SetHTTPExceptionDomains(Utils::WideToUtf8(text).GetString()) != 0)
        Log()->LogDebug(Utils::LOG_CAT_NONE, "SECUREMGR: PopulateEnrollList:Unable to set HTTP exception domains\n");
    if (cmt_SetRenewAfter(m_configuration.GetIntValue(Config::Param::MyCertRenew, -1)) != 0) {
        Log()->LogError(Utils::LOG_CAT_SECURITY, "PopulateEnrollList:Unable to set renew\n");
        return false;
    }
    cmt_SetMaxTrustCerts(m_configuration.GetIntValue(Config::Param::MaxTrustCerts, -1));

    m_waitForMyCert = m_configuration.GetBoolValue(Config::Param::MyCertWait, false);
    if (CSecurityUtils::GetInstance()->GetMyCertCount() > 0)
        m_waitForMyCert = false;

    if (init_enroll_lst() != 0) {
        Log()->LogError(Utils::LOG_CAT_SECURITY, "PopulateEnrollList:Unable to intialize enroll list\n");
        return false;
    }
    if (cmt_add_el_empty_node() != 0) {
        Log()->LogError(Utils::LOG_CAT_SECURITY, "PopulateEnrollList:Unable to intialize enroll list\n");
        m_waitForMyCert = false;
        return false;
    }
    // The challenge password is handed on, never logged.
    if (m_configuration.GetParameter(Config::Param::SCEPPassword, text, false) == Config::CONFIG_SUCCESS) {
        Utils::CStringA challenge = Utils::WideToUtf8(text);
        cmt_set_ChallengeTemplate(challenge.GetString());
        challenge.SecureWipe();
    }
    text.SecureWipe();

    // The table's default key length (1024 bits) gives keys the TLS stack
    // refuses: unless a source set the length, the node keeps its own
    // default (2048 bits).
    const bool keyLengthSet = m_configuration.GetCurrentDataSource(Config::Param::MyCertKeyLen) != Config::eDEFAULT;
    return AddEnrollMember(CMT_EL_URL, Config::Param::MyCertURL, false) &&
           (!keyLengthSet || AddEnrollMember(CMT_EL_KEY_LENGTH, Config::Param::MyCertKeyLen, true)) &&
           AddEnrollMember(CMT_EL_DN, Config::Param::MyCertDN, false) &&
           AddEnrollMember(CMT_EL_CN, Config::Param::MyCertCN, false) &&
           AddEnrollMember(CMT_EL_CA_ID, Config::Param::MyCertCAIdentifier, false);
}

bool CSecurityManager::AddEnrollMember(int member, int32_t parameter, bool isInteger)
{
    Utils::CStringW value;
    int result = Config::CONFIG_SUCCESS;
    if (isInteger) {
        int32_t number = 0;
        result = m_configuration.GetParameter(parameter, number, false);
        value.Format(L"%d", number);
    } else {
        result = m_configuration.GetParameter(parameter, value, false);
    }
    if (result != Config::CONFIG_SUCCESS) {
        Log()->LogError(Utils::LOG_CAT_SECURITY, "PopulateEnrollList: Unable to get cert type value %d\n", member);
        AbandonEnrollNode();
        return false;
    }
    if (member == CMT_EL_URL && value.IsEmpty()) {
        Log()->LogWarning(Utils::LOG_CAT_SECURITY, "PopulateEnrollList: no enrolment URL (MyCertURL), nothing to enrol\n");
        AbandonEnrollNode();
        return false;
    }
    if (cmt_add_el_member(Utils::WideToUtf8(value).GetString(), member) != 0) {
        Log()->LogError(Utils::LOG_CAT_SECURITY, "PopulateEnrollList:Unable to add member %d\n", member);
        AbandonEnrollNode();
        return false;
    }
    return true;
}

void CSecurityManager::AbandonEnrollNode()
{
    cmt_free_current_el_node();
    m_waitForMyCert = false;
}

} // namespace SecurityUtils

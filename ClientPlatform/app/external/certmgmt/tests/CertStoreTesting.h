/*
 * Resets the certificate state that outlives a test object: the lists, the locks, the station data
 * and the expiry list are cleared by explicit calls, while the folder, the environment variable
 * and the configuration live and end with the fixture. A derived fixture that overrides SetUp or
 * TearDown has to call the base method too, first in SetUp and last in TearDown.
 */
#pragma once
// Test helpers for the certificate lists and files: a fresh data folder
// with empty lists for each test, and certificates made in memory.
#include "FakeConfig.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "external/certmgmt/CmtExpiry.h"
#include "external/certmgmt/CmtMyCertList.h"
#include "external/certmgmt/CmtPaths.h"
#include "external/certmgmt/CmtPendingList.h"
#include "external/certmgmt/CmtStationData.h"
#include "external/certmgmt/CmtSync.h"
#include "external/certmgmt/CmtTrustList.h"
#include "security/digcert/tests/TestCerts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

class CertStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(home.Path().empty());
        cmt_clear_station_data();
        cmt_free_expiry_list(1);
        ASSERT_EQ(lstInit_mycerts(), 0);
        ASSERT_EQ(lstInit_trustcerts(), 0);
        ASSERT_EQ(lstInit_pendreq(), 0);
        ASSERT_EQ(lstInit_tmp_trustcerts(), 0);
    }
    void TearDown() override
    {
        lstCleanup_mycert(1);
        lstCleanup_trustcert(1);
        lstCleanup_pendreq(1);
        lstCleanup_tmp_trustcerts(1);
        // The trusted list's lock file lies in this test's folder, so no lock may carry over to
        // the next test, which has another folder.
        cmt_sync(CMT_LOCK_MYCERT, CMT_SYNC_DELETE);
        cmt_sync(CMT_LOCK_TRUSTCERT, CMT_SYNC_DELETE);
        cmt_clear_station_data();
        cmt_free_expiry_list(1);
    }

    std::string CertsPath(const std::string& name) const { return home.Path() + "/certs/" + name; }

    // A certificate named `name`, expiring after the given seconds.
    static TestCerts::Cert Cert(EVP_PKEY* key, const std::string& name, long notAfterSeconds = 30L * 86400,
                                long serial = 1)
    {
        TestCerts::CertFields fields;
        fields.subject = {{"CN", name}};
        // Starting 100 days ago lets notAfterSeconds be negative: with -5 days the certificate is
        // expired, yet its end still lies after its start.
        fields.notBeforeSeconds = -100L * 86400;
        fields.notAfterSeconds = notAfterSeconds;
        fields.serial = serial;
        return TestCerts::MakeCert(key, fields);
    }
    // The size is passed as size_t because the function is variadic and reads the RSA length with
    // that type.
    static TestCerts::Key RsaKey() { return TestCerts::Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t {2048})); }

    TempDir home;
    // Must stay below home: members are built in order of declaration, and this one reads the
    // folder's path. It is also destroyed before the folder goes.
    ScopedEnv homeEnv {"QELTO_AGENT_HOME", home.Path().c_str()};
    FakeConfig config;
};

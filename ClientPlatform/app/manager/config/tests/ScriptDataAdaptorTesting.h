#pragma once
// Helpers of the settings-script adaptor's tests: a loopback file server
// (plain HTTP and HTTPS with a test CA, one ordered request log), a manager
// with the rows the adaptor uses, and an observer that waits for the end of
// a read.
#include "LifecycleTesting.h"

#include "testing/HttpPeers.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestText.h"
#include "manager/config/ScriptDataAdaptor.h"
#include "manager/message/IMessageManager.h"

#include <condition_variable>
#include <string>
#include <vector>

namespace ScriptDataTesting {

namespace Param = Config::Param;

// The file server, shared by the tests of a suite; each test uses folders
// of its own (the "servers" below are a host with a path).
class ScriptServer {
public:
    bool Start(std::string& error)
    {
        const std::string d = m_dir.Path();
        TestCa::CFolder certs(d);
        certs.Ca("ca", "ScriptTestCA");
        certs.Leaf("server", {"127.0.0.1", "IP:127.0.0.1"}, "ca");
        if (!certs.Ok()) {
            error = "the test certificates could not be made: " + certs.Error();
            return false;
        }
        return m_server.Start(error, d + "/server.pem", d + "/server.key");
    }

    // The test CA's certificate (a PEM file).
    std::string CaFile() const { return m_dir.Path() + "/ca.pem"; }
    // "127.0.0.1:<port>/<folder>", for HTTPS or plain HTTP.
    std::wstring Server(const std::string& folder, bool secure) const
    {
        const int port = secure ? m_server.TlsPort() : m_server.Port();
        return TestText::Wide("127.0.0.1:" + std::to_string(port) + "/" + folder).GetString();
    }
    // Puts a file (path below the root, e.g. "t1/a/dir/x.txt").
    void Put(const std::string& path, const std::string& text) { m_server.Put(path, text); }
    // The answers for the file's next requests ("503", "stall", ...).
    void Script(const std::string& path, const std::vector<std::string>& answers) { m_server.Script(path, answers); }
    // The requests whose path begins with "/<prefix>", as "https /..." or
    // "http /..." (the path without its query), in order.
    std::vector<std::string> Requests(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : m_server.Requests()) {
            const std::string scheme = line.substr(0, line.find(' '));
            const std::string target = line.substr(line.find(' ', scheme.size() + 1) + 1);
            if (target.compare(0, prefix.size() + 1, "/" + prefix) == 0)
                found.push_back(scheme + " " + target.substr(0, target.find('?')));
        }
        return found;
    }

private:
    TempDir m_dir;
    TestPeers::CHttpServer m_server;
};

// Rows of the adaptor tests' manager: as many as the real table.
constexpr int kAdaptorRowCount = Config::kParameterCount;

// The manager's rows plus those the adaptor reads and stores.
inline std::map<int, MasterTableTesting::Row> AdaptorRows()
{
    using ConfigurationManagerTesting::IntegerRow;
    using ConfigurationManagerTesting::TextRow;
    auto rows = ConfigurationManagerTesting::ManagerRows();
    auto script = [&rows](int number, const std::wstring& name) {
        rows[number].name = name;
        rows[number].type = MasterTableTesting::TextType(name, L"");
    };
    rows[Param::PortForHttpDownload] = TextRow(L"PortForHttpDownload");
    rows[Param::PortForTlsDownload] = TextRow(L"PortForTlsDownload");
    rows[Param::PhoneLockState] = IntegerRow(L"PhoneLockState", 0, 1, 0);
    rows[Param::TrustCertType] = IntegerRow(L"TrustCertType", 0, 3, 0);
    rows[Param::FileServerTlsIdentificationRequired] = IntegerRow(L"FileServerTlsIdentificationRequired", 0, 1, 1);
    rows[Param::FileServerTlsIdentificationRequired].type =
        MasterTableTesting::IntegerType(L"TLSSRVRID", L"0", L"1", L"1");
    rows[Param::LanguagesResourceList] = TextRow(L"LanguagesResourceList");
    rows[Param::MaxNumberOfAdditionalLanguages] = IntegerRow(L"MaxNumberOfAdditionalLanguages", 0, 10, 4);
    rows[Param::MaxNumberOfEcmaScripts] = IntegerRow(L"MaxNumberOfEcmaScripts", 0, 10, 2);
    script(ConfigurationManagerTesting::kTextLetters, L"LETTERS");
    script(Param::TrustCerts, L"TRUSTCERTS");
    script(Param::SipControllerList, L"SIP_CONTROLLER_LIST");
    script(Param::PermSipControllerList, L"PERM_SIP_CONTROLLER_LIST");
    return rows;
}

class NullBus : public IMessageManager {
public:
    bool PutMessage(const Msg::MessagePtr&, int) override { return true; }
    bool SendMessage(const Msg::CBaseMessage*, int) override { return true; }
    bool SendToSender(const Msg::CBaseMessage*) override { return true; }
};

// Records what an upgrade adaptor reports, as "kind:status" or "0:<url>".
class UpgradeRecorder : public Config::IUpgradeObserver {
public:
    void OnUpgradeStatus(const Config::CUpgradeStatusInfo& status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (status.kind == Config::CUpgradeStatusInfo::KIND_FILE_DOWNLOAD)
            m_reports.push_back(L"0:" + std::wstring(status.file.GetString()));
        else
            m_reports.push_back(std::to_wstring(status.kind) + L":" +
                                std::to_wstring(status.upgradeFileExecutionStatus));
    }
    std::vector<std::wstring> Reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }

private:
    std::mutex m_mutex;
    std::vector<std::wstring> m_reports;
};

// Records the outcome of each read.
class ReadObserver : public IConfigDataObserver {
public:
    void OnConfigDataRead(CAdaptorInfo, int32_t status, CConfigData* data) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(status);
        m_data = *data;
        m_done.notify_all();
    }
    void OnConfigDataWrite(CAdaptorInfo, int32_t) override {}

    // Waits (bounded) for the next read's end; its status, -1 on time-out.
    int Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const size_t before = m_seen;
        if (!m_done.wait_for(lock, std::chrono::seconds(60), [&] { return m_statuses.size() > before; }))
            return -1;
        ++m_seen;
        return m_statuses[before];
    }
    std::wstring Value(const wchar_t* name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return LifecycleTesting::ValueIn(m_data, name);
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_data.parameters.GetCount();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<int32_t> m_statuses;
    size_t m_seen = 0;
    CConfigData m_data;
};

// The variables of a read as the manager seeds them.
struct Seed {
    std::wstring tls, tlsDir, http, httpDir, file = L"start.txt";
    std::wstring authOnly = L"0";
    bool model = true;

    CConfigData Data() const
    {
        CConfigData seed;
        auto add = [&seed](const wchar_t* name, const wchar_t* alias, const std::wstring& value) {
            CStringParameter parameter;
            parameter.name = name;
            parameter.alias = alias;
            parameter.value = value.c_str();
            seed.parameters.Add(parameter);
        };
        if (model)
            add(L"MODEL", L"string", L"TEST1");
        add(L"TLSSRVR", L"string", tls);
        add(L"TLSDIR", L"string", tlsDir);
        add(L"HTTPSRVR", L"string", http);
        add(L"HTTPDIR", L"string", httpDir);
        add(L"CONFIG_FILE_NAME", L"string", file);
        add(L"AUTH_ONLY", L"numeric", authOnly);
        return seed;
    }
};

} // namespace ScriptDataTesting

/*
 * Stands in for the two sign-in services and the password store, so that a test can drive the
 * bridge without a network. The bridge gets its clients from one factory object, which owns the
 * call record and the answer script; the control manager's objects it hands out write to these by
 * reference, so the factory object has to outlive them. Nothing here reports a result by itself:
 * after a login call the test calls the bridge's own handler with the outcome. Signals raised by
 * the hub go to a separate record, so calls and signals are compared apart.
 */
#pragma once
// Test doubles of the configuration-server clients and of the credential
// store: each records its calls as text; the control manager's client
// answers each operation with the next code of its script (0 once the
// script is used up).
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/ConfigServerClients.h"
#include "agent/control/tests/RecordingControllers.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/korp/KorpServices.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AdaptorTesting {

using ControlTest::Calls;

// Keeps its own record, apart from the control manager's calls. The getters are not recorded, so
// reading a URL or a flag does not disturb an expected list of calls.
class FakeKorp : public KORPAdaptor {
public:
    // The observer is only tested for null and not kept, so this fake never calls it back. A null
    // observer gives 1 and leaves the fake unconnected.
    int Init(IConfigSrvAdaptorObserver* observer) override
    {
        calls.push_back("Init");
        connected = observer != nullptr;
        return observer ? 0 : 1;
    }
    void LoginToKORP(const QString& user, const QString& password, const QString& url) override
    {
        calls.push_back(ControlTest::Call("LoginToKORP", {user, password, url}));
    }
    // Returns 0, the query having been started, and delivers no answer.
    int KORPDNSSDQuery(const QString& address) override
    {
        calls.push_back(ControlTest::Call("KORPDNSSDQuery", {address}));
        return 0;
    }
    int KORPDNSSDGetUrlFromQueryResult(const QString& name) override
    {
        calls.push_back(ControlTest::Call("KORPDNSSDGetUrlFromQueryResult", {name}));
        return 0;
    }
    void SetIgnoreSslErrors(bool ignore) override
    {
        calls.push_back(ControlTest::Call("SetIgnoreSslErrors", {ControlTest::B(ignore)}));
    }
    void TrustPresentedCertificate() override { calls.push_back("TrustPresentedCertificate"); }
    void ContinueKORPLogin() override { calls.push_back("ContinueKORPLogin"); }
    // The current and the base address differ, so a test can tell which of the two was used.
    QString CurrentServerUrl() override { return "https://korp.test/current"; }
    QString BaseServerUrl() override { return "https://korp.test/"; }
    // Recorded by name only: the step and its result are dropped, so a test can't check them from
    // the record.
    void onKORPLoginStepChangedOnUI(int, int) override { calls.push_back("onKORPLoginStepChangedOnUI"); }
    void onOAuthCallbackReceived(const QString&) override { calls.push_back("onOAuthCallbackReceived"); }
    void DeleteOAuthToken() override { calls.push_back("DeleteOAuthToken"); }
    void ClearAutoSignIn() override { calls.push_back("ClearAutoSignIn"); }
    void ClearStartedByAutoSignIn() override { calls.push_back("ClearStartedByAutoSignIn"); }
    void CompleteKORPLogout() override { calls.push_back("CompleteKORPLogout"); }
    void SaveLocalSettingsToXml() override { calls.push_back("SaveLocalSettingsToXml"); }
    int GetTokenSecondsLeft() override { return 42; }
    bool IsObserverConnected() override { return connected; }
    // Goes by the presence of the id and not by its value: an entry stored as false still counts
    // as received.
    bool HasReceivedParameter(int id) override { return received.count(id) != 0; }
    void DownloadGreetingsFiles(const QStringList&) override { calls.push_back("DownloadGreetingsFiles"); }
    void DownloadLockManagerFile(const QString&) override { calls.push_back("DownloadLockManagerFile"); }
    void DownloadCertFiles(const QStringList&, int) override { calls.push_back("DownloadCertFiles"); }

    Calls calls;
    bool connected = false;
    std::map<int, bool> received;
};

// Writes into the record it was given, so its calls stand in one sequence with those of the
// adaptor and remain after it is destroyed.
class FakeAccessor : public BREXNAccessor {
public:
    explicit FakeAccessor(Calls& calls) : m_calls(calls) {}
    void ResetNetworkManager() override { m_calls.push_back("ResetNetworkManager"); }
    void Cancel() override { m_calls.push_back("Cancel"); }
    void startConfigurationDownload(const QString& profile) override
    {
        m_calls.push_back(ControlTest::Call("startConfigurationDownload", {profile}));
    }

private:
    Calls& m_calls;
};

// Operations that return a code go through Answer and use up the script; the two that return
// nothing are only recorded.
class FakeBrexn : public BREXNAdaptor {
public:
    FakeBrexn(Calls& calls, std::deque<int>& codes) : m_calls(calls), m_codes(codes) {}
    // A missing accessor or observer shows up in the text as Init(null), but the call still takes
    // its code from the script. The third argument is ignored.
    int Init(BREXNAccessor* accessor, IConfigSrvAdaptorObserver* observer, const QString&) override
    {
        return Answer(accessor && observer ? "Init" : "Init(null)");
    }
    int SetServerAddress(const QString& url) override { return Answer(ControlTest::Call("SetServerAddress", {url})); }
    int SetLoginParameters(const QString& user, const QString& password) override
    {
        return Answer(ControlTest::Call("SetLoginParameters", {user, password}));
    }
    int DownloadConfiguration() override { return Answer("DownloadConfiguration"); }
    int SetAuthenticationMode(int mode) override
    {
        return Answer(ControlTest::Call("SetAuthenticationMode", {ControlTest::N(mode)}));
    }
    int UploadConfiguration() override { return Answer("UploadConfiguration"); }
    // Takes no entry from the script, so leave it out when counting the position of a scripted
    // failure.
    void MakeIgnoredSSLError() override { m_calls.push_back("MakeIgnoredSSLError"); }
    void TrustPresentedCertificate() override { m_calls.push_back("TrustPresentedCertificate"); }
    int CompleteProcessingDownloadedFiles() override { return Answer("CompleteProcessingDownloadedFiles"); }
    int readPRVAugments() override { return Answer("readPRVAugments"); }

private:
    // Records the call first, so one that is scripted to fail is in the record too. With the
    // script 0, 0, 8 the third operation returns 8 and the fourth, finding the script empty,
    // returns 0.
    int Answer(const std::string& call)
    {
        m_calls.push_back(call);
        if (m_codes.empty())
            return 0;
        const int code = m_codes.front();
        m_codes.pop_front();
        return code;
    }

    Calls& m_calls;
    std::deque<int>& m_codes;
};

// The first service is one lasting member lent as a plain pointer, while each request for a
// control manager object makes a new one owned by the caller. Record and script live here, so they
// carry on from one such object to the next.
class FakeClients : public IConfigServerClients {
public:
    KORPAdaptor* korpAdaptor() override { return &korp; }
    std::unique_ptr<BREXNAccessor> createBREXNAccessor() override { return std::make_unique<FakeAccessor>(brexnCalls); }
    std::unique_ptr<BREXNAdaptor> createBREXNAdaptor() override
    {
        return std::make_unique<FakeBrexn>(brexnCalls, brexnCodes);
    }

    FakeKorp korp;
    Calls brexnCalls;
    // Filled by the test before the sign-in starts; entries left over apply to later operations.
    std::deque<int> brexnCodes;
};

class FakePasswords : public WEQConfigurationModule::IKorpPasswords {
public:
    // Reading a type that is not there adds an empty entry for it. A test that compares the whole
    // map should therefore fill in every type that may be read, as the sign-out test does with 0
    // to 3.
    Utils::CStringW ReadPassword(int type) override { return ToCString(passwords[type]); }
    void WritePassword(int type, const Utils::CStringW& password) override { passwords[type] = ToQString(password); }
    bool HasLoadError() override { return false; }

    std::map<int, QString> passwords;
};

// The hub's sign-in signals, in the order they were raised.
inline void RecordSignIns(WEQAUserInterfaceController* hub, Calls& log)
{
    using Hub = WEQAUserInterfaceController;
    // The connections name no receiver object, so they last as long as the hub, and the record has
    // to be there whenever the hub raises a signal. Calling this twice for one hub would record
    // each signal twice.
    QObject::connect(hub, &Hub::KORPLoginStarted,
                     [&log](const QString& url) { log.push_back(ControlTest::Call("KORPLoginStarted", {url})); });
    QObject::connect(hub, &Hub::KORPLoginCompleted, [&log](int error) {
        log.push_back(ControlTest::Call("KORPLoginCompleted", {ControlTest::N(error)}));
    });
    QObject::connect(hub, &Hub::BREXNLoginStarted, [&log] { log.push_back("BREXNLoginStarted"); });
    QObject::connect(hub, &Hub::BREXNLoginCompleted, [&log](int error) {
        log.push_back(ControlTest::Call("BREXNLoginCompleted", {ControlTest::N(error)}));
    });
    QObject::connect(hub, &Hub::BREXNLogoutStarted, [&log] { log.push_back("BREXNLogoutStarted"); });
    // The names in the list become the arguments of the recorded call, and an empty list gives a
    // call without arguments.
    QObject::connect(hub, &Hub::addPRVDisabledControl, [&log](const QStringList& controls) {
        log.push_back(ControlTest::Call("addPRVDisabledControl", controls));
    });
    QObject::connect(hub, &Hub::BREXNLogoutCompleted, [&log](bool success) {
        log.push_back(ControlTest::Call("BREXNLogoutCompleted", {ControlTest::B(success)}));
    });
}

} // namespace AdaptorTesting

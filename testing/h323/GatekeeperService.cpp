/*
 * Runs a gatekeeper on a thread of its own that waits for any message, looks up the answer script
 * for its kind and plays it stage by stage. Each script goes through the same parser as the step
 * files, with the service's options as variables. After each stage that went well a new
 * key-exchange session is passed to the call-signalling side. The stop flag is polled while steps
 * run, so stopping need not wait for a station.
 */
#include "testing/h323/GatekeeperService.h"

#include "testing/h323/GatekeeperCallSignalling.h"

#include <chrono>
#include <map>

namespace TestH323 {

namespace {

// How long the service waits for a station's next message: until it stops.
constexpr int kServiceIdleWaitMs = 24 * 3600 * 1000;
// A station's answer within one exchange (its RRQ after the GCF, the
// download's requests).
constexpr int kServiceStepWaitMs = 15000;

// The answers by the kind of the message that came, in stages: the
// session a GCF makes is shared before the station can open its
// call-signalling channel.
const std::map<std::string, std::vector<const char*>> kServiceAnswers = {
    {"gatekeeperRequest",
     {"reply gatekeeperConfirm auth=${auth} gkid=${gkid}\n",
      "expect registrationRequest keepAlive=0 login=1 ${rrqCrypto}\n"
      "reply registrationConfirm gkid=${gkid} ttl=${ttl} login=accepted csPort=${csPort}\n"
      "download buttons=${buttons}\n"}},
    {"registrationRequest", {"reply registrationConfirm gkid=${gkid} ttl=${ttl} login=none csPort=${csPort}\n"}},
    {"unregistrationRequest", {"reply unregistrationConfirm\n"}},
    {"admissionRequest", {"reply admissionConfirm csPort=${csPort}\n"}},
};

} // namespace

CGatekeeperService::CGatekeeperService(SGatekeeperServiceOptions options) : m_options(std::move(options)) {}

CGatekeeperService::~CGatekeeperService()
{
    // The thread uses the members, so it has to be joined before they are destroyed.
    Stop();
}

bool CGatekeeperService::Start(std::string& error)
{
    m_gatekeeper = std::make_unique<CGatekeeperRas>(m_options.password, m_options.port);
    // A different port is no use here, as stations are sent to the configured one, so it counts as
    // a failed start.
    if (m_gatekeeper->Port() != m_options.port) {
        error = "cannot bind the RAS port " + std::to_string(m_options.port) + " at 127.0.0.1";
        m_gatekeeper.reset();
        return false;
    }
    // The thread starts last: Serve() uses m_gatekeeper without checking it.
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void CGatekeeperService::Stop()
{
    m_stop = true;
    // Not joinable when Start() failed or never ran, or when Stop() ran before, so stopping twice
    // does no harm.
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<std::string> CGatekeeperService::Failures() const
{
    return m_gatekeeper ? m_gatekeeper->Failures() : std::vector<std::string>();
}

std::vector<std::vector<uint8_t>> CGatekeeperService::Datagrams() const
{
    return m_gatekeeper ? m_gatekeeper->Datagrams() : std::vector<std::vector<uint8_t>>();
}

bool CGatekeeperService::RunSteps(const std::string& text, int stepWaitMs)
{
    // A value may be a whole field or nothing: with key exchange ${rrqCrypto} vanishes from the
    // line, and the parser sees no extra word.
    const std::map<std::string, std::string> variables = {
        {"auth", m_options.keyExchange ? "keyExch" : "pwdSymEnc"},
        // In password mode the RRQ's clear token is opened with the password.
        {"rrqCrypto", m_options.keyExchange ? "" : "crypto=pwdSymEnc"},
        {"gkid", "1,2"},
        {"ttl", std::to_string(m_options.timeToLive)},
        {"csPort", std::to_string(m_options.callSignalPort)},
        {"buttons", m_options.buttons},
    };
    std::string error;
    m_gatekeeper->Run(ParseGatekeeperScript(text, variables, error), stepWaitMs);
    // Waits in slices of 100 ms, so a stop is noticed soon even during the day-long idle wait.
    while (!m_gatekeeper->WaitDone(100))
        if (m_stop)
            return false;
    return true;
}

void CGatekeeperService::ShareSession()
{
    const std::shared_ptr<H323::EKECryptoSession> session = m_gatekeeper->Session();
    // Both stages of a GRQ's answer come here. The second finds the same session and must not set
    // it again, which would pass the starting number 0 once more in the middle of a registration.
    if (m_options.callSignalling == nullptr || !session || session == m_sharedSession)
        return;
    m_sharedSession = session;
    m_options.callSignalling->SetSession(session, 0);
}

void CGatekeeperService::Serve()
{
    while (!m_stop) {
        // The failures add up over the service's life, so an exchange is judged by whether the
        // count grew since this point. One bad station does not spoil the next.
        const size_t failures = m_gatekeeper->Failures().size();
        if (!RunSteps("expect any\n", kServiceIdleWaitMs))
            return;
        if (m_gatekeeper->Failures().size() != failures)
            continue;
        // Taken before the stages run, because they receive further messages: after a GRQ's answer
        // the last one is no longer the GRQ.
        const std::string kind = m_gatekeeper->LastReceived();
        const auto answer = kServiceAnswers.find(kind);
        if (answer == kServiceAnswers.end())
            continue;
        bool answered = true;
        for (const char* stage : answer->second) {
            if (!RunSteps(stage, kServiceStepWaitMs))
                return;
            answered = m_gatekeeper->Failures().size() == failures;
            if (!answered)
                break;
            ShareSession();
        }
        if (!answered)
            continue;
        // Counted only after the last stage, so a registration includes its download. A later RRQ
        // is answered but not counted.
        if (kind == "gatekeeperRequest")
            ++m_registrations;
        else if (kind == "unregistrationRequest")
            ++m_unregistrations;
    }
}

} // namespace TestH323

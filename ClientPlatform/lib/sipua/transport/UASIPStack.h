#pragma once
// CUASIPStack: the user agent's one object on the stack's side. It owns the
// SipStack and implements the stack's five callback interfaces: received
// messages become CSipMessage objects queued to the line manager, the
// stack's timer requests become timed events of the event manager (whole
// seconds), and the stack's network sends go to CSIPServer::SendToNetwork.
// The other way, it is the decoder the line manager's network input hands
// framed messages to, and the entry through which CSIPServer sends requests
// and responses; every SipException is caught on the way.
//
// One object per process (GetInstance / Destroy); the SIP server's Start
// initialises its stack and Shutdown deletes it.
#include "sipua/msg/SipMessageDecoder.h"

#include "sip/txn/SipStack.h"
#include "sip/txn/SipStackInterfaces.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ZHSIP {

class CSIPServer;
class CSipMessage;

class CUASIPStack : public com::qelto::sip::TransactionListener,
                    public com::qelto::sip::IgnorableMessageListener,
                    public com::qelto::sip::RequestHandler,
                    public com::qelto::sip::TimerManager,
                    public com::qelto::sip::NetworkInterface,
                    public ISipMessageDecoder {
public:
    // Simultaneous transactions and dialogs: a non-INVITE server
    // transaction lives on for 64 T1 (32 s) over UDP after its answer, so
    // 300 calls a second keep about 10,000 of them; with room for twice that.
    static constexpr uint32_t kTransactionTableSize = 32768;

    // The instance, created on first use.
    static CUASIPStack* GetInstance();
    // Deletes the instance (Delete must have run) and clears the pointer.
    static void Destroy();

    // Creates the stack for the server and installs this object as its
    // listeners. True when the stack exists.
    bool Initialize(CSIPServer* server);
    // Deletes the stack and forgets the server; the object stays, and
    // decodes nothing until the next Initialize.
    void Delete();

    // ---- calls of the user agent: 1 on success, 0 otherwise ----
    // Without a stack: 0.
    int32_t decodeMessage(const char* data, uint32_t length, const com::qelto::sip::NetAddress& source) override;
    int32_t sendRequest(CSipMessage* request, const std::shared_ptr<com::qelto::sip::TransactionContext>& context);
    int32_t sendResponse(CSipMessage* response, const std::shared_ptr<com::qelto::sip::TransactionContext>& context);

    // ---- TransactionListener ----
    void receivedRequest(com::qelto::sip::Request& request,
                         std::shared_ptr<com::qelto::sip::TransactionContext> context) override;
    void receivedResponse(com::qelto::sip::Response& response,
                          std::shared_ptr<com::qelto::sip::TransactionContext> context) override;
    void requestTimeout(com::qelto::sip::Request& request, com::qelto::sip::TransactionContext* context,
                        int reason) override;
    void transactionComplete(com::qelto::sip::TransactionContext* context) override;

    // ---- IgnorableMessageListener ----
    void receivedRetransmission(com::qelto::sip::Message& message,
                                com::qelto::sip::TransactionContext* context) override;
    void receivedStrayMessage(com::qelto::sip::Message& message, const com::qelto::sip::NetAddress& source) override;

    // ---- RequestHandler ----
    std::shared_ptr<com::qelto::sip::TransactionContext> getTransactionContext() override;

    // ---- TimerManager ----
    void cancelTimer(uint32_t key) override;
    uint32_t setTimer(int32_t milliseconds, com::qelto::sip::TimerHandler handler, void* argument) override;
    // Whole seconds of a stack timer: 1 up to 1000 ms, else the value
    // divided by 1000.
    static int32_t TimerSeconds(int32_t milliseconds);

    // ---- NetworkInterface ----
    bool sendToNetwork(const char* data, uint32_t length, const com::qelto::sip::NetAddress& destination) override;

    // Copies the context's source address into the message's transport
    // fields.
    static void setReceiveContext(CSipMessage* message,
                                  const std::shared_ptr<com::qelto::sip::TransactionContext>& context);

private:
    CUASIPStack();
    ~CUASIPStack() override;

    // Sends the stateless answer some requests the stack could not read
    // still get (see sip/txn/UnparsedRequest.h) to where they came from.
    void AnswerUnparsedRequest(const char* data, uint32_t length, const com::qelto::sip::NetAddress& source);

    std::unique_ptr<com::qelto::sip::SipStack> m_stack;
    std::atomic<CSIPServer*> m_server{nullptr};
};

} // namespace ZHSIP

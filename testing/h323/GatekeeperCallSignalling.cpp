/*
 * Plays the gatekeeper's end of a call-signalling TCP connection, with a receiving thread of its
 * own. That thread cuts the byte stream into packets, parses each one, checks its ICV, records it
 * and then runs the matching step, whose replies go out from the same thread. Sending builds the
 * layers from the inside out: user information with the token, Q.931, the ICV, then the TPKT
 * header. m_lock guards the scripts and records and pairs with m_changed for the waits, while
 * m_sendLock lets one Send run at a time. Where both are held, m_sendLock is taken first.
 */
#include "testing/h323/GatekeeperCallSignalling.h"

#include "asn1per/VendorIdentifiers.h"
#include "asn1per/World.h"
#include "manager/h323/GenericDataValue.h"
#include "manager/h323/security/CryptoSession.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace TestPeers {

namespace {

constexpr const char* kGkH225 = "H323-MESSAGES";
const std::vector<uint32_t> kGkDltxIdentifier = {2, 16, 840, 1, asn1per::vendor::kArcA, 4, 2, 10};
const std::vector<uint32_t> kGkNsdIdentifier = asn1per::vendor::kNsdIdentifierAlternative;
// Used twice in a message: as the tokenOID inside the token and as the id of the genericData entry
// that carries it.
const std::vector<uint32_t> kGkTokenIdentifier = {2, 16, 840, 1, asn1per::vendor::kArcB, 1, 6, 2};
// Holds the place of the ICV while a message is encoded. AddToken writes it and Send hands the
// same bytes to GenerateICV, so both uses must stay identical, and its length must stay that of
// the ICV.
const uint8_t kGkTemplate[12] = {0x47, 0x4B, 0x2D, 0x49, 0x43, 0x56, 0x2D, 0x53, 0x4C, 0x4F, 0x54, 0x21};

// The receiving thread and the test's thread both encode and decode, so each thread has its own
// World and no lock is needed around it.
asn1per::World& GkWorld()
{
    static thread_local asn1per::World world;
    return world;
}

// The token's raw octets of a message's genericData, or null.
const std::vector<uint8_t>* GkTokenOctets(const asn1per::Value& pdu)
{
    // The result points into the message, so it may be used only while that message lives
    // unchanged.
    for (const asn1per::Value& data : pdu.At("genericData").items)
        if (data.At("id").Chosen() == "oid" && data.At("id").Alternative().arcs == kGkTokenIdentifier &&
            !data.At("parameters").items.empty())
            return &data.At("parameters").items[0].At("content").Alternative().octets;
    return nullptr;
}

const std::vector<uint8_t>* GkProfileOctets(const asn1per::Value& token, int id)
{
    for (const asn1per::Value& element : token.At("profileInfo").items)
        if (element.At("elementID").number == id)
            return &element.At("element").Alternative().octets;
    return nullptr;
}

bool GkDecodeToken(const std::vector<uint8_t>& raw, asn1per::Value& token)
{
    asn1per::World& world = GkWorld();
    size_t length = raw.size();
    return world.Decode(*world.Pdu("H235-SECURITY-MESSAGES", "ClearToken"), raw.data(), length, token) == 0;
}

// AES-128 in counter mode over `data` with the counter block prefix || IV.
std::vector<uint8_t> GkCtr(const uint8_t key[16], uint16_t prefix, const uint8_t iv[12],
                           const std::vector<uint8_t>& data)
{
    // The block is two prefix bytes, twelve IV bytes and two zero bytes where the counting starts:
    // prefix 0x5C5C gives 5C 5C, the IV, 00 00. Counter mode is its own inverse, so this one
    // function both encrypts and decrypts.
    uint8_t block[16] = {static_cast<uint8_t>(prefix >> 8), static_cast<uint8_t>(prefix)};
    std::memcpy(block + 2, iv, 12);
    std::vector<uint8_t> out(data.size());
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int n = 0;
    EVP_EncryptInit_ex(context, EVP_aes_128_ctr(), nullptr, key, block);
    // Counter mode gives as many bytes as it takes, so out needs no room for padding and there is
    // no final block to fetch.
    EVP_EncryptUpdate(context, out.data(), &n, data.data(), static_cast<int>(data.size()));
    EVP_CIPHER_CTX_free(context);
    return out;
}

} // namespace

CGatekeeperCallSignalling::CGatekeeperCallSignalling() = default;

CGatekeeperCallSignalling::~CGatekeeperCallSignalling()
{
    // The order matters: the flag ends the loops, the shutdown wakes a thread waiting on the
    // connection, and only after the join are the descriptors closed. Closed earlier, their
    // numbers could be reused while the thread still polls them.
    m_stop = true;
    {
        // The peer's thread sets the connection as it accepts it.
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_fd >= 0)
            shutdown(m_fd, SHUT_RDWR);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        close(m_fd);
    if (m_listen >= 0)
        close(m_listen);
}

bool CGatekeeperCallSignalling::Listen(uint16_t port)
{
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    // After bind, getsockname reads the address back, so that with port 0 the port the system
    // picked reaches m_port.
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listen, 4) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    // Started last, because Run and Accept read m_listen without a lock.
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool CGatekeeperCallSignalling::ConnectTo(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    {
        // Set before the thread starts, since Serve expects a connection to be there. m_listen
        // stays -1 on this path, which makes Run serve this one connection and end.
        std::lock_guard<std::mutex> lock(m_lock);
        m_fd = fd;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool CGatekeeperCallSignalling::WaitConnected(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // m_fd keeps its number after a connection ends, until the next accept or a reset. The wait
    // therefore tells that a connection was made, not that it is still up.
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_fd >= 0; });
}

// The caller keeps ownership and must keep the session alive while this side uses it. The lock
// lets a Send under way finish with the session and sequence it began with.
void CGatekeeperCallSignalling::SetSession(H323::EKECryptoSession* session, uint32_t firstSequence)
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    m_session = session;
    m_sequence = firstSequence;
}

void CGatekeeperCallSignalling::SetSession(std::shared_ptr<H323::EKECryptoSession> session, uint32_t firstSequence)
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    m_session = session.get();
    m_sequence = firstSequence;
    // Earlier sessions are kept too: Handle works with a plain pointer outside m_sendLock and may
    // still be using the previous one.
    m_keptSessions.push_back(std::move(session));
}

void CGatekeeperCallSignalling::On(uint8_t type, Step step)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_steps.emplace_back(type, std::move(step));
}

void CGatekeeperCallSignalling::OnEach(uint8_t type, Step step)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_standing.emplace_back(type, std::move(step));
}

void CGatekeeperCallSignalling::AnswerSetup()
{
    OnEach(QX_Q931_SETUP, [](CGatekeeperCallSignalling& peer, const SMessage&) {
        peer.SendCallProceeding();
        peer.SendConnect();
    });
}

void CGatekeeperCallSignalling::Run()
{
    // As the TTS server the one connection it opened; listening, each one
    // the station opens, one after the other (a station that signed out
    // and in again connects anew).
    do {
        if (m_listen >= 0 && !Accept())
            return;
        Serve();
    } while (m_listen >= 0 && !m_stop);
}

bool CGatekeeperCallSignalling::Accept()
{
    pollfd wait{m_listen, POLLIN, 0};
    // The short timeout lets the thread notice m_stop within about 50 ms even when nobody
    // connects.
    while (!m_stop && poll(&wait, 1, 50) == 0) {
    }
    if (m_stop)
        return false;
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    // No send is under way on the connection that ended.
    std::lock_guard<std::mutex> sending(m_sendLock);
    // Same order as in Send, which holds m_sendLock when SendRaw takes m_lock; the opposite order
    // could deadlock.
    std::lock_guard<std::mutex> lock(m_lock);
    // An ended connection is closed here rather than in Serve, where a Send might still be writing
    // to its descriptor.
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
    m_changed.notify_all();
    return fd >= 0;
}

void CGatekeeperCallSignalling::Serve()
{
    // Local to one connection, so an incomplete packet at its end cannot run into the first packet
    // of the next.
    std::vector<uint8_t> stream;
    uint8_t buffer[4096];
    while (!m_stop) {
        pollfd wait{m_fd, POLLIN, 0};
        const int ready = poll(&wait, 1, 50);
        if (ready <= 0)
            continue;
        const ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
        // Zero is the station's orderly close and a negative value an error such as a reset; both
        // end the connection.
        if (got <= 0)
            break;
        stream.insert(stream.end(), buffer, buffer + got);
        // TCP keeps no packet borders, so one read may bring part of a packet or several. The
        // header is 3, 0 and a 16-bit length that includes its own four bytes: 03 00 00 0A means a
        // body of six bytes, and with only eight bytes received the loop waits for two more.
        while (stream.size() >= 4) {
            const size_t length = static_cast<size_t>(stream[2]) << 8 | stream[3];
            if (stream[0] != 3 || length < 4 || stream.size() < length)
                break;
            std::vector<uint8_t> body(stream.begin() + 4, stream.begin() + static_cast<long>(length));
            stream.erase(stream.begin(), stream.begin() + static_cast<long>(length));
            Handle(std::move(body));
        }
    }
    std::lock_guard<std::mutex> lock(m_lock);
    // Set once and not taken back when a further connection is accepted; m_connectionsEnded tells
    // later endings apart.
    m_peerClosed = true;
    ++m_connectionsEnded;
    m_changed.notify_all();
}

void CGatekeeperCallSignalling::Handle(std::vector<uint8_t> body)
{
    // A message that does not parse is still recorded, with type 0 and parsed false, so it counts
    // in WaitForMessages.
    SMessage message;
    message.bytes = body;
    auto q931 = std::make_unique<QxQ931Message>();
    if (QxQ931ParseMessage(q931.get(), body.data(), static_cast<uint32_t>(body.size())) == 0) {
        message.type = QxQ931TypeOctet(*q931);
        void* content = nullptr;
        if (QxQ931GetIE(QX_Q931_IE_USER_USER, q931.get(), &content) == 0) {
            const auto* uu = static_cast<const QxQ931LengthAndOctets*>(content);
            asn1per::World& world = GkWorld();
            // The element's length includes the discriminator octet, so a length of 101 leaves 100
            // encoded octets. A length of 0 is caught, as the subtraction would wrap.
            size_t left = uu->length > 0 ? uu->length - 1u : 0;
            message.parsed = world.Decode(*world.Pdu(kGkH225, "H323-UserInformation"), uu->octets, left,
                                          message.userInformation) == 0;
        }
        // The bearer capability as written: id, length, octets.
        for (size_t i = 5; i + 1 < body.size(); ++i)
            if (body[i] == QX_Q931_IE_BEARER_CAPABILITY && i + 2 + body[i + 1] <= body.size()) {
                // The scan begins after five octets: protocol discriminator, call reference
                // length, two of call reference and the message type. The copy includes id and
                // length, so an element at 5 with length 3 gives the octets 5 to 9.
                message.bearer.assign(body.begin() + static_cast<long>(i),
                                      body.begin() + static_cast<long>(i + 2 + body[i + 1]));
                break;
            }
    }
    // Read once, so the whole check uses one session even if the test sets another meanwhile.
    H323::EKECryptoSession* session = m_session;
    if (session != nullptr && message.parsed) {
        const std::vector<uint8_t>* raw = GkTokenOctets(message.Pdu());
        asn1per::Value token;
        const std::vector<uint8_t>* icv = nullptr;
        if (raw != nullptr && GkDecodeToken(*raw, token))
            icv = GkProfileOctets(token, 6);
        // The check works on a copy, so the packet recorded below keeps the bytes as they were
        // received.
        std::vector<uint8_t> copy = body;
        // With a session set, a parsed message without a token or without element 6 counts as bad,
        // just like one whose ICV fails.
        if (icv == nullptr ||
            session->GetICVProcessor()->AuthenticateICV(copy.data(), static_cast<int>(copy.size()), icv->data(),
                                                        static_cast<int>(icv->size())) != 0)
            ++m_badIcv;
    }
    Step step;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Puts back the header that Serve cut off: a body of 300 bytes has length 304, written as
        // 01 30.
        std::vector<uint8_t> packet = {3, 0, static_cast<uint8_t>((body.size() + 4) >> 8),
                                       static_cast<uint8_t>(body.size() + 4)};
        packet.insert(packet.end(), body.begin(), body.end());
        m_packets.push_back(std::move(packet));
        // The first waiting step of the type is taken out of the list before it runs, so two steps
        // for one type answer the first and the second message.
        for (auto it = m_steps.begin(); it != m_steps.end(); ++it)
            if (it->first == message.type) {
                step = std::move(it->second);
                m_steps.erase(it);
                break;
            }
        // A standing step is copied, not moved, because it has to serve later messages as well.
        if (!step)
            for (const auto& standing : m_standing)
                if (standing.first == message.type) {
                    step = standing.second;
                    break;
                }
        // Recorded before the step runs, so a test woken by WaitForMessages may look before the
        // replies have gone out.
        m_received.push_back(message);
        m_changed.notify_all();
    }
    // Run after m_lock is released: a step usually sends, and SendRaw takes m_lock, which is not
    // recursive.
    if (step)
        step(*this, message);
}

bool CGatekeeperCallSignalling::WaitForMessages(size_t count, int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The count is the total since this object was made, not the number of new messages, as
    // m_received is not emptied.
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [this, count] { return m_received.size() >= count; });
}

std::vector<CGatekeeperCallSignalling::SMessage> CGatekeeperCallSignalling::Received()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

std::vector<std::vector<uint8_t>> CGatekeeperCallSignalling::Packets()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_packets;
}

std::vector<std::vector<uint8_t>> CGatekeeperCallSignalling::ReceivedPackets(uint8_t type)
{
    std::vector<std::vector<uint8_t>> packets;
    for (const SMessage& message : Received()) {
        if (message.type != type)
            continue;
        std::vector<uint8_t> packet = {3, 0, static_cast<uint8_t>((message.bytes.size() + 4) >> 8),
                                       static_cast<uint8_t>(message.bytes.size() + 4)};
        packet.insert(packet.end(), message.bytes.begin(), message.bytes.end());
        packets.push_back(std::move(packet));
    }
    return packets;
}

// Needs a session and is called with m_sendLock held, which guards the sequence number it uses and
// advances.
void CGatekeeperCallSignalling::AddToken(asn1per::Value& uu)
{
    asn1per::World& world = GkWorld();
    asn1per::Value token = world.Make("H235-SECURITY-MESSAGES", "ClearToken");
    token.Set("tokenOID").arcs = kGkTokenIdentifier;
    asn1per::Value& profile = token.Set("profileInfo");
    // Highest byte first, as TokenSequence reads it back: 258 becomes 00 00 01 02.
    const uint8_t sequence[4] = {static_cast<uint8_t>(m_sequence >> 24), static_cast<uint8_t>(m_sequence >> 16),
                                 static_cast<uint8_t>(m_sequence >> 8), static_cast<uint8_t>(m_sequence)};
    auto add = [&profile](int id, const uint8_t* bytes, size_t length) {
        asn1per::Value& element = profile.Append();
        element.Set("elementID").number = id;
        element.Set("element").Select("octets").octets.assign(bytes, bytes + length);
    };
    add(7, sequence, sizeof sequence);
    add(6, kGkTemplate, sizeof kGkTemplate);
    H323::EKECryptoSession* session = m_session;
    add(5, session->GetSessionId(), session->GetSessionIdLength());
    std::vector<uint8_t> raw;
    world.Encode(token, raw);
    asn1per::Value& entry = uu.Set("h323-uu-pdu").Set("genericData").Append();
    entry.Set("id").Select("oid").arcs = kGkTokenIdentifier;
    asn1per::Value& parameter = entry.Set("parameters").Append();
    parameter.Set("id").Select("standard").number = 1;
    parameter.Set("content").Select("raw").octets = raw;
    // Advanced before the message is built and sent, so a Send that fails after this point leaves
    // a gap in the numbers.
    ++m_sequence;
}

bool CGatekeeperCallSignalling::Send(uint8_t type, const std::function<void(asn1per::Value& uu)>& fill,
                                     const std::vector<asn1per::Value>& elements)
{
    // Held from the token to the last byte written, so that sequence numbers reach the wire in
    // ascending order. The fill function runs under it and must not call Send or SetSession on
    // this peer.
    std::lock_guard<std::mutex> sending(m_sendLock);
    asn1per::World& world = GkWorld();
    asn1per::Value uu = world.Make(kGkH225, "H323-UserInformation");
    uu.Set("h323-uu-pdu").Set("h245Tunnelling").number = 1;
    fill(uu);
    if (!elements.empty())
        uu.Set("h323-uu-pdu").Set("nonStandardControl").items = elements;
    // After fill, so the token's entry follows whatever generic data fill has appended.
    if (m_session != nullptr)
        AddToken(uu);
    std::vector<uint8_t> encoded;
    if (world.Encode(uu, encoded) != 0)
        return false;
    auto q931 = std::make_unique<QxQ931Message>();
    QxQ931InitMessage(type, q931.get(), 0x8000, 0);
    void* content = nullptr;
    if (QxQ931AllocIE(QX_Q931_IE_USER_USER, q931.get(), &content) != 0 ||
        QxQ931AllocIEContents(QX_Q931_IE_USER_USER, q931.get(), static_cast<int>(encoded.size())) != 0 ||
        QxQ931GetIE(QX_Q931_IE_USER_USER, q931.get(), &content) != 0)
        return false;
    auto* ie = static_cast<QxQ931LengthAndOctets*>(content);
    ie->discriminator = 5;
    // One more than the encoded octets, for the discriminator; Handle takes it off again.
    ie->length = static_cast<uint16_t>(encoded.size() + 1);
    std::memcpy(ie->octets, encoded.data(), encoded.size());
    if (type == QX_Q931_RELEASE_COMPLETE && QxQ931AllocIE(QX_Q931_IE_CAUSE, q931.get(), &content) == 0) {
        auto* cause = static_cast<QxQ931Cause*>(content);
        // The high bit marks the last octet of its group in Q.931, so cause 16 is written as 0x90.
        cause->codingLocation = 0x80;
        cause->value = 0x80 | 16;
    }
    std::vector<uint8_t> body(8192);
    // Goes in as the room in the buffer and comes back as the length of the built message, to
    // which body is then cut.
    uint32_t length = static_cast<uint32_t>(body.size());
    if (QxQ931BuildMessage(q931.get(), body.data(), &length) != 0)
        return false;
    body.resize(length);
    // The ICV is made over the finished Q.931 octets, so it has to come after the build, and
    // nothing may alter them between here and the wire. The TPKT header is added later and lies
    // outside it.
    if (m_session != nullptr) {
        uint8_t icv[12];
        if (m_session.load()->GetICVProcessor()->GenerateICV(body.data(), static_cast<int>(body.size()), kGkTemplate,
                                                             sizeof kGkTemplate, icv) != 0)
            return false;
    }
    return SendPacket(body);
}

bool CGatekeeperCallSignalling::SendPacket(const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> packet = {3, 0, static_cast<uint8_t>((body.size() + 4) >> 8),
                                   static_cast<uint8_t>(body.size() + 4)};
    packet.insert(packet.end(), body.begin(), body.end());
    return SendRaw(packet);
}

bool CGatekeeperCallSignalling::SendRaw(const std::vector<uint8_t>& bytes)
{
    int fd = -1;
    {
        // The packet is recorded before it is sent, so Packets also shows one whose sending failed
        // or that had no connection. The lock is released before send, which may block while the
        // receiving thread needs it.
        std::lock_guard<std::mutex> lock(m_lock);
        fd = m_fd;
        m_packets.push_back(bytes);
    }
    size_t sent = 0;
    while (fd >= 0 && sent < bytes.size()) {
        // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns writing to
        // a broken connection into an error return instead of a SIGPIPE that would end the
        // process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return fd >= 0;
}

namespace {

// The fields of every message body of the call-independent connection;
// `connection` adds those of the bodies that keep the connection.
asn1per::Value& GkBody(asn1per::Value& uu, const char* name, bool connection)
{
    asn1per::Value& body = uu.Set("h323-uu-pdu").Set("h323-message-body").Select(name);
    body.Set("protocolIdentifier").arcs = {0, 0, 8, 2250, 0, 5};
    body.Set("callIdentifier").Set("guid").octets.assign(16, 0);
    if (connection) {
        body.Set("multipleCalls").number = 0;
        body.Set("maintainConnection").number = 1;
    }
    return body;
}

} // namespace

bool CGatekeeperCallSignalling::SendCallProceeding()
{
    return Send(QX_Q931_CALL_PROCEEDING, [](asn1per::Value& uu) {
        GkBody(uu, "callProceeding", true).Set("destinationInfo").Set("gatekeeper");
    });
}

bool CGatekeeperCallSignalling::SendConnect()
{
    return Send(QX_Q931_CONNECT, [](asn1per::Value& uu) {
        asn1per::Value& body = GkBody(uu, "connect", true);
        body.Set("destinationInfo").Set("gatekeeper");
        body.Set("conferenceID").octets.assign(16, 0);
    });
}

bool CGatekeeperCallSignalling::SendReleaseComplete()
{
    return Send(QX_Q931_RELEASE_COMPLETE, [](asn1per::Value& uu) {
        GkBody(uu, "releaseComplete", false).Set("reason").Select("undefinedReason");
    });
}

bool CGatekeeperCallSignalling::SendInformation(const std::vector<asn1per::Value>& elements)
{
    return Send(
        QX_Q931_INFORMATION, [](asn1per::Value& uu) { GkBody(uu, "information", false); }, elements);
}

bool CGatekeeperCallSignalling::SendFacility(const std::function<void(asn1per::Value& facility)>& fill,
                                             const std::vector<std::vector<uint8_t>>& h245Control,
                                             const std::vector<H323::GenericData>& genericData)
{
    // Capturing by reference is enough, because Send calls the function before it returns.
    return Send(QX_Q931_FACILITY, [&](asn1per::Value& uu) {
        asn1per::Value& body = GkBody(uu, "facility", true);
        body.Set("reason").Select("transportedInformation");
        // Called after the reason is selected, so the caller's function can choose another one.
        fill(body);
        for (const std::vector<uint8_t>& message : h245Control)
            uu.Set("h323-uu-pdu").Set("h245Control").Append().octets = message;
        for (const H323::GenericData& element : genericData)
            H323::GenericDataToValue(element, uu.Set("h323-uu-pdu").Set("genericData").Append());
    });
}

void CGatekeeperCallSignalling::Close(bool reset)
{
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        fd = m_fd;
    }
    if (fd < 0)
        return;
    if (!reset) {
        // Ends only the sending direction. The receiving thread goes on reading what the station
        // still sends, until the station closes its side.
        shutdown(fd, SHUT_WR);
        return;
    }
    // The receiving thread ends first: the descriptor is closed under no one.
    const linger abort{1, 0};
    // Lingering switched on with a time of zero makes close send a reset instead of the orderly
    // end.
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    // The thread is joined below, so a step, which runs on that thread, must not ask for a reset.
    // The flag stays set, so a listening peer takes no further connection afterwards.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_lock);
    close(m_fd);
    // Keeps the destructor from closing the descriptor a second time and makes later sends return
    // false.
    m_fd = -1;
}

bool CGatekeeperCallSignalling::WaitPeerClosed(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Stays true once the first connection has ended, even while a later one is being served.
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_peerClosed.load(); });
}

asn1per::Value CGatekeeperCallSignalling::DltxElement(const std::vector<uint8_t>& bytes)
{
    asn1per::Value element = GkWorld().Make(kGkH225, "NonStandardParameter");
    element.Set("nonStandardIdentifier").Select("object").arcs = kGkDltxIdentifier;
    element.Set("data").octets = bytes;
    return element;
}

asn1per::Value CGatekeeperCallSignalling::NsdElement(const asn1per::Value& nsdMessage)
{
    asn1per::Value element = GkWorld().Make(kGkH225, "NonStandardParameter");
    element.Set("nonStandardIdentifier").Select("object").arcs = kGkNsdIdentifier;
    GkWorld().Encode(nsdMessage, element.Set("data").octets);
    return element;
}

asn1per::Value CGatekeeperCallSignalling::EncryptedDltxElement(const std::vector<uint8_t>& bytes)
{
    return PrivateElement("privateControl", bytes);
}

asn1per::Value CGatekeeperCallSignalling::EncryptedNsdElement(const asn1per::Value& nsdMessage)
{
    std::vector<uint8_t> encoded;
    GkWorld().Encode(nsdMessage, encoded);
    return PrivateElement("privateNSDM", encoded);
}

asn1per::Value CGatekeeperCallSignalling::PrivateElement(const char* kind, const std::vector<uint8_t>& bytes)
{
    uint8_t iv[12];
    // A new IV for each message, because counter mode under one key must not use the same counter
    // block twice.
    RAND_bytes(iv, sizeof iv);
    asn1per::Value nsd = GkWorld().Make("H225-EXT", "NsdMessage");
    asn1per::Value& messages = nsd.Select(kind).Set("messages");
    messages.Set("first").octets.assign(iv, iv + sizeof iv);
    // A session must be set before this is called. The prefix differs from the 0x3636 used for the
    // station's messages, so the two directions do not share counter blocks even if their IVs were
    // equal.
    messages.Set("second").octets = GkCtr(m_session.load()->EncryptionKey().Value(), 0x5C5C, iv, bytes);
    return NsdElement(nsd);
}

std::vector<uint8_t> CGatekeeperCallSignalling::DecryptedDltx(const asn1per::Value& element)
{
    const asn1per::Value nsd = NsdOf(element);
    if (nsd.Chosen() != "privateControl" || m_session == nullptr)
        return {};
    const asn1per::Value& messages = nsd.Alternative().At("messages");
    const std::vector<uint8_t>& iv = messages.At("first").octets;
    // GkCtr reads exactly twelve bytes from this pointer, so any other length is turned away
    // first.
    if (iv.size() != 12)
        return {};
    return GkCtr(m_session.load()->EncryptionKey().Value(), 0x3636, iv.data(), messages.At("second").octets);
}

asn1per::Value CGatekeeperCallSignalling::NsdOf(const asn1per::Value& element)
{
    asn1per::Value nsd;
    if (element.At("nonStandardIdentifier").Alternative().arcs != kGkNsdIdentifier)
        return nsd;
    asn1per::World& world = GkWorld();
    const std::vector<uint8_t>& data = element.At("data").octets;
    size_t length = data.size();
    // A failed decode returns a fresh value, so no half-filled message reaches the caller.
    if (world.Decode(*world.Pdu("H225-EXT", "NsdMessage"), data.data(), length, nsd) != 0)
        return asn1per::Value();
    return nsd;
}

int64_t CGatekeeperCallSignalling::TokenSequence(const SMessage& message)
{
    const std::vector<uint8_t>* raw = GkTokenOctets(message.Pdu());
    asn1per::Value token;
    if (raw == nullptr || !GkDecodeToken(*raw, token))
        return -1;
    const std::vector<uint8_t>* sequence = GkProfileOctets(token, 7);
    if (sequence == nullptr || sequence->size() != 4)
        return -1;
    // The first byte is widened to 64 bits before its shift, so high numbers stay positive and
    // apart from -1: FF FF FF FF gives 4294967295.
    return static_cast<int64_t>((*sequence)[0]) << 24 | (*sequence)[1] << 16 | (*sequence)[2] << 8 | (*sequence)[3];
}

} // namespace TestPeers

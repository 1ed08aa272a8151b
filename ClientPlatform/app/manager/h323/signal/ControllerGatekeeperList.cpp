// CH323Controller: the server lists the call server sends: its gatekeeper
// identifier (checked against the current one during a call), the
// load-balanced address of the discovery confirm and the alternate
// gatekeepers of the confirms and of the signalling channel, which replace
// the current servers and are saved as the configured alternates.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/ras/RASPreparedValues.h"
#include "manager/h323/signal/H323Controller.h"

#include <cstddef>

namespace H323Control {
namespace {

constexpr int kGkListLog = Utils::LOG_CAT_H323EVENTS;

// The octets are turned into both a text form and a binary form, because the two are used
// separately: the text is what gets logged and saved as a configured alternate. The port arrives
// as a 64-bit decoded number and is narrowed to 16 bits.
H323::CGKAddress GkListAddress(const std::vector<uint8_t>& ipv4, int64_t port)
{
    H323::CGKAddress address;
    address.addressText = Utils::NarrowToWide(H323::ras::DottedOctets(ipv4).c_str());
    address.ipAddress = H323::ras::Ipv4OfOctets(ipv4);
    address.port = uint16_t(port);
    return address;
}

// Copies the decoded text one code unit at a time into 16-bit units, the form CGKID is built from.
// An empty text gives an identifier built from an empty vector.
H323::CGKID GkListIdentifier(const asn1per::Value& bmp)
{
    return H323::CGKID(std::vector<uint16_t>(bmp.text.begin(), bmp.text.end()));
}

} // namespace

// True lets the caller go on with the gatekeeper that answered; false means registration has to
// wait for the call to end. Without a call every identifier is accepted and no comparison is made.
// IsUserOnCall refreshes the stored call flag unless link recovery is on, so during recovery the
// decision rests on the frozen value.
bool CH323Controller::ReceivedGatekeeperID(const H323::CGKID& identifier)
{
    Utils::Log()->LogInfo(kGkListLog, "H323: ReceivedGatekeeperID(ID= %s).\n", identifier.Printable().c_str());
    if (!IsUserOnCall())
        return true;
    if (identifier == H323::CRASControl::GetInstance()->GatekeeperIdentifier())
        return true;
    Utils::Log()->LogInfo(kGkListLog,
                          "H323: The ID received in the GCF message is different from the current server's ID.\n");
    Utils::Log()->LogInfo(kGkListLog, "H323: Deferring registration until user hangs up the call.\n");
    return false;
}

void CH323Controller::ReceivedLoadBalancedServerAddress(const H323::CGKAddress& address, const H323::CGKID& identifier)
{
    Utils::Log()->LogInfo(kGkListLog, "H323: ReceivedLoadBalancedServerAddress(address= %s, port= %d, gk ID= %s).\n",
                          H323::Utf8(address.addressText).c_str(), int(address.port), identifier.Printable().c_str());
    if (!m_currentServers) {
        Utils::Log()->LogError(kGkListLog, "ReceivedLoadBalancedServerAddress: GKAgentCurrent = null\n");
        return;
    }
    // The address is taken out first so that adding it again below cannot leave it in the list
    // twice, for instance under another server.
    m_currentServers->RemoveAddress(address);
    try {
        // Called only for its exception: with an empty server list it throws, and the address is
        // then added together with its own identifier. Otherwise the address joins the current
        // server and the received identifier is only logged.
        m_currentServers->GetCurrentServer();
        m_currentServers->AddAddressToCurrentServer(address, true);
    } catch (const H323::CGKEmptyServerListException&) {
        m_currentServers->AddAddress(address, identifier, true);
    }
    m_currentServers->Dump();
}

void CH323Controller::ReceivedGatekeeperList(const asn1per::Value& alternates)
{
    Utils::Log()->LogInfo(kGkListLog, "H323: ReceivedGatekeeperList(list of gatekeepers).\n");
    std::vector<SAlternateServer> entries;
    for (const asn1per::Value& entry : alternates.items) {
        const asn1per::Value& ras = entry.At("rasAddress");
        if (ras.Chosen() != "ipAddress") {
            Utils::Log()->LogError(kGkListLog, "H323: ReceivedGatekeeperList(): skipping a non-IPv4 alternate.\n");
            continue;
        }
        // The identifier is optional in this message, so its presence is recorded first and the
        // field is read only when it is there.
        SAlternateServer server{GkListAddress(ras.Alternative().At("ip").octets, ras.Alternative().At("port").number),
                                entry.Has("gatekeeperIdentifier"),
                                {}};
        if (server.hasIdentifier)
            server.identifier = GkListIdentifier(entry.At("gatekeeperIdentifier"));
        entries.push_back(server);
    }
    // The count is the number received, not the number kept. If two alternates arrive and both are
    // skipped, the count is 2 with no entries, and the list is still rebuilt around the current
    // server instead of being turned away as empty.
    ReplaceGatekeeperList(alternates.items.size(), entries, false);
}

void CH323Controller::ReceivedChannelGatekeeperList(const asn1per::Value& alternates)
{
    Utils::Log()->LogInfo(kGkListLog, "H323: ReceivedGatekeeperList(list of gatekeepers (from TCP channel)).\n");
    std::vector<SAlternateServer> entries;
    for (const asn1per::Value& entry : alternates.items) {
        // The address field holds the IPv4 address in its first four octets.
        std::vector<uint8_t> ipv4 = entry.At("address").octets;
        // Cuts a longer field down to the four octets; a shorter one is filled up with zeros.
        ipv4.resize(4);
        const asn1per::Value& identifier = entry.At("gatekeeperIdentifier");
        entries.push_back(
            {GkListAddress(ipv4, entry.At("port").number), !identifier.text.empty(), GkListIdentifier(identifier)});
    }
    ReplaceGatekeeperList(alternates.items.size(), entries, true);
}

// Common end of both list messages. The new agent is built beside the old one, because the old one
// still supplies the current address, the default identifier and the local and virtual addresses
// of known entries. Only when it is complete does it take the old one's place.
void CH323Controller::ReplaceGatekeeperList(size_t count, const std::vector<SAlternateServer>& entries,
                                            bool fromChannel)
{
    if (!m_currentServers) {
        Utils::Log()->LogError(kGkListLog, "ReceivedGatekeeperList: GKAgentCurrent = null\n");
        return;
    }
    if (count == 0) {
        Utils::Log()->LogError(kGkListLog, "H323: Received alternate GK count is zero 0.\n");
        return;
    }
    auto replacement = std::make_unique<H323::CGKAgent>(&m_serverHost);
    bool haveCurrent = false;
    H323::CGKAddress current;
    H323::CGKID currentIdentifier;
    // The identifier is read before the address on purpose. If the server exists but has no
    // address, the second call throws, haveCurrent stays false, and the identifier is still
    // available for entries that came without one.
    try {
        currentIdentifier = m_currentServers->GetCurrentServer().identifier;
        current = m_currentServers->GetCurrentAddress();
        haveCurrent = true;
    } catch (const H323::CGKEmptyServerListException&) {
    } catch (const H323::CGKEmptyAddressListException&) {
    }
    bool anyIdentifier = false;
    for (const SAlternateServer& entry : entries) {
        H323::CGKAddress address = entry.address;
        // The message carries no local or virtual address, so those already known for the same
        // server address are carried over. Without this, each new list would lose them.
        if (const H323::CGKAddress* known = m_currentServers->FindAddress(address, false, true)) {
            if (known->localAddress != 0)
                address.localAddress = known->localAddress;
            if (known->virtualAddress != 0)
                address.virtualAddress = known->virtualAddress;
        }
        anyIdentifier = anyIdentifier || entry.hasIdentifier;
        // An entry without an identifier is filed under the current server's. The last argument is
        // true only while the new list has no current server yet.
        replacement->AddAddress(address, entry.hasIdentifier ? entry.identifier : currentIdentifier,
                                replacement->CurrentServerIndex() < 0);
    }
    if (haveCurrent) {
        // The station stays with the server it is registered with.
        if (fromChannel || replacement->FindAddress(current, true, true) == nullptr)
            replacement->AddAddress(current, currentIdentifier, true);
    }
    // Destroys the old agent, so pointers into it, such as known above, must not be used from here
    // on. The current address was copied and is not affected.
    m_currentServers = std::move(replacement);
    m_currentServers->Dump();
    // A nonzero setting only prevents the saving; the list in use has already been replaced.
    if (m_config.ignoreServerAlternates != 0)
        return;
    Utils::Log()->LogInfo(kGkListLog,
                          "RAS : ReceivedGatekeeperList(): Saving call server reported alternate addresses.\n");
    std::vector<Utils::CStringW> texts;
    try {
        // If at least one entry named its gatekeeper, the primary server's addresses are saved,
        // otherwise the current server's. An empty list throws here and leaves the saved
        // alternates as they were.
        H323::CGKAddressList& saved =
            anyIdentifier ? m_currentServers->GetPrimaryServer() : m_currentServers->GetCurrentServer();
        for (unsigned i = 0; i < saved.GetCount(); ++i)
            texts.push_back(saved.GetAt(int(i))->addressText);
    } catch (const H323::CGKEmptyServerListException&) {
        return;
    }
    m_config.SetAlternateGatekeepers(texts);
    m_config.SaveAlternateGatekeepers();
}

} // namespace H323Control

#include "manager/h323/ras/RASMessages.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "manager/h323/GenericDataValue.h"
#include "manager/h323/ras/RASPreparedValues.h"
#include "manager/h323/security/CryptoSession.h"
#include "manager/h323/security/DHKeys.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

namespace H323::ras {

namespace {

uint8_t g_icvPlaceholder[12] = {0xA5, 0x5A, 0xC3, 0x3C, 0x96, 0x69, 0x0F, 0xF0, 0x5A, 0xA5, 0x3C, 0xC3};

Utils::CLogger* RasMsgLog()
{
    return Utils::Log();
}

void SetIpAddress(asn1per::Value& address, uint32_t ipNetworkOrder, uint16_t port)
{
    asn1per::Value& v4 = address.Select("ipAddress");
    const auto* bytes = reinterpret_cast<const uint8_t*>(&ipNetworkOrder);
    v4.Set("ip").octets.assign(bytes, bytes + 4);
    v4.Set("port").number = port;
}

void SetVendor(asn1per::Value& vendor)
{
    const SRASPreparedValues& prepared = PreparedValues();
    asn1per::Value& id = vendor.Set("vendor");
    id.Set("t35CountryCode").number = 181;
    id.Set("t35Extension").number = 0;
    id.Set("manufacturerCode").number = kManufacturerCode;
    if (!prepared.productId.empty())
        vendor.Set("productId").octets.assign(prepared.productId.begin(), prepared.productId.end());
    if (!prepared.versionId.empty())
        vendor.Set("versionId").octets.assign(prepared.versionId.begin(), prepared.versionId.end());
}

void SetTerminalType(asn1per::Value& type)
{
    type.Set("terminal");
}

void SetAlias(asn1per::Value& aliases)
{
    aliases.Append().Select("dialledDigits").SetText(PreparedValues().alias);
}

void SetText16(asn1per::Value& value, const std::vector<uint16_t>& units)
{
    value.text.assign(units.begin(), units.end());
}

asn1per::Value& OctetElement(asn1per::Value& profile, int elementId)
{
    asn1per::Value& element = profile.Append();
    element.Set("elementID").number = elementId;
    return element.Set("element").Select("octets");
}

// The server-opened signalling feature: standard parameters 1 = 1 and 4 = TRUE.
void AppendServerSignallingFeature(asn1per::Value& body)
{
    asn1per::Value& set = body.Set("featureSet");
    set.Set("replacementFeatureSet").number = 1;
    asn1per::Value& feature = set.Set("supportedFeatures").Append();
    feature.Set("id").Select("oid").arcs = ServerSignallingFeature();
    asn1per::Value& parameters = feature.Set("parameters");
    asn1per::Value& first = parameters.Append();
    first.Set("id").Select("standard").number = 1;
    first.Set("content").Select("number8").number = 1;
    asn1per::Value& fourth = parameters.Append();
    fourth.Set("id").Select("standard").number = 4;
    fourth.Set("content").Select("bool").number = 1;
}

// The password as 8-bit text (the session keeps it scrambled).
std::string ClearPassword(const Utils::CStringW& scrambled)
{
    Utils::CStringW wide = scrambled;
    Utils::DescrambleText(wide);
    std::string narrow = NarrowText(wide.GetString(), 256);
    wide.SecureWipe();
    return narrow;
}

// The clear token the password session encrypts into the RRQ: the GCF's
// challenge, the time and the extension.
asn1per::Value PreparedClearToken()
{
    const SRASPreparedValues& prepared = PreparedValues();
    asn1per::Value token = asn1per::Value::Of(asn1per::BuiltInSchema(), "H235-SECURITY-MESSAGES", "ClearToken");
    token.Set("tokenOID").arcs = H235TokenIdentifier();
    token.Set("timeStamp").number = int64_t(std::time(nullptr));
    if (!prepared.gcfTokens.empty() && prepared.gcfTokens.front().Has("challenge"))
        token.Set("challenge").octets = prepared.gcfTokens.front().At("challenge").octets;
    token.Set("generalID").SetText(prepared.alias);
    return token;
}

// The login request's emergency location of the kind the login prepared.
void SetEmergencyLocation(asn1per::Value& location, const SRASPreparedValues& prepared)
{
    const std::string& text = prepared.emergencyLocation;
    if (prepared.emergencyLocationKind == 1)
        location.Select("locationText").octets.assign(text.begin(), text.end());
    else if (prepared.emergencyLocationKind == 3)
        location.Select("emergencyNumber").octets.assign(text.begin(), text.end());
    else
        location.Select("configured");
}

} // namespace

const uint8_t* ICVPlaceholder()
{
    return g_icvPlaceholder;
}

void NextICVPlaceholder()
{
    ++g_icvPlaceholder[0];
}

void BuildSessionToken(ICryptoSession& session, asn1per::Value& tokens)
{
    asn1per::Value& token = tokens.Append();
    token.Set("tokenOID").arcs = SessionTokenIdentifier();
    asn1per::Value& profile = token.Set("profileInfo");
    const uint8_t* id = session.GetSessionId();
    OctetElement(profile, kElementSessionId).octets.assign(id, id + session.GetSessionIdLength());
    OctetElement(profile, kElementICV).octets.assign(g_icvPlaceholder, g_icvPlaceholder + 12);
}

int RASMsg::CreateRASRequest(uint32_t event, uint16_t& counter)
{
    const uint16_t sequenceNumber = counter == 65535 ? 2 : uint16_t(counter + 1);
    counter = sequenceNumber;
    m_result = QxH225RASResult{};
    m_result.message = &m_message;
    const QxStatus status = QxH225RASUserRequest(&m_context, event, sequenceNumber, nullptr, nullptr, 0, &m_result);
    RasMsgLog()->LogDebug(Utils::LOG_CAT_SIGNAL,
                          "RAS : createRASRequest(): Message type= 0x%x, message seq num= %d, "
                          "m_fsmResult.resultFlags=0x%x.",
                          event, sequenceNumber, m_result.flags);
    if (QxFailed(status)) {
        RasMsgLog()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: RAS : QxH225RASUserRequest failed, error=0x%x", status);
        return -1;
    }
    if (!(m_result.flags & QX_RAS_SEND_MESSAGE) || m_message.items.empty()) {
        RasMsgLog()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: RAS : no message to send.");
        return -1;
    }
    return 0;
}

int RASMsg::Rebuild()
{
    NextICVPlaceholder();
    asn1per::Value& body = Body();
    if (!body.Has("tokens"))
        return 0;
    for (asn1per::Value& token : body.Set("tokens").items) {
        if (!token.Has("profileInfo"))
            continue;
        for (asn1per::Value& element : token.Set("profileInfo").items)
            if (element.At("elementID").number == kElementICV)
                element.Set("element").Select("octets").octets.assign(g_icvPlaceholder, g_icvPlaceholder + 12);
    }
    return 0;
}

int RASMsg::AttachNsd(asn1per::Value& parameter, const char* failureText)
{
    m_nsd.AttachTo(parameter);
    if (m_nsd.Encode() != 0) {
        RasMsgLog()->LogError(Utils::LOG_CAT_SIGNAL, "%s", failureText);
        return 31;
    }
    return 0;
}

int GRQMsg::Build(uint16_t& counter, DHLocalKey& localKey, ICryptoSession& session, const Utils::CStringW& password,
                  bool offerKeyExchange, bool serverSignallingFeature)
{
    if (CreateRASRequest(QX_RAS_SEND_GRQ, counter) != 0)
        return 31;
    const SRASPreparedValues& prepared = PreparedValues();
    asn1per::Value& grq = Body();
    grq.Set("protocolIdentifier").arcs = prepared.protocolIdentifier;
    SetIpAddress(grq.Set("rasAddress"), prepared.rasIp, prepared.rasPort);
    SetTerminalType(grq.Set("endpointType"));
    SetAlias(grq.Set("endpointAlias"));
    asn1per::Value& mechanisms = grq.Set("authenticationCapability");
    mechanisms.Append().Select("pwdSymEnc");
    mechanisms.Append().Select("keyExch").arcs = SessionTokenIdentifier();
    asn1per::Value& oids = grq.Set("algorithmOIDs");
    for (const Oid& oid : AlgorithmIdentifiers())
        oids.Append().arcs = oid;
    if (serverSignallingFeature)
        AppendServerSignallingFeature(grq);

    m_nsd.Message().Select("discoveryCapabilities").Set("capabilities").number = 384;
    if (AttachNsd(grq.Set("nonStandardData"), "ERROR: RAS : sendGRQ: Failed to encode non standard message") != 0)
        return 31;

    uint8_t random[4] = {};
    size_t randomLength = sizeof random;
    if (session.GetKind() == 1) {
        asn1per::Value& token = grq.Set("tokens").Append();
        token.Set("tokenOID").arcs = SessionTokenIdentifier();
        asn1per::Value& profile = token.Set("profileInfo");
        if (!localKey.NewRandom(random, randomLength))
            RasMsgLog()->LogError(Utils::LOG_CAT_SIGNAL, "RAS : GRQMsg unable to build message with  Re ");
        OctetElement(profile, kElementRandom).octets.assign(random, random + 4);
        const uint8_t* id = session.GetSessionId();
        OctetElement(profile, kElementSessionId).octets.assign(id, id + session.GetSessionIdLength());
    } else if (offerKeyExchange) {
        std::string clear = ClearPassword(password);
        const EKEKey eke(localKey, reinterpret_cast<const uint8_t*>(clear.data()), clear.size());
        OPENSSL_cleanse(clear.data(), clear.size());
        asn1per::Value& token = grq.Set("tokens").Append();
        token.Set("tokenOID").arcs = SessionTokenIdentifier();
        uint8_t half[DHLocalKey::kSize] = {};
        size_t halfLength = sizeof half;
        asn1per::Value& dh = token.Set("dhkey");
        if (eke.GetEncryptedValue(half, halfLength)) {
            dh.Set("halfkey").octets.assign(half, half + halfLength);
            dh.Set("halfkey").number = int64_t(halfLength * 8);
        } else {
            RasMsgLog()->LogError(Utils::LOG_CAT_SIGNAL, "RAS : GRQMsg unable to build message with EKEKey");
        }
        asn1per::Value& profile = token.Set("profileInfo");
        if (!localKey.GetRandom(random, randomLength))
            RasMsgLog()->LogError(Utils::LOG_CAT_SIGNAL, "RAS : GRQMsg unable to build message with  Re ");
        OctetElement(profile, kElementRandom).octets.assign(random, random + 4);
        uint8_t iv[12] = {};
        size_t ivLength = sizeof iv;
        if (!eke.GetIV(iv, ivLength))
            RasMsgLog()->LogError(Utils::LOG_CAT_SIGNAL, "RAS : GRQMsg unable to build message with IV");
        OctetElement(profile, kElementIV).octets.assign(iv, iv + 12);
    }
    return 0;
}

int GRQMsg::Rebuild()
{
    RasMsgLog()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: RAS - cannot rebuild a GRQ Message");
    return 31;
}

int RRQMsg::Build(uint16_t& counter, bool keepAlive, bool forced, ICryptoSession* session, bool option,
                  const asn1per::Value* gatekeeperIdentifier, const FeatureSetElement* features,
                  bool serverSignallingFeature)
{
    if (CreateRASRequest(keepAlive ? QX_RAS_SEND_KEEP_ALIVE_RRQ : QX_RAS_SEND_RRQ, counter) != 0)
        return 31;
    SRASPreparedValues& prepared = PreparedValues();
    asn1per::Value& rrq = Body();
    rrq.Set("protocolIdentifier").arcs = prepared.protocolIdentifier;
    rrq.Set("discoveryComplete").number = 1;
    SetIpAddress(rrq.Set("callSignalAddress").Append(), prepared.callSignalIp, prepared.callSignalPort);
    SetIpAddress(rrq.Set("rasAddress").Append(), prepared.rasIp, prepared.rasPort);
    SetTerminalType(rrq.Set("terminalType"));
    SetAlias(rrq.Set("terminalAlias"));
    SetVendor(rrq.Set("endpointVendor"));
    rrq.Set("keepAlive").number = keepAlive ? 1 : 0;
    if (gatekeeperIdentifier != nullptr)
        rrq.Set("gatekeeperIdentifier").text = gatekeeperIdentifier->text;

    if (keepAlive) {
        SetText16(rrq.Set("endpointIdentifier"), prepared.endpointIdentifier);
        if (prepared.timeToLive > 0)
            rrq.Set("timeToLive").number = prepared.timeToLive;
        if (session != nullptr && session->GetKind() == 1)
            BuildSessionToken(*session, rrq.Set("tokens"));
        return 0;
    }

    prepared.endpointIdentifier.clear();
    if (session != nullptr && session->GetKind() == 0) {
        auto& password = static_cast<PwdSymEncSession&>(*session);
        password.Encrypt(PreparedClearToken());
        asn1per::Value& encrypted = rrq.Set("cryptoTokens").Append().Select("cryptoEPPwdEncr");
        int entry = 0;
        if (password.Algorithm() == 2)
            entry = 1;
        else if (password.Algorithm() != 1)
            RasMsgLog()->LogError(Utils::LOG_CAT_SIGNAL, "RAS: RRQ Msg - unknown OID %d for crypto session",
                                  password.Algorithm());
        encrypted.Set("algorithmOID").arcs = AlgorithmIdentifiers()[size_t(entry)];
        encrypted.Set("paramS");
        std::vector<uint8_t>& data = encrypted.Set("encryptedData").octets;
        data.resize(password.OutputLength());
        password.CopyOutput(data.data(), data.size());
        RasMsgLog()->LogDebug(Utils::LOG_CAT_SIGNAL, "RAS : Length of encrypted data= %d.", int(data.size()));
    } else if (session != nullptr && session->GetKind() == 1) {
        BuildSessionToken(*session, rrq.Set("tokens"));
    } else {
        RasMsgLog()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: Unknown Security profile");
    }
    rrq.Set("willSupplyUUIEs").number = 0;
    // The server keeps the connection it opens to the station.
    rrq.Set("maintainConnection").number = serverSignallingFeature ? 1 : 0;
    if (features != nullptr && features->presence != 0)
        FeatureSetToValue(*features, rrq.Set("featureSet"));
    if (serverSignallingFeature)
        AppendServerSignallingFeature(rrq);

    asn1per::Value& login = m_nsd.Message().Select("loginRequest");
    login.Set("forcedRegistration").number = forced ? 1 : 0;
    login.Set("loginFormat").number = 1;
    login.Set("loginVariant").number = 4;
    if (option)
        login.Set("option").number = 1;
    if (prepared.dynamicIpProductId)
        login.Set("dynamicIpProductId");
    if (prepared.stationMode == 2) {
        RasMsgLog()->LogInfo(Utils::LOG_CAT_SIGNAL, "RAS : Station control option is selected.");
        login.Set("sharedControl");
        login.Set("sharedControlOption");
    } else if (prepared.stationMode == 3) {
        login.Set("telephoneNumber").octets.assign(prepared.telephoneNumber.begin(), prepared.telephoneNumber.end());
    } else if (prepared.userOnCall) {
        login.Set("callPresence");
    }
    const int bandwidth = prepared.bandwidthLevel == 4 ? 2 : 1;
    RasMsgLog()->LogDebug(Utils::LOG_CAT_SIGNAL, "RAS: bandwidth: %d", bandwidth);
    login.Set("bandwidth").number = bandwidth;
    if (prepared.networkRegion >= 0)
        login.Set("networkRegion").number = prepared.networkRegion;
    SetEmergencyLocation(login.Set("emergencyLocation"), prepared);
    if (prepared.unicodeScript > 0)
        login.Set("unicodeScript").number = prepared.unicodeScript;
    if (!prepared.macAddress.empty()) {
        if (prepared.macAddress.size() > 6)
            RasMsgLog()->LogInfo(Utils::LOG_CAT_SIGNAL, "RAS : MAC address is truncated to 6 bytes (was %d bytes).",
                                 int(prepared.macAddress.size()));
        login.Set("macAddress")
            .octets.assign(prepared.macAddress.begin(),
                           prepared.macAddress.begin() + std::min<size_t>(6, prepared.macAddress.size()));
    }
    if (!serverSignallingFeature)
        login.Set("stationValue").number = prepared.loginValue;
    return AttachNsd(rrq.Set("nonStandardData"), "ERROR: RAS : Build RRQ: Failed to encode non standard message");
}

int URQMsg::Build(uint16_t& counter, uint8_t reason, ICryptoSession* session)
{
    if (CreateRASRequest(QX_RAS_SEND_URQ, counter) != 0)
        return 31;
    const SRASPreparedValues& prepared = PreparedValues();
    asn1per::Value& urq = Body();
    SetIpAddress(urq.Set("callSignalAddress").Append(), prepared.callSignalIp, prepared.callSignalPort);
    if (!prepared.endpointIdentifier.empty())
        SetText16(urq.Set("endpointIdentifier"), prepared.endpointIdentifier);
    m_nsd.Message().Select("unregistrationInfo").Set("reason").number = reason;
    if (AttachNsd(urq.Set("nonStandardData"), "ERROR: Failed to encode non standard message") != 0)
        return 31;
    if (session != nullptr && session->GetKind() == 1)
        BuildSessionToken(*session, urq.Set("tokens"));
    return 0;
}

int NSMMsg::Build(uint16_t& counter, int infoType, uint32_t facsReceived, ICryptoSession* session)
{
    if (infoType < 1 || infoType > 4 || CreateRASRequest(QX_RAS_SEND_NSM, counter) != 0)
        return 31;
    const SRASPreparedValues& prepared = PreparedValues();
    asn1per::Value& request = m_nsd.Message().Select("switchInfoRequest");
    SetText16(request.Set("endpointIdentifier"), prepared.endpointIdentifier);
    asn1per::Value& choice = request.Set("request");
    if (infoType == 1)
        choice.Select("switchRelease");
    else if (infoType == 2)
        choice.Select("featureInfo").number = facsReceived;
    else if (infoType == 3)
        choice.Select("stationInfo");
    else {
        asn1per::Value& last = choice.Select("buttonInfo");
        last.Set("lastModule").number = prepared.lastButtonModule;
        last.Set("lastButton").number = prepared.lastButtonNumber;
    }
    if (AttachNsd(Body().Set("nonStandardData"), "ERROR: RAS : Failed to encode the switch info request.\n") != 0)
        return 31;
    if (session != nullptr && session->GetKind() == 1)
        BuildSessionToken(*session, Body().Set("tokens"));
    return 0;
}

int ARQMsg::Build(uint16_t& counter, ICryptoSession* session, const asn1per::Value* gatekeeperIdentifier,
                  uint32_t virtualAddress)
{
    RasMsgLog()->LogDebug(Utils::LOG_CAT_SIGNAL, "ARQ: Creating ARQ");
    if (CreateRASRequest(QX_RAS_SEND_ARQ, counter) != 0) {
        RasMsgLog()->LogError(Utils::LOG_CAT_SIGNAL, "Creating ARQ: error in BuildMsg. Result %x", 31);
        return 31;
    }
    const SRASPreparedValues& prepared = PreparedValues();
    asn1per::Value& arq = Body();
    arq.Set("callType").Select("pointToPoint");
    arq.Set("callModel").Select("direct");
    SetText16(arq.Set("endpointIdentifier"), prepared.endpointIdentifier);
    arq.Set("destinationInfo");
    arq.Set("srcInfo");
    arq.Set("bandWidth").number = 100000;
    arq.Set("callReferenceValue").number = 0x1234;
    std::vector<uint8_t> conference(16, 0);
    conference[6] = 0x10;
    std::memcpy(&conference[12], &virtualAddress, 4);
    arq.Set("conferenceID").octets = conference;
    arq.Set("activeMC").number = 0;
    arq.Set("answerCall").number = 0;
    arq.Set("canMapAlias").number = 1;
    arq.Set("callIdentifier").Set("guid").octets = conference;
    arq.Set("willSupplyUUIEs").number = 0;
    arq.Set("canMapSrcAlias").number = 0;
    if (gatekeeperIdentifier != nullptr)
        arq.Set("gatekeeperIdentifier").text = gatekeeperIdentifier->text;
    if (session != nullptr && session->GetKind() == 1)
        BuildSessionToken(*session, arq.Set("tokens"));
    RasMsgLog()->LogDebug(Utils::LOG_CAT_SIGNAL, "<-- ARQ: msg Built");
    return 0;
}

int UCFMsg::Build(uint16_t urqSequenceNumber, ICryptoSession* session)
{
    m_result = QxH225RASResult{};
    m_result.message = &m_message;
    const QxStatus status = QxH225RASUserRequest(&m_context, QX_RAS_SEND_UCF, urqSequenceNumber, nullptr, nullptr,
                                                 QX_RAS_HOST_NUMBERS, &m_result);
    if (QxFailed(status) || m_message.items.empty()) {
        RasMsgLog()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: RAS : QxH225RASUserRequest failed, error=0x%x", status);
        return 31;
    }
    if (session != nullptr && session->GetKind() == 1)
        BuildSessionToken(*session, Body().Set("tokens"));
    return 0;
}

} // namespace H323::ras

#include "testing/h323/GatekeeperRasMessages.h"

#include "asn1per/VendorIdentifiers.h"
#include "asn1per/testing/SamplePdus.h"
#include "manager/h323/FeatureDescriptors.h"
#include "manager/h323/GenericDataValue.h"
#include "manager/h323/H235Values.h"
#include "manager/h323/QoSParameter.h"
#include "manager/h323/nsd/NsdMessage.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace TestH323 {

namespace {

using asn1per::Value;
using Oid = std::vector<uint32_t>;

const Oid kGkH235Token = {0, 0, 8, 235, 0, 3, 60};
const Oid kGkSessionToken = {2, 16, 840, 1, asn1per::vendor::kArcB, 1, 6, 2};
const Oid kGkProtocol = {0, 0, 8, 2250, 0, 5};
const uint8_t kGkPlaceholder[12] = {0x11, 0xEE, 0x22, 0xDD, 0x33, 0xCC, 0x44, 0xBB, 0x55, 0xAA, 0x66, 0x99};

std::vector<uint8_t> RandomBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    RAND_bytes(bytes.data(), int(count));
    return bytes;
}

const Value* GkElement(const Value& token, int elementId)
{
    for (const Value& element : token.At("profileInfo").items)
        if (element.At("elementID").number == elementId && element.Has("element"))
            return &element.At("element").Alternative();
    return nullptr;
}

Value& GkOctetElement(Value& profile, int elementId)
{
    Value& element = profile.Append();
    element.Set("elementID").number = elementId;
    return element.Set("element").Select("octets");
}

void SetLoopback(Value& address, uint16_t port)
{
    asn1per::samples::SetIpv4(address, {127, 0, 0, 1}, port);
}

std::vector<uint16_t> Units(const std::string& list)
{
    std::vector<uint16_t> units;
    std::istringstream in(list);
    std::string unit;
    while (std::getline(in, unit, ','))
        units.push_back(uint16_t(std::stoi(unit)));
    return units;
}

void SetBmp(Value& value, const std::vector<uint16_t>& units)
{
    value.text.assign(units.begin(), units.end());
}

// The non-standard data of a message decoded: its kind, 0 when none or
// undecodable.
int NsdKind(const Value& body, H323::CNsdMessage& nsd)
{
    if (!body.Has("nonStandardData") || nsd.Accept(body.At("nonStandardData")) != 0 || nsd.ProcIncomingMessage() != 0)
        return 0;
    return nsd.Kind();
}

bool AttachGkNsd(H323::CNsdMessage& nsd, Value& body)
{
    nsd.AttachTo(body.Set("nonStandardData"));
    return nsd.Encode() == 0;
}

// The station's half key opened with SHA-1 of the password: AES-128-CTR
// from 0x3636 || IV || 0.
std::vector<uint8_t> OpenHalfKey(const std::string& password, const std::vector<uint8_t>& sealed, const uint8_t iv[12])
{
    uint8_t key[20];
    unsigned int keyLength = 0;
    EVP_Digest(password.data(), password.size(), key, &keyLength, EVP_sha1(), nullptr);
    uint8_t counter[16] = {0x36, 0x36};
    std::memcpy(counter + 2, iv, 12);
    std::vector<uint8_t> opened(sealed.size());
    int out = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_128_ctr(), nullptr, key, counter);
    EVP_DecryptUpdate(ctx, opened.data(), &out, sealed.data(), int(sealed.size()));
    EVP_CIPHER_CTX_free(ctx);
    opened.resize(size_t(out));
    return opened;
}

std::string CheckGrq(CGatekeeperRas::SState& state, const SGatekeeperStep& step, const Value& grq)
{
    if (step.Has("alias")) {
        const Value& aliases = grq.At("endpointAlias");
        if (aliases.items.empty() || aliases.items.front().Alternative().Ascii() != step.Field("alias"))
            return "endpointAlias is not " + step.Field("alias");
    }
    H323::CNsdMessage nsd;
    if (NsdKind(grq, nsd) != 12 || nsd.Message().Alternative().At("capabilities").number != 384)
        return "no discovery capabilities 384 in the non-standard data";
    if (grq.At("algorithmOIDs").items.size() != asn1per::samples::AlgorithmOids().size())
        return "not the seven algorithm identifiers";
    for (size_t i = 0; i < grq.At("algorithmOIDs").items.size(); ++i)
        if (grq.At("algorithmOIDs").items[i].arcs != asn1per::samples::AlgorithmOids()[i])
            return "algorithm identifier " + std::to_string(i + 1) + " differs";
    const Value& mechanisms = grq.At("authenticationCapability");
    if (mechanisms.items.size() != 2 || mechanisms.items[0].Chosen() != "pwdSymEnc" ||
        mechanisms.items[1].Chosen() != "keyExch")
        return "authenticationCapability is not {pwdSymEnc, keyExch}";
    if (step.Has("featureSet") && (step.Field("featureSet") == "1") != grq.Has("featureSet"))
        return "featureSet presence differs";
    // A GRQ starts a new discovery: no session until its GCF makes one.
    state.session.reset();
    state.stationHalfKey.clear();
    if (grq.Has("tokens")) {
        const Value& token = grq.At("tokens").items.front();
        const Value* iv = GkElement(token, 1);
        const Value* re = GkElement(token, 2);
        if (re != nullptr && re->octets.size() == 4)
            std::memcpy(state.stationRandom, re->octets.data(), 4);
        if (token.Has("dhkey") && iv != nullptr && iv->octets.size() == 12)
            state.stationHalfKey =
                OpenHalfKey(state.password, token.At("dhkey").At("halfkey").octets, iv->octets.data());
    }
    if (step.Field("eke") == "1" && state.stationHalfKey.empty())
        return "no encrypted half key";
    return std::string();
}

std::string CheckRrq(CGatekeeperRas::SState& state, const SGatekeeperStep& step, const Value& rrq)
{
    if (rrq.Has("callSignalAddress") && !rrq.At("callSignalAddress").items.empty() &&
        rrq.At("callSignalAddress").items.front().Chosen() == "ipAddress")
        state.stationCallSignalPort =
            uint16_t(rrq.At("callSignalAddress").items.front().Alternative().At("port").number);
    if (step.Has("keepAlive") && rrq.At("keepAlive").number != step.Number("keepAlive", 0))
        return "keepAlive differs";
    if (step.Has("ttl") && (!rrq.Has("timeToLive") || rrq.At("timeToLive").number != step.Number("ttl", 0)))
        return "timeToLive is not " + step.Field("ttl");
    if (step.Field("keepAlive") == "1" && rrq.At("endpointIdentifier").text.empty())
        return "a keep-alive RRQ without the endpoint identifier";
    H323::CNsdMessage nsd;
    if (step.Field("login") == "1" && NsdKind(rrq, nsd) != 1)
        return "no login request in the non-standard data";
    if (step.Has("mac") && nsd.Message().Alternative().At("macAddress").octets.size() != size_t(step.Number("mac", 0)))
        return "the login request's MAC address is not of " + step.Field("mac") + " bytes";
    if (step.Has("alias") && (rrq.At("terminalAlias").items.empty() ||
                              rrq.At("terminalAlias").items.front().Alternative().Ascii() != step.Field("alias")))
        return "terminalAlias is not " + step.Field("alias");
    if (step.Field("crypto") == "pwdSymEnc") {
        if (!rrq.Has("cryptoTokens") || rrq.At("cryptoTokens").items.front().Chosen() != "cryptoEPPwdEncr")
            return "no cryptoEPPwdEncr";
        const Value& encrypted = rrq.At("cryptoTokens").items.front().Alternative();
        const int algorithm = encrypted.At("algorithmOID").arcs == asn1per::samples::AlgorithmOids()[1] ? 2 : 1;
        std::vector<uint8_t> data = encrypted.At("encryptedData").octets;
        H323::DecryptWithPasswordKey(data.data(), state.password.c_str(), data.size(), algorithm);
        Value token;
        size_t length = data.size();
        const asn1per::TypeInfo* pdu = state.world.Pdu("H235-SECURITY-MESSAGES", "ClearToken");
        if (state.world.Decode(*pdu, data.data(), length, token) != 0)
            return "the encrypted clear token does not open with the password";
        if (token.At("challenge").octets != state.challenge)
            return "the clear token's challenge is not the GCF's";
        if (token.At("generalID").Ascii() != step.Field("alias", token.At("generalID").Ascii()))
            return "the clear token's generalID is not the extension";
    }
    return std::string();
}

std::string CheckIcv(CGatekeeperRas::SState& state)
{
    const Value& body = state.received.Alternative();
    if (!body.Has("tokens"))
        return "no session token";
    const Value& token = body.At("tokens").items.front();
    const Value* id = GkElement(token, 5);
    const Value* icv = GkElement(token, 6);
    if (id == nullptr || id->octets != state.sessionId)
        return "the session token names another session";
    std::vector<uint8_t> bytes = state.receivedBytes;
    if (icv == nullptr || state.session->GetICVProcessor()->AuthenticateICV(
                              bytes.data(), int(bytes.size()), icv->octets.data(), int(icv->octets.size())) != 0)
        return "the integrity check value is wrong";
    return std::string();
}

// The session token with the placeholder; the ICV is written once encoded.
void AddGkSessionToken(CGatekeeperRas::SState& state, Value& body)
{
    if (!state.session)
        return;
    Value& token = body.Set("tokens").Append();
    token.Set("tokenOID").arcs = kGkSessionToken;
    Value& profile = token.Set("profileInfo");
    GkOctetElement(profile, 5).octets = state.sessionId;
    GkOctetElement(profile, 6).octets.assign(kGkPlaceholder, kGkPlaceholder + 12);
}

// A GCF of key-exchange mode: the gatekeeper's half key, Rg and the session
// identifier; the session is made from the station's half key.
void BuildEkeToken(CGatekeeperRas::SState& state, const SGatekeeperStep& step, Value& gcf)
{
    Value& token = gcf.Set("tokens").Append();
    token.Set("tokenOID").arcs = step.Field("tokenOid") == "h235" ? kGkH235Token : kGkSessionToken;
    if (state.stationHalfKey.empty()) { // a station that offered no key exchange
        GkOctetElement(token.Set("profileInfo"), 2).octets = RandomBytes(4);
        return;
    }
    const H323::DHRemoteKey station(state.stationHalfKey.data(), state.stationHalfKey.size(), state.stationRandom);
    const H323::SharedSecret secret(state.key, station);
    uint8_t rg[4] = {};
    size_t four = 4;
    state.key.GetRandom(rg, four);
    uint8_t seed[8];
    std::memcpy(seed, state.stationRandom, 4);
    std::memcpy(seed + 4, rg, 4);
    state.sessionId = RandomBytes(8);
    state.session = std::make_shared<H323::EKECryptoSession>(L"gatekeeper", L"", secret, seed, state.sessionId.data(),
                                                             state.sessionId.size());
    uint8_t half[H323::DHLocalKey::kSize];
    size_t halfLength = sizeof half;
    state.key.GetPublicValue(half, halfLength);
    Value& dh = token.Set("dhkey");
    dh.Set("halfkey").octets.assign(half, half + halfLength);
    dh.Set("halfkey").number = int64_t(halfLength * 8);
    Value& profile = token.Set("profileInfo");
    GkOctetElement(profile, 2).octets.assign(rg, rg + 4);
    GkOctetElement(profile, 5).octets = state.sessionId;
    GkOctetElement(profile, 6).octets.assign(kGkPlaceholder, kGkPlaceholder + 12);
}

// A TTS element: with `flags` parameters 1 = 1 and 4 = TRUE around the
// short keep-alive period (parameter 2) and the module (parameter 3), each
// left out when negative.
void FillGkTTS(Value& data, bool flags, int64_t shortKeepAlive, int64_t module)
{
    data.Set("id").Select("oid").arcs = H323::TTSIdentifier();
    Value& parameters = data.Set("parameters");
    const auto append = [&parameters](int64_t id, const char* kind, int64_t number) {
        Value& parameter = parameters.Append();
        parameter.Set("id").Select("standard").number = id;
        parameter.Set("content").Select(kind).number = number;
    };
    if (flags)
        append(1, "number8", 1);
    if (shortKeepAlive >= 0)
        append(2, "number16", shortKeepAlive);
    if (module >= 0)
        append(3, "number32", module);
    if (flags)
        append(4, "bool", 1);
}

// The parts of a step field between the separators.
std::vector<std::string> GkSplit(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// The replacement feature set of `features=`: the supported features named
// "qzf" (the video family) and "efc" (Extended Fast Connect), separated by ",".
bool SetGkFeatures(const std::string& text, Value& featureSet)
{
    H323::FeatureSetElement set;
    set.replacementFeatureSet = true;
    for (const std::string& name : GkSplit(text, ',')) {
        if (name != "qzf" && name != "efc")
            return false;
        set.supportedFeatures.push_back(name == "qzf" ? H323::MakeQZFDescriptor(0).data
                                                      : H323::MakeEFCDescriptor(0).data);
    }
    if (!set.supportedFeatures.empty())
        set.presence = H323::FeatureSetElement::kSupportedPresent;
    H323::FeatureSetToValue(set, featureSet);
    return true;
}

// The alternate gatekeepers of `alternates=`: entries separated by ",",
// each "a.b.c.d:port[:unit.unit...]" (the identifier's code units); an
// empty text gives an empty list.
bool AddGkAlternates(const std::string& text, Value& list)
try {
    list.items.clear();
    for (const std::string& entry : GkSplit(text, ',')) {
        const std::vector<std::string> fields = GkSplit(entry, ':');
        if (fields.size() < 2)
            return false;
        std::vector<uint8_t> ip;
        for (const std::string& octet : GkSplit(fields[0], '.'))
            ip.push_back(uint8_t(std::stoul(octet)));
        if (ip.size() != 4)
            return false;
        Value& alternate = list.Append();
        Value& ras = alternate.Set("rasAddress").Select("ipAddress");
        ras.Set("ip").octets = ip;
        ras.Set("port").number = int64_t(std::stoul(fields[1]));
        if (fields.size() > 2) {
            std::string units = fields[2];
            std::replace(units.begin(), units.end(), '.', ',');
            SetBmp(alternate.Set("gatekeeperIdentifier"), Units(units));
        }
        alternate.Set("needToRegister").number = 1;
        alternate.Set("priority").number = 0;
    }
    return true;
} catch (const std::exception&) { // a field that is not a number
    return false;
}

void BuildGcf(CGatekeeperRas::SState& state, const SGatekeeperStep& step, Value& gcf, std::string& error)
{
    gcf.Set("protocolIdentifier").arcs = kGkProtocol;
    Value& rasAddress = gcf.Set("rasAddress").Select("ipAddress");
    rasAddress.Set("ip").octets = state.address;
    rasAddress.Set("port").number = state.port;
    if (step.Has("gkid"))
        SetBmp(gcf.Set("gatekeeperIdentifier"), Units(step.Field("gkid")));
    if (step.Has("alternates") && !AddGkAlternates(step.Field("alternates"), gcf.Set("alternateGatekeeper")))
        error = "an alternate gatekeeper needs its address and port";
    const std::string observed = step.Field("observed", "ipv4");
    if (observed != "none") {
        H323::CNsdMessage nsd;
        Value& address = nsd.Message().Select("discoveryAnswer").Set("address");
        Value& v = address.Select(observed == "ipv6" ? "ipv6" : "ipv4");
        v.Set("address").octets = observed == "ipv6" ? std::vector<uint8_t>(16, 0) : std::vector<uint8_t>{127, 0, 0, 1};
        v.Set("port").number = step.Number("observedPort", state.stationPort);
        if (!AttachGkNsd(nsd, gcf))
            error = "the discovery answer does not encode";
    }
    if (step.Field("tts") == "1") {
        // The server-opened signalling feature.
        Value& features = gcf.Set("featureSet");
        features.Set("replacementFeatureSet").number = 0;
        FillGkTTS(features.Set("supportedFeatures").Append(), true, step.Number("shortKeepAlive", -1),
                  step.Number("ttsModule", -1));
    }
    const std::string auth = step.Field("auth", "pwdSymEnc");
    if (auth == "none")
        return;
    Value& mode = gcf.Set("authenticationMode").Select(auth);
    if (auth == "keyExch") {
        mode.arcs = kGkSessionToken;
        BuildEkeToken(state, step, gcf);
        return;
    }
    state.challenge = RandomBytes(16);
    for (int i = 0; i < step.Number("challenges", 1); ++i) {
        Value& token = gcf.Set("tokens").Append();
        token.Set("tokenOID").arcs = kGkH235Token;
        token.Set("challenge").octets = state.challenge;
    }
}

// The login acceptance's QoS records of `qos=`: records separated by ",",
// each "type:dscp[:tag[:low:high]]" (an empty or missing field is absent).
bool AddGkQoS(const std::string& text, Value& list)
try {
    for (const std::string& record : GkSplit(text, ',')) {
        const std::vector<std::string> fields = GkSplit(record, ':');
        if (fields.size() < 2 || fields[0].empty())
            return false;
        H323::SQoSParameter parameter;
        parameter.type = uint16_t(std::stoul(fields[0]));
        if (!fields[1].empty()) {
            parameter.flags |= H323::SQoSParameter::kDscp;
            parameter.dscp = uint16_t(std::stoul(fields[1]));
        }
        if (fields.size() > 2 && !fields[2].empty()) {
            parameter.flags |= H323::SQoSParameter::kTag;
            parameter.tag = uint16_t(std::stoul(fields[2]));
        }
        if (fields.size() > 4) {
            parameter.flags |= H323::SQoSParameter::kPortRange;
            parameter.portLow = uint16_t(std::stoul(fields[3]));
            parameter.portHigh = uint16_t(std::stoul(fields[4]));
        }
        H323::EncodeQoSParameter(parameter, list.Append());
    }
    return true;
} catch (const std::exception&) { // a field that is not a number
    return false;
}

// The login acceptance's 16 bytes of recovery parameters from the list
// presence,option,time,third,interval,primary (each after the first 16 bits,
// most significant byte first, from byte 2 on).
std::vector<uint8_t> GkRecoveryParameters(const std::vector<uint16_t>& fields)
{
    std::vector<uint8_t> bytes(16, 0);
    for (size_t i = 0; i < fields.size() && i < 6; ++i) {
        if (i == 0) {
            bytes[0] = uint8_t(fields[0]);
            continue;
        }
        bytes[2 * i] = uint8_t(fields[i] >> 8);
        bytes[2 * i + 1] = uint8_t(fields[i]);
    }
    return bytes;
}

void BuildRcf(const SGatekeeperStep& step, Value& rcf, std::string& error)
{
    rcf.Set("protocolIdentifier").arcs = kGkProtocol;
    if (step.Field("csa", "ipv4") == "ipv4")
        SetLoopback(rcf.Set("callSignalAddress").Append(), uint16_t(step.Number("csPort", 1720)));
    if (step.Has("gkid"))
        SetBmp(rcf.Set("gatekeeperIdentifier"), Units(step.Field("gkid")));
    rcf.Set("endpointIdentifier").SetText(step.Field("endpoint", "EP1000"));
    if (step.Has("ttl"))
        rcf.Set("timeToLive").number = step.Number("ttl", 0);
    rcf.Set("willRespondToIRR").number = 0;
    if (step.Has("alternates") && !AddGkAlternates(step.Field("alternates"), rcf.Set("alternateGatekeeper")))
        error = "an alternate gatekeeper needs its address and port";
    if (step.Has("features") && !SetGkFeatures(step.Field("features"), rcf.Set("featureSet")))
        error = "a feature is qzf or efc";
    const std::string login = step.Field("login", "accepted");
    if (login != "none") {
        H323::CNsdMessage nsd;
        if (login == "accepted") {
            Value& confirm = nsd.Message().Select("loginConfirm");
            if (step.Field("shared", "1") == "1")
                confirm.Set("sharedControlSupported");
            if (step.Has("qos") && !AddGkQoS(step.Field("qos"), confirm.Set("qosParameters")))
                error = "a QoS record needs its type and DSCP fields";
            if (step.Has("recovery"))
                confirm.Set("recoveryVersion").number = step.Number("recovery", 0);
            if (step.Has("recoveryParams"))
                confirm.Set("recoveryParameters").octets = GkRecoveryParameters(Units(step.Field("recoveryParams")));
            if (step.Field("hasCall") == "1")
                confirm.Set("endpointHasCall").number = 1;
        } else
            nsd.Message().Select("discoveryAnswer");
        if (!AttachGkNsd(nsd, rcf))
            error = "the login data do not encode";
    }
}

void BuildRrj(const SGatekeeperStep& step, Value& rrj, std::string& error)
{
    rrj.Set("protocolIdentifier").arcs = kGkProtocol;
    if (step.Has("gkid"))
        SetBmp(rrj.Set("gatekeeperIdentifier"), Units(step.Field("gkid")));
    if (step.Has("deny")) {
        H323::CNsdMessage nsd;
        Value& deny = nsd.Message().Select("loginReject");
        deny.Set("reason").number = step.Number("deny", 1);
        deny.Set("value").number = 0;
        if (step.Has("phone")) {
            Value& v4 = deny.Set("telephoneAddress").Select("ipv4");
            const std::vector<uint16_t> octets = Units(step.Field("phone"));
            v4.Set("address").octets.assign(octets.begin(), octets.end());
            v4.Set("port").number = 0;
        }
        if (!AttachGkNsd(nsd, rrj))
            error = "the login denial does not encode";
    }
}

void BuildUrq(CGatekeeperRas::SState& state, const SGatekeeperStep& step, Value& urq, std::string& error)
{
    urq.Set("callSignalAddress");
    if (step.Has("logout")) {
        H323::CNsdMessage nsd;
        Value& info = nsd.Message().Select("unregistrationInfo");
        info.Set("reason").number = 0;
        info.Set("logoutReason").number = step.Number("logout", 0);
        if (!AttachGkNsd(nsd, urq))
            error = "the logout request does not encode";
    }
    state.lastUrqSequence = uint16_t(urq.At("requestSeqNum").number);
}

// A station's switch-information request: the step it asks for (`info`).
std::string CheckSwitchInfoRequest(const SGatekeeperStep& step, const Value& nsm)
{
    H323::CNsdMessage nsd;
    if (NsdKind(nsm, nsd) != 5)
        return "not a switch-information request";
    const Value& request = nsd.Message().Alternative();
    if (step.Has("info") && request.At("request").number + 1 != step.Number("info", 0))
        return "asks for information type " + std::to_string(request.At("request").number + 1);
    if (request.At("endpointIdentifier").text.empty())
        return "no endpoint identifier";
    return std::string();
}

// "a:b:c,..." as lists of numbers and texts.
std::vector<std::vector<std::string>> ListItems(const std::string& list)
{
    std::vector<std::vector<std::string>> items;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        std::vector<std::string> parts;
        std::istringstream fields(item);
        std::string part;
        while (std::getline(fields, part, ':'))
            parts.push_back(part);
        items.push_back(parts);
    }
    return items;
}

std::vector<uint8_t> Octets(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The answer to a switch-information request: `type` (default `info`) 1
// the release, 2 the FACs (`facs` "id:code,..."), 3 the station (`setType`),
// 4 the buttons (`buttons` "module:number:type[:aux],..."), with `result`.
void BuildSwitchInfoResponse(const SGatekeeperStep& step, Value& nsm, std::string& error)
{
    H323::CNsdMessage nsd;
    Value& response = nsd.Message().Select("switchInfoResponse");
    Value& data = response.Set("response");
    switch (step.Number("type", step.Number("info", 1))) {
    case 1:
        data.Select("switchRelease").octets = Octets(step.Field("release", "R016x.00.0.345.0"));
        break;
    case 2: {
        Value& features = data.Select("featureInfo");
        for (const auto& item : ListItems(step.Field("facs", "91:*91,27:#27,96:*96,300:#30"))) {
            Value& feature = features.Append();
            feature.Set("value").number = std::stoi(item.at(0));
            feature.Set("code").octets = Octets(item.at(1));
        }
        break;
    }
    case 3: {
        Value& station = data.Select("stationInfo");
        station.Set("setType").number = step.Number("setType", 219);
        station.Set("moduleA").number = 0;
        station.Set("moduleB").number = 0;
        station.Set("moduleC").number = 0;
        station.Set("displayLanguage").number = 3;
        break;
    }
    default: {
        Value& buttons = data.Select("buttonInfo");
        for (const auto& item : ListItems(step.Field("buttons", "1:7:6,1:8:73:2000"))) {
            Value& button = buttons.Append();
            button.Set("module").number = std::stoi(item.at(0));
            button.Set("number").number = std::stoi(item.at(1));
            button.Set("value").number = std::stoi(item.at(2));
            if (item.size() > 3)
                button.Set("auxiliary").octets = Octets(item.at(3));
        }
        break;
    }
    }
    response.Set("result").number = step.Number("result", 1);
    if (!AttachGkNsd(nsd, nsm))
        error = "the switch information does not encode";
}

// Selects a CHOICE alternative by its 1-based number (every one used here
// is NULL).
// The TTS generic data naming the server's module (`module`).
void AppendGkModule(const SGatekeeperStep& step, Value& body)
{
    if (step.Field("module").empty())
        return;
    FillGkTTS(body.Set("genericData").Append(), false, -1, step.Number("module", 0));
}

void BuildAcf(const SGatekeeperStep& step, Value& acf)
{
    acf.Set("bandWidth").number = 100000;
    acf.Set("callModel").Select("gatekeeperRouted");
    SetLoopback(acf.Set("destCallSignalAddress"), uint16_t(step.Number("csPort", 1720)));
    acf.Set("willRespondToIRR").number = 0;
    Value& uuies = acf.Set("uuiesRequested");
    for (const char* name : {"setup", "callProceeding", "connect", "alerting", "information", "releaseComplete",
                             "facility", "progress", "empty", "status", "statusInquiry", "setupAcknowledge",
                             "notify"})
        uuies.Set(name).number = 0;
    AppendGkModule(step, acf);
}

void SelectNumber(Value& choice, int number)
{
    const asn1per::Schema& schema = *choice.schema();
    choice.Select(schema.ComponentOf(*choice.type(), uint32_t(number - 1)).name);
}

} // namespace

std::string CheckGatekeeperExpectation(CGatekeeperRas::SState& state, const SGatekeeperStep& step)
{
    const std::string chosen(state.received.Chosen());
    if (step.message != "any" && chosen != step.message)
        return "received " + chosen;
    const Value& body = state.received.Alternative();
    if (step.action == "ignore")
        return std::string();
    if (state.session && chosen != "gatekeeperRequest") {
        const std::string icv = CheckIcv(state);
        if (!icv.empty())
            return icv;
    }
    if (chosen == "gatekeeperRequest")
        return CheckGrq(state, step, body);
    if (chosen == "registrationRequest")
        return CheckRrq(state, step, body);
    if (chosen == "nonStandardMessage")
        return CheckSwitchInfoRequest(step, body);
    if (chosen == "unregistrationRequest") {
        H323::CNsdMessage nsd;
        if (step.Has("forced") &&
            (NsdKind(body, nsd) != 2 || nsd.Message().Alternative().At("reason").number != step.Number("forced", 0)))
            return "the unregistration information's reason differs";
    }
    if (chosen == "unregistrationConfirm" && step.Field("seq") == "urq" &&
        body.At("requestSeqNum").number != state.lastUrqSequence)
        return "the UCF's sequence number " + std::to_string(body.At("requestSeqNum").number) + " is not the URQ's " +
               std::to_string(state.lastUrqSequence);
    return std::string();
}

std::vector<uint8_t> BuildGatekeeperMessage(CGatekeeperRas::SState& state, const SGatekeeperStep& step,
                                            std::string& error)
{
    Value message = state.world.Make("H323-MESSAGES", "RasMessage");
    Value& body = message.Select(step.message);
    if (body.type() == nullptr) {
        error = "no such RAS message";
        return {};
    }
    const int64_t received = state.received.Alternative().At("requestSeqNum").number;
    int64_t sequence = step.action == "send" ? ++state.urqSequence : received;
    if (step.Has("seq"))
        sequence = step.Field("seq") == "stale" ? received - 1 : step.Number("seq", 0);
    body.Set("requestSeqNum").number = sequence;
    if (step.message == "gatekeeperConfirm")
        BuildGcf(state, step, body, error);
    else if (step.message == "gatekeeperReject") {
        body.Set("protocolIdentifier").arcs = kGkProtocol;
        SelectNumber(body.Set("rejectReason"), step.Number("reason", 4));
    } else if (step.message == "registrationConfirm")
        BuildRcf(step, body, error);
    else if (step.message == "registrationReject") {
        BuildRrj(step, body, error);
        SelectNumber(body.Set("rejectReason"), step.Number("reason", 7));
    } else if (step.message == "unregistrationRequest") {
        BuildUrq(state, step, body, error);
        if (step.Has("reason"))
            SelectNumber(body.Set("reason"), step.Number("reason", 4));
    } else if (step.message == "unregistrationReject")
        SelectNumber(body.Set("rejectReason"), step.Number("reason", 3));
    else if (step.message == "nonStandardMessage")
        BuildSwitchInfoResponse(step, body, error);
    else if (step.message == "admissionConfirm")
        BuildAcf(step, body);
    else if (step.message == "admissionReject") {
        SelectNumber(body.Set("rejectReason"), step.Number("reason", 4));
        AppendGkModule(step, body);
    } else if (step.message == "requestInProgress")
        body.Set("delay").number = step.Number("delay", 1000);
    if (!error.empty())
        return {};
    const bool gcfOrGrj = step.message == "gatekeeperConfirm" || step.message == "gatekeeperReject" ||
                          step.message == "requestInProgress";
    if (!gcfOrGrj && step.Field("token", "1") == "1")
        AddGkSessionToken(state, body);
    std::vector<uint8_t> bytes;
    if (state.world.Encode(message, bytes) != 0) {
        error = "does not encode: " + state.world.ErrorText();
        return {};
    }
    if (state.session && body.Has("tokens") && step.Field("icv") != "wrong") {
        uint8_t icv[12];
        if (state.session->GetICVProcessor()->GenerateICV(bytes.data(), int(bytes.size()), kGkPlaceholder, 12, icv) !=
            0) {
            error = "no ICV written";
            return {};
        }
    }
    return bytes;
}

} // namespace TestH323

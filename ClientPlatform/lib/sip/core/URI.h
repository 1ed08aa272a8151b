#pragma once
// The stack's one URI: Request-URIs, the URI of every address header and
// URIs inside other headers and bodies. sip and sips URIs are read with the
// parameters the stack knows by name (the others are kept as generic
// parameters), tel URIs as a phone number, http, https and kvpairs as opaque
// text, and two URN forms of our own: the feature-invocation URN
// (urn:feature:name;target=scheme:target[;params][?key=dialog]) and the
// action URN (urn:qelto-action:category:request[;params]). Texts live in the
// store given at construction.
#include "sip/core/NetAddress.h"
#include "sip/core/Parameters.h"
#include "sip/core/String8.h"
#include "sip/core/SubStr.h"
#include "sip/core/Tokens.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;
class Parser;
class PhoneNumber;
class RStoreBase;

class URI : public Parameters {
public:
    enum URNType : int32_t { URN_OTHER = 0, URN_FEATURE = 1, URN_ACTION = 2 };

    // The ECMA-355 feature parameter, a flag.
    static constexpr const char* kECMA355Param = "+u.ecma-international.org/ecma355/new_sdp_by_ingress";

    URI();
    explicit URI(RStoreBase* store);
    URI(const URI& other) = default;
    URI& operator=(const URI& other) {
        Copy(other);
        return *this;
    }

    // A quoted URI is read from inside its quotes; otherwise the scheme and
    // the rest. 1, or 0 for a missing host of a scheme other than sip, sips
    // and tel.
    int Parse(Parser& parser);
    int Parse(const SubStr& text);
    int setURI(const char* text);
    int setURI(const char* text, Scheme scheme);
    int setURI(const URI* other);
    int ParseWithScheme(Parser& parser, Scheme scheme) { return ParseWithScheme(parser, scheme, true); }

    int Build(Builder& builder) const;
    // Built into the caller's buffer, zero-terminated and cut to fit.
    const char* toString(char* buffer, int32_t size) const;

    bool MapParam(const FastHash& name, const SubStr& value) override;

    // Shares the texts when both use one store, copies them otherwise.
    int Copy(const URI& other);
    // Copies the texts and generic parameters into another store.
    int CopyTo(RStoreBase& store);
    void Clear();

    bool isValid() const { return mHost.getHost() != nullptr; }
    bool isSipURI() const { return mScheme == Scheme::SIP || mScheme == Scheme::SIPS; }
    bool isSecure() const {
        return mHost.getTransport() == Transport::STCP || mHost.getTransport() == Transport::TLS;
    }
    bool isGlobal() const { return mUserType == User::PHONE && mUser.getText() != nullptr && mUser[0] == '+'; }

    RStoreBase* getStore() const { return mHost.getStore(); }
    void setStore(RStoreBase* store) { mHost.setStore(store); }

    // The table's name, or the name as read of a scheme outside the table.
    string8 getScheme() const;
    Scheme getSchemeType() const { return mScheme; }
    void setScheme(Scheme scheme) { mScheme = scheme; }
    string8 getUser() const { return mUser; }
    string8 getUserPassword() const { return mPassword; }
    string8 getRealUser() const { return mRealUser; }
    User getUserType() const { return mUserType; }
    // The user type's name, or the stored user parameter text for type 0.
    string8 getUserParam() const;
    string8 getUserOther() const { return getUserParam(); }
    string8 getTransportParam() const { return string8(mHost.getTransport().getName()); }
    int16_t getTTLParam() const { return mTTL; }
    bool hasLrParam() const { return mLr > 0; }
    int8_t getLrParam() const { return mLr; }
    string8 getUUIParam() const { return mUUI; }
    bool hasECMA355Param() const { return mECMA355 != 0; }
    string8 getQzOuriParam() const { return mQzOuri; }
    // The resource list as its text ("default", "cid:id@host"): written
    // %-escaped where a parameter value needs it, read back unescaped.
    string8 getListParam() const { return mList; }
    string8 getMAddrParam() const { return mMAddr; }
    string8 getMethodParam() const { return mMethod; }
    Phase getPhase() const { return mPhase; }
    string8 getQzWxbDestParam() const { return mQzWxbDest; }
    string8 getHeaders() const { return mHeaders; }
    int8_t getHeaderCount() const { return mHeaderCount; }
    string8 getFeature() const { return mFeature; }
    string8 getTarget() const { return mTarget; }
    string8 getDialog2() const { return mDialog; }
    string8 getQeltoActionCategory() const { return mActionCategory; }
    string8 getQeltoActionRequest() const { return mActionRequest; }
    URNType getUrnType() const { return mUrnType; }
    const NetAddress& getHostInfo() const { return mHost; }
    NetAddress& getHostInfo() { return mHost; }
    string8 getHost() const { return string8(mHost.getHost()); }
    uint16_t getPort() const { return mHost.getPort(); }
    // The user text when the user type is phone, else null.
    string8 getPhoneNumber() const { return mUserType == User::PHONE ? string8(mUser) : string8(); }
    int getPhoneNumber(PhoneNumber& number) const;

    void setHost(const char* host);
    void setAbsoluteURI(const char* text) { setHost(text); }
    void setPort(uint16_t port) { mHost.setPort(port); }
    void setTransport(Transport transport) { mHost.setTransport(transport); }
    void setUser(const char* user) { storeText(mUser, user); }
    void setUserPassword(const char* password) { storeText(mPassword, password); }
    void setRealUser(const char* user) { storeText(mRealUser, user); }
    void setUserParam(const char* text);
    // A known name sets the type; another text is kept with type 0.
    void setUserType(const char* text);
    void setUserType(User type) { mUserType = type; }
    void setMAddrParam(const char* text) { storeText(mMAddr, text); }
    // Interface kept: the stack's users may set maddr from an address.
    void setMAddr(const NetAddress& address) { storeText(mMAddr, address.getHost()); }
    void setUUIParam(const char* text) { storeText(mUUI, text); }
    void setQzOuriParam(const char* text) { storeText(mQzOuri, text); }
    void setQzWxbDestParam(const char* text) { storeText(mQzWxbDest, text); }
    void setListParam(const char* text) { storeText(mList, text); }
    void setFeature(const char* text) { storeText(mFeature, text); }
    void setTarget(const char* text) { storeText(mTarget, text); }
    void setDialog2(const char* text) { storeText(mDialog, text); }
    void setHeaders(const char* text, int8_t count);
    // References the text (method names are constants).
    void setMethodParam(const char* text) { mMethod = rstring(text); }
    void setTTL(int16_t ttl) { mTTL = ttl; }
    void setLrParam(int8_t lr) { mLr = lr != 0 ? 1 : 0; }
    void setECMA355Param(bool on) { mECMA355 = on ? 1 : 0; }
    void setWxbOutgoing(bool on) { mWxbOutgoing = on ? 1 : 0; }
    void setPhase(Phase phase) { mPhase = phase; }
    int setParameter(const char* name, const char* value);
    void setPhoneNumber(const char* number);
    void setPhoneNumber(const SubStr& number);
    void setPhoneNumber(const PhoneNumber& number);
    void setSipURI(const char* host, bool secure);

    void ToWire() override;
    void FromWire() override;

protected:
    // Without `withParameters` the scanner stops before the parameters (the
    // bare URI of a name-addr, whose parameters belong to its header).
    int ParseWithScheme(Parser& parser, Scheme scheme, bool withParameters);
    int ParseUserInfo(Parser& parser);
    int ParseURIParameter(Parser& parser);
    int ParseUrn(Parser& parser);
    int ParseQeltoActionUrn(Parser& parser);
    int ParseFeatureTargetDialogUrn(Parser& parser);
    // name[=value] pairs separated by ';' up to the line end, as generic
    // parameters; `where` names the caller in the out-of-space line.
    void parseUrnParams(Parser& parser, const char* where, const char* what);
    // Offers the parameter just scanned to MapParam, else keeps it (a quoted
    // value with its quotes); false when there was no room for it.
    bool takeParam(const Parser& parser);
    void storeText(rstring& member, const char* text);
    void storeText(rstring& member, const SubStr& text);

    // Every text member, for clearing, copying and the byte form.
    static rstring URI::* const kTexts[17];

    NetAddress mHost;
    Scheme mScheme;
    User mUserType;
    rstring mUUI;
    rstring mMAddr;
    rstring mMethod;
    rstring mUser;
    rstring mUserParamText;
    rstring mRealUser;
    rstring mPassword;
    rstring mQzOuri;
    rstring mList;
    rstring mFeature;
    rstring mTarget;
    rstring mDialog;
    rstring mHeaders;
    rstring mQzWxbDest;
    rstring mActionCategory;
    rstring mActionRequest;
    rstring mSchemeName;  // of a scheme outside the table, as read
    int16_t mTTL = 0;
    int8_t mLr = 0;
    int8_t mHeaderCount = 0;
    uint8_t mECMA355 = 0;
    uint8_t mWxbOutgoing = 0;
    URNType mUrnType = URN_OTHER;
    Phase mPhase;
};

}}} // namespace com::qelto::sip

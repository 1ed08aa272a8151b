/*
 * Declares the authentication headers as two separate classes, each joining Header with
 * Parameters, and four thin classes derived from the first. Header supplies the type and store,
 * while Parameters does the list parsing and calls back through MapParam for the known names.
 * AuthenticationHeader holds one member set for challenges and credentials alike; the derived
 * classes fix the type and turn the bare value into a header line. Text members point into the
 * store, so they must not outlive it.
 */
#pragma once
// The authentication headers: challenges (WWW-Authenticate,
// Proxy-Authenticate), credentials (Authorization, Proxy-Authorization) and
// the server's answer (Authentication-Info). The stack parses, holds, copies
// and writes them; computing a digest response is the user agent's work.
// Credential values are never logged.
#include "sip/core/Parameters.h"
#include "sip/core/URI.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

// Holds the union of what challenges and credentials may carry. Nothing here checks that a
// parameter suits the header type: a realm or a response is kept and written in any of the four.
class AuthenticationHeader : public Header, public Parameters {
public:
    // As long as the header has no store, the text setters leave their member null and Parse reads
    // no parameters.
    AuthenticationHeader() = default;
    AuthenticationHeader(RStore* store, Type type);

    string8 getRealm() const { return mRealm; }
    string8 getNonce() const { return mNonce; }
    string8 getCNonce() const { return mCNonce; }
    string8 getOpaque() const { return mOpaque; }
    string8 getQop() const { return mQop; }
    string8 getAlgorithm() const { return mAlgorithm; }
    string8 getDomain() const { return mDomain; }
    string8 getUsername() const { return mUsername; }
    string8 getResponse() const { return mResponse; }
    string8 getScheme() const { return mScheme; }
    string8 getChallenge() const { return mChallenge; }
    string8 getSignature() const { return mSignature; }
    string8 getSignedby() const { return mSignedBy; }
    string8 getIK() const { return mIK; }
    string8 getCK() const { return mCK; }
    string8 getIntegrityProtected() const { return mIntegrityProtected; }
    long getNonceCount() const { return mNonceCount; }
    int getIsDigest() const { return mDigest ? 1 : 0; }
    int getStale() const { return mStale ? 1 : 0; }
    // Gives the held URI itself, so changes made through it show in the next Build.
    URI& getURI() { return mURI; }
    const URI& getURI() const { return mURI; }

    // Each text setter copies its argument, so the caller's buffer may go away afterwards; null
    // removes the parameter. The text is taken as it is, without quotes around it, since Build
    // adds them where they are needed.
    void setRealm(const char* text) { setText(mRealm, text); }
    void setNonce(const char* text) { setText(mNonce, text); }
    void setCNonce(const char* text) { setText(mCNonce, text); }
    void setOpaque(const char* text) { setText(mOpaque, text); }
    void setQop(const char* text) { setText(mQop, text); }
    void setAlgorithm(const char* text) { setText(mAlgorithm, text); }
    void setDomain(const char* text) { setText(mDomain, text); }
    void setUsername(const char* text) { setText(mUsername, text); }
    void setResponse(const char* text) { setText(mResponse, text); }
    // The scheme text is written only while the digest flag is clear.
    void setScheme(const char* text) { setText(mScheme, text); }
    void setChallenge(const char* text) { setText(mChallenge, text); }
    void setSignature(const char* text) { setText(mSignature, text); }
    void setSignedby(const char* text) { setText(mSignedBy, text); }
    void setIK(const char* text) { setText(mIK, text); }
    void setCK(const char* text) { setText(mCK, text); }
    void setIntegrityProtected(const char* text) { setText(mIntegrityProtected, text); }
    // Narrowed to 32 bits, the width of the eight hexadecimal digits written. Zero or less leaves
    // nc out.
    void setNonceCount(long count) { mNonceCount = static_cast<int32_t>(count); }
    // Leaves the scheme text untouched, so clearing the flag brings back a scheme set earlier.
    void setIsDigest(int on) { mDigest = on != 0; }
    void setStale(int on) { mStale = on != 0; }
    // A URI whose scheme type is unknown counts as not given, and Build leaves it out.
    void setURI(const URI& uri) { mURI.Copy(uri); }

    // The value only: scheme, the known parameters and the generic ones.
    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    // True when the name was one of the known ones and its value was taken.
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        // The visitor reaches the generic parameters, the URI and the texts. The nonce count and
        // the two flags are plain values and are not passed, so a new text member must be added to
        // this list, but a new number need not be.
        v(static_cast<Parameters&>(*this));
        v(mURI);
        // The list holds pointers so that the visitor gets the members themselves; a list of
        // rstring values would hand it copies.
        for (rstring* text : {&mCNonce, &mOpaque, &mQop, &mRealm, &mScheme, &mResponse, &mUsername, &mChallenge,
                              &mAlgorithm, &mDomain, &mIK, &mCK, &mIntegrityProtected, &mSignature, &mSignedBy,
                              &mNonce})
            v(*text);
    }

protected:
    // The header line under `name`.
    int buildLine(Builder& builder) const;

private:
    // A copy in the store without a log line: these values may be secret.
    void setText(rstring& member, const char* text);

    // An unknown scheme type marks it as absent.
    URI mURI;
    rstring mCNonce;
    rstring mOpaque;
    rstring mQop;
    rstring mRealm;
    // Filled by Parse only for schemes other than Digest.
    rstring mScheme;
    rstring mResponse;
    rstring mUsername;
    // Not part of the parameter list: MapParam does not fill it and Build does not write it.
    rstring mChallenge;
    rstring mAlgorithm;
    rstring mDomain;
    rstring mIK;
    rstring mCK;
    rstring mIntegrityProtected;
    rstring mSignature;
    rstring mSignedBy;
    rstring mNonce;
    // Held as a number, not as the digits received; 0 means none was given.
    int32_t mNonceCount = 0;
    // Takes precedence over mScheme when the value is written.
    bool mDigest = false;
    bool mStale = false;
};

// The inherited Build gives the value alone, so this class and its three siblings override it with
// buildLine to yield a whole line. A further header of this kind needs the same override.
class WWWAuthenticateHeader : public AuthenticationHeader {
public:
    WWWAuthenticateHeader() = default;
    explicit WWWAuthenticateHeader(RStore* store) : AuthenticationHeader(store, WWW_AUTHENTICATE) {}
    int Build(Builder& builder) const override { return buildLine(builder); }
    int Parse(Parser& parser) override;
};

class ProxyAuthenticateHeader : public AuthenticationHeader {
public:
    ProxyAuthenticateHeader() = default;
    explicit ProxyAuthenticateHeader(RStore* store) : AuthenticationHeader(store, PROXY_AUTHENTICATE) {}
    int Build(Builder& builder) const override { return buildLine(builder); }
    int Parse(Parser& parser) override;
};

// Reads through the same MapParam as the challenges, so username, response, cnonce and nc land in
// the shared members.
class AuthorizationHeader : public AuthenticationHeader {
public:
    AuthorizationHeader() = default;
    explicit AuthorizationHeader(RStore* store) : AuthenticationHeader(store, AUTHORIZATION) {}
    int Build(Builder& builder) const override { return buildLine(builder); }
    int Parse(Parser& parser) override;
};

class ProxyAuthorizationHeader : public AuthenticationHeader {
public:
    ProxyAuthorizationHeader() = default;
    explicit ProxyAuthorizationHeader(RStore* store) : AuthenticationHeader(store, PROXY_AUTHORIZATION) {}
    int Build(Builder& builder) const override { return buildLine(builder); }
    int Parse(Parser& parser) override;
};

// Stands apart from AuthenticationHeader because its value has no scheme and no URI; it knows only
// qop, cnonce, rspauth and nc, and other names stay generic parameters.
class AuthenticationInfoHeader : public Header, public Parameters {
public:
    AuthenticationInfoHeader() = default;
    explicit AuthenticationInfoHeader(RStore* store) : Header(store, AUTHENTICATION_INFO) {}

    string8 getQop() const { return mQop; }
    string8 getCNonce() const { return mCNonce; }
    // The value of rspauth, not of a parameter named "response".
    string8 getResponse() const { return mResponse; }
    long getNonceCount() const { return mNonceCount; }
    void setQop(const char* text) { setText(mQop, text); }
    void setCNonce(const char* text) { setText(mCNonce, text); }
    void setResponse(const char* text) { setText(mResponse, text); }
    void setNonceCount(long count) { mNonceCount = static_cast<int32_t>(count); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        // The nonce count is a plain number and is not visited.
        v(static_cast<Parameters&>(*this));
        v(mCNonce);
        v(mQop);
        v(mResponse);
    }

private:
    // Null clears the member; other text is copied into the store without a log line.
    void setText(rstring& member, const char* text);

    int32_t mNonceCount = 0;
    rstring mCNonce;
    rstring mQop;
    rstring mResponse;
};

}}} // namespace com::qelto::sip

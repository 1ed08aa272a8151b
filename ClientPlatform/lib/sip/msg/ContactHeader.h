/*
 * Holds one Contact value in typed members, next to the generic parameters of its base. The line
 * number and three on/off settings share one 32-bit word and are reached through masks, so that
 * changing one leaves the others as they are. Absent values have their own marks: -1 for q and
 * expires, 0 for the line. A list is not held in one object, since Parse adds further headers to
 * the message for it.
 */
#pragma once
// Contact: an address (or the wildcard "*"), q and expires, and the
// parameters of the call server: line number, keep-media, adjunct
// origination, redirecting proxy, uri-user, uri-domain and the terminal's
// "+qelto." feature tags. Comma-separated values become further Contacts.
#include "sip/core/Address.h"
#include "sip/core/Parameters.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

class ContactHeader : public Header, public Parameters {
public:
    ContactHeader() = default;
    explicit ContactHeader(RStore* store);

    const Address& getAddress() const { return mAddress; }
    // Changes made through this reference bypass setAddress, which gives the address its store
    // before filling it.
    Address& getAddress() { return mAddress; }
    float getQValue() const { return mQValue; }
    int32_t getExpires() const { return mExpires; }
    bool getIsFocus() const { return (mFlags & kIsFocus) != 0; }
    string8 getRedirectingProxy() const { return mRedirectingProxy; }
    bool getQeltoZQKeepMPro() const { return (mFlags & kKeepMedia) != 0; }
    // The mask leaves 16 bits, so the cast loses nothing.
    uint16_t getQeltoZQLine() const { return static_cast<uint16_t>(mFlags & kLineMask); }
    bool getAdjunctOrigination() const { return (mFlags & kAdjunct) != 0; }
    string8 getUriUser() const { return mUriUser; }
    string8 getUriDomain() const { return mUriDomain; }
    string8 getQeltoGmtOffset() const { return mGmtOffset; }
    string8 getQeltoJsVersion() const { return mJsVersion; }
    string8 getQeltoModel() const { return mModel; }
    string8 getQeltoSerialNumber() const { return mSerialNumber; }
    string8 getQeltoFirmware() const { return mFirmware; }

    void setAddress(const Address& address);
    void setAddress(const URI* uri, const char* displayName);
    // Setting -1 makes Build leave q out again; setExpires works the same way.
    void setQValue(float q) { mQValue = q; }
    void setExpires(int32_t expires) { mExpires = expires; }
    void setIsFocus(bool on) { setFlag(kIsFocus, on); }
    void setRedirectingProxy(const char* text) { SetHeader(mRedirectingProxy, text); }
    void setQeltoZQKeepMPro(bool on) { setFlag(kKeepMedia, on); }
    // Only the low 16 bits are kept.
    void setQeltoZQLine(uint32_t line) { mFlags = (mFlags & ~kLineMask) | (line & kLineMask); }
    void setAdjunctOrigination(bool on) { setFlag(kAdjunct, on); }
    void setUriUser(const char* text) { SetHeader(mUriUser, text); }
    void setUriDomain(const char* text) { SetHeader(mUriDomain, text); }
    void setQeltoGmtOffset(const char* text) { SetHeader(mGmtOffset, text); }
    void setQeltoJsVersion(const char* text) { SetHeader(mJsVersion, text); }
    void setQeltoModel(const char* text) { SetHeader(mModel, text); }
    void setQeltoSerialNumber(const char* text) { SetHeader(mSerialNumber, text); }
    void setQeltoFirmware(const char* text) { SetHeader(mFirmware, text); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mAddress);
        v(static_cast<Parameters&>(*this));
        // Every rstring member is listed here, while q, expires and the flags are plain values and
        // are not. A new text member has to be added to the list, or visitors will miss it.
        for (rstring* text : {&mRedirectingProxy, &mUriUser, &mUriDomain, &mGmtOffset, &mJsVersion, &mModel,
                              &mSerialNumber, &mFirmware})
            v(*text);
    }

private:
    static constexpr uint32_t kLineMask = 0xFFFF;
    static constexpr uint32_t kIsFocus = 1u << 16;
    static constexpr uint32_t kAdjunct = 1u << 17;
    static constexpr uint32_t kKeepMedia = 1u << 18;

    // One value of the list.
    int parseValue(Parser& parser);
    // Touches the given bit only, so the line and the other settings survive.
    void setFlag(uint32_t flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }
    // The feature tags, in the order they are written.
    void AddFeatureTags(Builder& builder) const;

    Address mAddress;
    // A float holds -1 exactly, which lets Build compare against it with !=.
    float mQValue = -1;
    int32_t mExpires = -1;
    rstring mRedirectingProxy;
    rstring mUriUser;
    rstring mUriDomain;
    rstring mGmtOffset;
    rstring mJsVersion;
    rstring mModel;
    rstring mSerialNumber;
    rstring mFirmware;
    uint32_t mFlags = 0;
};

}}} // namespace com::qelto::sip

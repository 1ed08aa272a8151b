/*
 * Presents a Via value as typed fields on top of a general parameter list. Parsing moves the known
 * parameters into members through MapParam, and Build writes those before whatever the list still
 * holds. A zero ttl, rport or alias and a null text stand for an absent parameter.
 */
#pragma once
// Via: the sent-by address with its transport, the branch and the
// parameters the stack keeps in members (ttl, maddr, received, rport, alias
// and the call server's reaction parameters). Comma-separated values become
// further Via headers of the same message.
#include "sip/core/NetAddress.h"
#include "sip/core/Parameters.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

class ViaHeader : public Header, public Parameters {
public:
    ViaHeader() = default;
    explicit ViaHeader(RStore* store);

    const NetAddress& getSentBy() const { return mSentBy; }
    // The host pointer can be null when no address was set; Build tests the same pointer before it
    // writes the address.
    string8 getHost() const { return string8(mSentBy.getHost()); }
    uint16_t getPort() const { return mSentBy.getPort(); }
    Transport getTransport() const { return mSentBy.getTransport(); }
    string8 getBranch() const { return mBranch; }
    Reaction getTermReaction() const { return mTermReaction; }
    Reaction getOrigReaction() const { return mOrigReaction; }
    string8 getProtocolName() const { return mProtocolName; }
    string8 getProtocolVersion() const { return mProtocolVersion; }
    string8 getMAddr() const { return mMAddr; }
    string8 getReceived() const { return mReceived; }
    int32_t getTTL() const { return mTTL; }
    int32_t getRPort() const { return mRPort; }
    bool getAlias() const { return mAlias != 0; }

    void setSentBy(const NetAddress& address);
    void setBranch(const char* branch) { SetHeader(mBranch, branch); }
    void setTermReaction(Reaction reaction) { mTermReaction = reaction; }
    void setOrigReaction(Reaction reaction) { mOrigReaction = reaction; }
    void setProtocolName(const char* name) { SetHeader(mProtocolName, name); }
    void setProtocolVersion(const char* version) { SetHeader(mProtocolVersion, version); }
    void setMAddr(const char* maddr) { SetHeader(mMAddr, maddr); }
    void setReceived(const char* received) { SetHeader(mReceived, received); }
    // Build writes only values above zero, so 0 takes the parameter out of the header. The same
    // holds for setRPort.
    void setTTL(int32_t ttl) { mTTL = ttl; }
    void setRPort(int32_t port) { mRPort = port; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        // The cast selects the Parameters base, which is handled as a part of its own. A new text
        // member has to be listed here too; the numbers, the alias flag and the reactions are not.
        v(static_cast<Parameters&>(*this));
        v(mSentBy);
        v(mBranch);
        v(mProtocolVersion);
        v(mProtocolName);
        v(mMAddr);
        v(mReceived);
    }

private:
    // One value of the list.
    int parseValue(Parser& parser);

    NetAddress mSentBy;
    rstring mBranch;
    Reaction mTermReaction;
    Reaction mOrigReaction;
    rstring mProtocolVersion;
    rstring mProtocolName;
    rstring mMAddr;
    rstring mReceived;
    int32_t mTTL = 0;
    int32_t mRPort = 0;
    // Becomes 1 when an alias parameter is parsed; it has no setter.
    uint32_t mAlias = 0;
};

}}} // namespace com::qelto::sip

#pragma once
// Copy, ToWire and FromWire of a header class, derived from one list of the
// members that point into the message's arena. A class states that list once:
//
//     template <class V>
//     void Members(V& v) {
//         v(static_cast<Parameters&>(*this));  // a base that holds arena text
//         v(mEventType);
//         v(mId);
//     }
//
// declares the three functions with SIP_HEADER_MEMBERS() in its body and
// defines them with SIP_HEADER_MEMBER_CODE(Class) in its source. A derived
// class calls its parent's Members first. Plain values (numbers, tokens,
// flags) are not listed: the member-wise copy takes them as they are.
//
// Copy assigns the other header member-wise, keeps this header's own store
// and type, then moves every listed member's text into that store; it answers
// 0 once a member cannot be moved (the arena is exhausted) and 1 otherwise.
// ToWire turns the listed members' pointers into offsets and then the
// header's own; FromWire does the reverse in the reverse order.
#include "sip/core/Address.h"
#include "sip/core/Media.h"
#include "sip/core/NetAddress.h"
#include "sip/core/OptionTag.h"
#include "sip/core/Parameters.h"
#include "sip/core/RStore.h"
#include "sip/core/RStoreBase.h"
#include "sip/core/RStoreVector.h"
#include "sip/core/String8.h"
#include "sip/core/URI.h"
#include "sip/msg/Header.h"

#include <utility>

namespace com { namespace qelto { namespace sip {

// Moves each member's text into the store; stops at the first failure.
class MemberRehome {
public:
    explicit MemberRehome(RStoreBase& store) : mStore(store) {}
    bool ok() const { return mOk; }

    void operator()(rstring& text) { take(text.CopyTo(mStore) != 0); }
    void operator()(Parameters& params) { take(params.CopyTo(mStore) != 0); }
    void operator()(URI& uri) { take(uri.CopyTo(mStore) != 0); }
    // An address copies itself from what it held, now with this store.
    void operator()(Address& address) {
        if (!mOk)
            return;
        const Address held = address;
        address.setStore(&mStore);
        take(address.Copy(held) != 0);
    }
    void operator()(NetAddress& host) {
        if (!mOk)
            return;
        const NetAddress held = host;
        host.setStore(&mStore);
        take(host.Copy(held) != 0);
    }
    // A sub-type outside the table keeps its name in the store.
    void operator()(Media& media) {
        const string8 name = media.getContentTypeName();
        if (mOk && media.getContentType() == ContentType::UNKNOWN && !name.isNull())
            media.setContentTypeName(name.getText(), mStore);
    }
    template <class T>
    void operator()(RStoreVector<T>& items) {
        take(items.CopyTo(&mStore) != 0);
    }

    // -- option tags and items held by value --
    void operator()(OptionTag& tag) { take(tag.CopyTo(mStore) != 0); }
    // An item that moves its own texts with copyText(store), such as a reason.
    template <class T>
    auto operator()(T& item) -> decltype(void(item.copyText(std::declval<RStoreBase&>()))) {
        take(item.copyText(mStore));
    }

private:
    void take(bool done) { mOk = mOk && done; }

    RStoreBase& mStore;
    bool mOk = true;
};

// Calls ToWire or FromWire on each member. The call names the member's own
// class: a base such as Parameters has virtual ones that would lead back to
// the header's.
struct MemberToWire {
    template <class M>
    void operator()(M& member) {
        member.M::ToWire();
    }
};

struct MemberFromWire {
    template <class M>
    void operator()(M& member) {
        member.M::FromWire();
    }
};

template <class T>
int Header::copyMembers(T& self, const T& source) {
    RStore* const store = self.mStore;
    const Type type = self.mType;
    self = source;
    self.mStore = store;
    self.mType = type;
    if (store == nullptr)
        return 0;
    MemberRehome rehome(*store);
    self.Members(rehome);
    return rehome.ok() ? 1 : 0;
}

template <class T>
void Header::membersToWire(T& self) {
    MemberToWire visitor;
    self.Members(visitor);
    self.Header::ToWire();
}

template <class T>
void Header::membersFromWire(T& self) {
    self.Header::FromWire();
    MemberFromWire visitor;
    self.Members(visitor);
}

}}} // namespace com::qelto::sip

// In the class body: the three functions derived from Members.
#define SIP_HEADER_MEMBERS()                  \
    int Copy(const Header& other) override; \
    void ToWire() override;                 \
    void FromWire() override;

// In the class's source, after including this file.
#define SIP_HEADER_MEMBER_CODE(Class)                                                                   \
    int Class::Copy(const Header& other) { return copyMembers(*this, static_cast<const Class&>(other)); } \
    void Class::ToWire() { membersToWire(*this); }                                                      \
    void Class::FromWire() { membersFromWire(*this); }

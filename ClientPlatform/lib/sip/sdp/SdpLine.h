#pragma once
// SDP line objects: the base Field (arena and line letter), a stored text,
// and the session- and media-level lines that are neither attributes nor
// media or time lines: s= i= u= e= p= o= c= b= k=. Each parses the text
// after "x=", writes its whole line with CRLF and copies itself into another
// arena.
#include "sip/core/NetAddress.h"
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/core/String8.h"
#include "sip/core/SubStr.h"
#include "sip/core/VBase.h"
#include "sip/core/WireForm.h"
#include "sip/sdp/SdpTokens.h"

#include <cstdint>
#include <new>

namespace com { namespace qelto { namespace sip {

class Builder;

// A text copied into an arena: pointer and length; absent when null.
class SdpText {
public:
    string8 get() const { return string8(mText); }
    int32_t length() const { return mLength; }
    bool isEmpty() const { return mText == nullptr || mLength == 0; }
    // Copies `length` characters into `store` (nothing kept for a null or
    // empty text): 1, or 0 when the store is missing or exhausted. The copy
    // does not log the text.
    int set(RStoreBase* store, const char* text, int32_t length);
    int set(RStoreBase* store, const char* text);
    int set(RStoreBase* store, const SubStr& text) { return set(store, text.Start, text.Length); }
    void clear() { mText = nullptr, mLength = 0; }
    // Takes a zero-terminated text that already lies in the right arena.
    void adopt(const char* text);
    // Moves the text into `store`: 1, or 0 when it is exhausted, and then
    // the text is dropped rather than left in the source arena.
    int copyTo(RStoreBase* store) {
        if (set(store, mText, mLength))
            return 1;
        clear();
        return 0;
    }
    int build(Builder& builder) const;
    // Byte form: the text pointer to and from a self-relative offset.
    void wire(bool toWire) { toWire ? PointerToWire(mText) : PointerFromWire(mText); }

private:
    const char* mText = nullptr;
    int32_t mLength = 0;
};

// Byte form helpers: `toWire` turns pointers into self-relative offsets,
// otherwise offsets back into pointers.
template <class T>
void sdpWire(bool toWire, T*& field) {
    toWire ? PointerToWire(field) : PointerFromWire(field);
}
// An object reached through `field`: converted before its pointer, and
// after it on the way back.
template <class T>
void sdpWireObject(bool toWire, T*& field) {
    if (toWire) {
        if (field != nullptr)
            field->ToWire();
        PointerToWire(field);
    } else {
        PointerFromWire(field);
        if (field != nullptr)
            field->FromWire();
    }
}
// A member with its own byte form.
template <class T>
void sdpWireMember(bool toWire, T& member) {
    toWire ? member.ToWire() : member.FromWire();
}

// A zero-terminated copy of `length` characters in `store`, or null.
char* sdpCopyText(RStoreBase* store, const char* text, int32_t length);

// White space, then a decimal number that stops growing at the 32-bit
// limit: never a wrapped, negative value, which would not read back.
int32_t sdpParseNumber(Parser& parser);

// A zero-filled T constructed in `store` and appended to `list`; null (with
// the list's log line) when the store is missing or exhausted.
template <class T, class List, class... Args>
T* sdpAppend(List& list, RStoreBase* store, Args&&... args) {
    if (store == nullptr)
        return nullptr;
    void* bytes = list.Allocate(*store, static_cast<int32_t>(sizeof(T)));
    return bytes == nullptr ? nullptr : ::new (bytes) T(static_cast<Args&&>(args)...);
}

// Replaces every element of `list` by its copy in `store`. A list that
// cannot be copied whole (the list has logged why) is emptied rather than
// left pointing into the source arena.
template <class List>
int sdpCopyList(List& list, RStoreBase* store) {
    if (list.CopyTo(store))
        return 1;
    list.Clear();
    return 0;
}

// A zero-filled T constructed alone in `store`, or null.
template <class T, class... Args>
T* sdpCreate(RStoreBase* store, Args&&... args) {
    void* bytes = store == nullptr ? nullptr : store->AllocateAligned(static_cast<int32_t>(sizeof(T)), true);
    return bytes == nullptr ? nullptr : ::new (bytes) T(static_cast<Args&&>(args)...);
}

class Field : public VBase {
public:
    Field() = default;
    Field(RStoreBase* store, char type) : mStore(store), mType(type) {}
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): the field's letter, read back as a char
    void Init(RStoreBase* store, char type) { mStore = store, mType = type; }
    RStoreBase* getStore() const { return mStore; }
    void setStore(RStoreBase* store) { mStore = store; }
    char getFieldType() const { return static_cast<char>(mType); }
    char getName() const { return static_cast<char>(mType); }
    // The letter and '='.
    int Build(Builder& builder) const;
    void ToWire() override { wire(true); }
    void FromWire() override { wire(false); }

protected:
    // The byte form of this field's pointers; derived fields add theirs.
    virtual void wire(bool toWire) { sdpWire(toWire, mStore); }

    RStoreBase* mStore = nullptr;
    int32_t mType = 0;
};

// s=, i= and u=: one text, the rest of the line.
class TextField : public Field {
public:
    using Field::Field;
    string8 getText() const { return mText.get(); }
    int setText(const char* text) { return mText.set(mStore, text); }
    // A non-empty rest of the line.
    int Parse(Parser& parser);
    // The line with its CRLF; written also when empty only when asked.
    int Build(Builder& builder, bool always) const;
    // Moves the text into `store`, which becomes the field's.
    int CopyTo(RStoreBase* store);
    void clear() { mText.clear(); }

protected:
    void wire(bool toWire) override { Field::wire(toWire), mText.wire(toWire); }
    SdpText mText;
};

class SessionNameField : public TextField {
public:
    explicit SessionNameField(RStoreBase* store = nullptr) : TextField(store, 's') {}
    string8 getSessionName() const { return getText(); }
    int setSessionName(const char* name) { return setText(name); }
    int Build(Builder& builder) const { return TextField::Build(builder, true); }
};

class InformationField : public TextField {
public:
    explicit InformationField(RStoreBase* store = nullptr) : TextField(store, 'i') {}
    string8 getInformation() const { return getText(); }
    int setInformation(const char* text) { return setText(text); }
    bool hasInformation() const { return !mText.isEmpty(); }
    int Build(Builder& builder) const { return TextField::Build(builder, false); }
};

class URIField : public TextField {
public:
    explicit URIField(RStoreBase* store = nullptr) : TextField(store, 'u') {}
    string8 getURI() const { return getText(); }
    int setURI(const char* uri) { return setText(uri); }
    int Build(Builder& builder) const { return TextField::Build(builder, false); }
};

// e= and p=: a value and an optional name, written "value (name)" where
// that reads back the same.
class ContactField : public Field {
public:
    using Field::Field;
    string8 getName() const { return mName.get(); }
    int setName(const char* name) { return mName.set(mStore, name); }

protected:
    void wire(bool toWire) override { Field::wire(toWire), mValue.wire(toWire), mName.wire(toWire); }
    int copyTexts(RStoreBase* store);
    // " (name)" when there is a name.
    void buildName(Builder& builder) const;
    bool nameHasParenthesis() const;
    SdpText mValue;
    SdpText mName;
};

class EMailField : public ContactField {
public:
    explicit EMailField(RStoreBase* store = nullptr) : ContactField(store, 'e') {}
    string8 getEMailAddress() const { return mValue.get(); }
    int setEMailAddress(const char* address) { return mValue.set(mStore, address); }
    // "name <address>" or "address (name)"; always 1.
    int Parse(Parser& parser);
    // "address (name)"; an address that is not one e-mail-safe text (it
    // was read in angle brackets) in them again: "<address> (name)".
    int Build(Builder& builder) const;
    EMailField* CopyTo(RStoreBase* store) const;
};

class PhoneField : public ContactField {
public:
    explicit PhoneField(RStoreBase* store = nullptr) : ContactField(store, 'p') {}
    string8 getPhoneNumber() const { return mValue.get(); }
    int setPhoneNumber(const char* number) { return mValue.set(mStore, number); }
    // "number (name)" or "name <number>", then the line end.
    int Parse(Parser& parser);
    // "number (name)"; "name<number>" when the number is not one phone
    // number or the name holds a ')'.
    int Build(Builder& builder) const;
    PhoneField* CopyTo(RStoreBase* store) const;
};

// The network type of o= and c= (only IN).
enum class NetType : int32_t { IN = 0 };

// The address of o= and c=: its type 1 (IP4) or 2 (IP6) and its text.
class AddressField : public Field {
public:
    AddressField(RStoreBase* store, char type) : Field(store, type), mAddress(store) {}
    NetType getNetworkType() const { return mNetType; }
    void setNetworkType(NetType type) { mNetType = type; }
    uint16_t getAddressType() const { return mAddressType; }
    void setAddressType(uint16_t type) { mAddressType = type; }
    string8 getAddress() const { return string8(mAddress.getHost()); }
    void setAddress(const char* address) { mAddress.setHost(address); }
    void setAddress(const NetAddress& address) { mAddress.Copy(address); }
    const NetAddress& getHost() const { return mAddress; }
    void setStore(RStoreBase* store) { mStore = store, mAddress.setStore(store); }
    void Init(RStoreBase* store, char type) { Field::Init(store, type), mAddress.setStore(store); }

protected:
    void wire(bool toWire) override { Field::wire(toWire), sdpWireMember(toWire, mAddress); }
    int copyAddress(RStoreBase* store);
    NetType mNetType = NetType::IN;
    NetAddress mAddress;
    uint16_t mAddressType = 0;
};

class OriginField : public AddressField {
public:
    explicit OriginField(RStoreBase* store = nullptr) : AddressField(store, 'o') {}
    string8 getUsername() const { return mUser.get(); }
    int setUsername(const char* user) { return mUser.set(mStore, user); }
    int64_t getSessionId() const { return mSessionId; }
    void setSessionId(int64_t id) { mSessionId = id; }
    int64_t getSessionVersion() const { return mSessionVersion; }
    void setSessionVersion(int64_t version) { mSessionVersion = version; }
    int Parse(Parser& parser);
    // Always written, also when empty.
    int Build(Builder& builder) const;
    int CopyTo(RStoreBase* store);

private:
    void wire(bool toWire) override { AddressField::wire(toWire), mUser.wire(toWire); }
    SdpText mUser;
    int64_t mSessionId = 0;
    int64_t mSessionVersion = 0;
};

class ConnectionField : public AddressField {
public:
    explicit ConnectionField(RStoreBase* store = nullptr) : AddressField(store, 'c') {}
    int32_t getTTL() const { return mTTL; }
    void setTTL(int32_t ttl) { mTTL = ttl; }
    int32_t getAddressCount() const { return mAddressCount; }
    void setAddressCount(int32_t count) { mAddressCount = count; }
    void setStore(RStoreBase* store) { AddressField::setStore(store), mType = 'c'; }
    int Parse(Parser& parser);
    // Nothing without an address.
    int Build(Builder& builder) const;
    int CopyTo(RStoreBase* store);

private:
    int32_t mTTL = 0;
    int32_t mAddressCount = 0;
};

class BandwidthField : public Field {
public:
    explicit BandwidthField(RStoreBase* store = nullptr) : Field(store, 'b') {}
    Bandwidth getBandwidthType() const { return mBandwidthType; }
    void setBandwidthType(Bandwidth type) { mBandwidthType = type; }
    // The known type's name, or the stored text of an unknown one.
    string8 getBWType() const;
    int setBWType(const char* text) { return mTypeText.set(mStore, text); }
    int32_t getBandwidth() const { return mValue; }
    void setBandwidth(int32_t value) { mValue = value; }
    int Parse(Parser& parser);
    int Build(Builder& builder) const;
    BandwidthField* CopyTo(RStoreBase* store) const;

private:
    void wire(bool toWire) override { Field::wire(toWire), mTypeText.wire(toWire); }
    Bandwidth mBandwidthType = Bandwidth::OTHER;
    SdpText mTypeText;
    int32_t mValue = 0;
};

// k=: the key data is secret and never written to a log line.
class KeyField : public Field {
public:
    explicit KeyField(RStoreBase* store = nullptr) : Field(store, 'k') {}
    string8 getMethod() const { return string8(mMethod.getName()); }
    void setMethod(const char* method) { mMethod = method; }
    void setMethod(const SubStr& method) { mMethod = method; }
    KeyMethod getMethodType() const { return mMethod; }
    void setMethodType(KeyMethod method) { mMethod = method; }
    string8 getKey() const { return mKey.get(); }
    int setKey(const char* key) { return mKey.set(mStore, key); }
    string8 getKeyData() const { return getKey(); }
    int setKeyData(const char* key) { return setKey(key); }
    bool hasKey() const { return !mKey.isEmpty(); }
    int Parse(Parser& parser);
    // Nothing when the method is none.
    int Build(Builder& builder) const;
    int CopyTo(RStoreBase* store);

private:
    void wire(bool toWire) override { Field::wire(toWire), mKey.wire(toWire); }
    KeyMethod mMethod = KeyMethod::NONE;
    SdpText mKey;
};

// Whether the parser stands at a line end (LF, CR LF) or the text's end.
inline bool sdpAtLineEnd(const Parser& parser) { return parser.AtEnd() || parser.IsLF(); }
// Steps past the rest of the line and its line end.
inline void sdpSkipLine(Parser& parser) { parser.ScanTo('\n'); }

}}} // namespace com::qelto::sip

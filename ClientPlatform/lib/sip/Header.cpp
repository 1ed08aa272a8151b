/*
 * Translates header names to types and back, and gives headers the behaviour they share whatever
 * their type. One static table of names feeds both directions: a hash table built from it on the
 * first lookup serves names to types, and a plain scan of the rows serves types to names. Each
 * header points to the store it belongs to, normally a message, and takes the memory for its text
 * from there; without a store the text helpers yield null or empty results. The hash table is
 * shared by all threads, so it is created and destroyed under a lock but read without one.
 */
#include "sip/Header.h"

#include "sip/Builder.h"
#include "sip/Message.h"
#include "sip/Parser.h"
#include "sip/RStore.h"
#include "sip/SipLog.h"
#include "sip/WireForm.h"

#include <cstring>
#include <mutex>

namespace com { namespace qelto { namespace sip {

// Each row holds the long name in lower case, the compact form or null, and the type. The row
// count appears again in createMap and has to change with it. Rows with an empty name stand for
// types without a fixed name, and the scans below skip them.
const HeaderName Header::sHeaderName[79] = {
    {"", nullptr, NONE},
    {"from", "f", FROM},
    {"to", "t", TO},
    {"call-id", "i", CALL_ID},
    {"cseq", nullptr, CSEQ},
    {"max-forwards", nullptr, MAX_FORWARDS},
    {"via", "v", VIA},
    {"supported", nullptr, SUPPORTED},
    {"allow", nullptr, ALLOW},
    {"allow-events", "u", ALLOW_EVENTS},
    {"user-agent", nullptr, USER_AGENT},
    {"contact", "m", CONTACT},
    {"content-disposition", nullptr, CONTENT_DISPOSITION},
    {"content-encoding", "e", CONTENT_ENCODING},
    {"content-language", nullptr, CONTENT_LANGUAGE},
    {"content-type", "c", CONTENT_TYPE},
    {"content-length", "l", CONTENT_LENGTH},
    {"call-info", nullptr, CALL_INFO},
    {"route", nullptr, ROUTE},
    {"accept", nullptr, ACCEPT},
    {"accept-encoding", nullptr, ACCEPT_ENCODING},
    {"accept-language", nullptr, ACCEPT_LANGUAGE},
    {"accept-contact", "a", ACCEPT_CONTACT},
    {"alert-info", nullptr, ALERT_INFO},
    {"authentication-info", nullptr, AUTHENTICATION_INFO},
    {"authorization", nullptr, AUTHORIZATION},
    {"date", nullptr, DATE},
    {"error-info", nullptr, ERROR_INFO},
    {"event", "o", EVENT},
    {"expires", nullptr, EXPIRES},
    {"history-info", nullptr, HISTORY_INFO},
    {"in-reply-to", nullptr, IN_REPLY_TO},
    {"mime-version", nullptr, MIME_VERSION},
    {"min-expires", nullptr, MIN_EXPIRES},
    {"min-se", nullptr, MIN_SE},
    {"organization", nullptr, ORGANIZATION},
    {"p-asserted-identity", nullptr, P_ASSERTED_IDENTITY},
    {"p-preferred-identity", nullptr, P_PREFERRED_IDENTITY},
    {"priority", nullptr, PRIORITY},
    {"proxy-authenticate", nullptr, PROXY_AUTHENTICATE},
    {"proxy-authorization", nullptr, PROXY_AUTHORIZATION},
    {"proxy-require", nullptr, PROXY_REQUIRE},
    {"rack", nullptr, RACK},
    {"record-route", nullptr, RECORD_ROUTE},
    {"reject-contact", "j", REJECT_CONTACT},
    {"refer-to", nullptr, REFER_TO},
    {"reply-to", nullptr, REPLY_TO},
    {"request-disposition", "d", REQUEST_DISPOSITION},
    {"require", nullptr, REQUIRE},
    {"retry-after", nullptr, RETRY_AFTER},
    {"rseq", nullptr, RSEQ},
    {"server", nullptr, SERVER},
    {"session-expires", "x", SESSION_EXPIRES},
    {"subject", "s", SUBJECT},
    {"subscription-state", nullptr, SUBSCRIPTION_STATE},
    {"timestamp", nullptr, TIMESTAMP},
    {"unsupported", nullptr, UNSUPPORTED},
    {"warning", nullptr, WARNING},
    {"www-authenticate", nullptr, WWW_AUTHENTICATE},
    {"reason", nullptr, REASON},
    {"join", nullptr, JOIN},
    {"replaces", nullptr, REPLACES},
    {"privacy", nullptr, PRIVACY},
    {"referred-by", "b", REFERRED_BY},
    {"user-to-user", nullptr, USER_TO_USER},
    {"qeltotramel-feature", nullptr, QELTO_TRAMEL_FEATURE},
    {"qeltotramel-requestid", nullptr, QELTO_TRAMEL_REQUEST_ID},
    {"p-charging-vector", nullptr, P_CHARGING_VECTOR},
    {"p-called-party-id", nullptr, P_CALLED_PARTY_ID},
    {"p-associated-uri", nullptr, P_ASSOCIATED_URI},
    {"p-charging-function-addresses", nullptr, P_CHARGING_FUNCTION_ADDRESSES},
    {"p-access-network-info", nullptr, P_ACCESS_NETWORK_INFO},
    {"p-visited-network-id", nullptr, P_VISITED_NETWORK_ID},
    {"diversion", nullptr, DIVERSION},
    {"resource-priority", nullptr, RESOURCE_PRIORITY},
    {"ap-loc", nullptr, AP_LOC},
    {"p-location", nullptr, P_LOCATION},
    {"", nullptr, EXTENSION},
    {"", nullptr, NONE},
};

// Null until the first lookup and again after deleteMap; the next lookup then builds a new table.
std::atomic<FastHashTable*> Header::sMap{nullptr};

namespace {
// A function-local static is constructed on first use, so the lock is ready even for a lookup made
// during static initialisation.
std::mutex& mapLock() {
    static std::mutex lock;
    return lock;
}
} // namespace

// Checks again under the lock: two threads may both have seen null in toType, and only the first
// may build, or one table would leak.
void Header::createMap() {
    std::lock_guard<std::mutex> guard(mapLock());
    if (sMap.load() == nullptr)
        sMap.store(FastHashTable::Create(kMapCapacity, sHeaderName, 79));
}

// The pointer is taken out before the table is destroyed, so later lookups start afresh. Lookups
// hold the bare pointer without the lock, so none may be running at this time.
void Header::deleteMap() {
    std::lock_guard<std::mutex> guard(mapLock());
    FastHashTable::Destroy(sMap.exchange(nullptr));
}

// The acquire load makes the contents of a table stored by another thread visible before it is
// searched. If no table could be built the answer is NONE, the same as for an unknown name.
Header::Type Header::toType(const FastHash& name) {
    const FastHashTable* map = sMap.load(std::memory_order_acquire);
    if (map == nullptr) {
        createMap();
        map = sMap.load();
    }
    return map == nullptr ? NONE : static_cast<Type>(map->Find(name));
}

Header::Type Header::toType(const char* name) {
    if (name == nullptr)
        return NONE;
    // A local buffer: lookups may run on several threads at once.
    FastHashBuffer buffer;
    if (!buffer.setText(name))
        return NONE;
    // The cast picks the overload that searches the table.
    return toType(static_cast<const FastHash&>(buffer));
}

// Returns the name of the first named row of that type, so NONE and EXTENSION give an empty
// string, not null.
const char* Header::longName(Type type) {
    for (const HeaderName& row : sHeaderName) {
        if (row.type == type && row.name[0] != '\0')
            return row.name;
    }
    return "";
}

// Falls back to the long name where there is no compact one: FROM gives "f", CSEQ gives "cseq".
string8 Header::getShortName() const {
    for (const HeaderName& row : sHeaderName) {
        if (row.type == mType && row.name[0] != '\0')
            return string8(row.compact != nullptr ? row.compact : row.name);
    }
    return string8("");
}

RStoreBase* Header::getStore() const { return mStore; }

// An unchecked downcast: valid only when the store really is a message.
_Message* Header::getMessage() const { return static_cast<_Message*>(mStore); }

char* Header::AllocateString(const char* text) {
    return mStore == nullptr ? nullptr : mStore->RStoreBase::AllocateString(text);
}

char* Header::AllocateString(const char* text, int32_t length) {
    return mStore == nullptr || text == nullptr ? nullptr : mStore->Builder::AllocateString(text, length);
}

char* Header::AllocateString(const SubStr& text) {
    return mStore == nullptr ? nullptr : mStore->RStoreBase::AllocateString(text);
}

// Moves this header to the front of the slot for its own type; headers of other types keep their
// places.
bool Header::makeFirst() {
    if (mStore == nullptr)
        return false;
    RStoreItem* slot = mStore->Vector(mType);
    return slot != nullptr && slot->makeFirst(this) != 0;
}

// Writes the name alone, with no value. For an extension header longName is empty.
int Header::Build(Builder& builder) const {
    builder.AppendHeaderName(longName(mType));
    return 1;
}

int Header::Copy(const Header&) { return 0; }

int Header::Parse(Parser&) {
    logMessage(LOG_LEVEL_DEBUG, "Header::Parse", "");
    return 0;
}

Header* Header::CopyTo(RStoreBase*) { return nullptr; }

// A null text leaves the member as it was; it does not clear it. Without a store the member ends
// up empty.
void Header::SetHeader(rstring& member, const char* text) {
    if (text == nullptr)
        return;
    const int32_t length = static_cast<int32_t>(strlen(text));
    if (member.getText() != nullptr) {
        if (member == text)
            return;
        // Text of equal length is overwritten where it stands, so changing "5060" to "5070" takes
        // no new memory from the store. This is done only for text inside the store's own buffer,
        // since text elsewhere may be constant or belong to someone else. The extra byte is the
        // terminator.
        if (member.length() == length && mStore != nullptr && mStore->isInBuffer(member.getText())) {
            memcpy(const_cast<char*>(member.getText()), text, static_cast<size_t>(length) + 1);
            return;
        }
    }
    member = mStore == nullptr ? rstring() : rstring::Copy(*mStore, text, length);
}

rstring Header::copyOf(const SubStr& value) const {
    return value.Start == nullptr || mStore == nullptr ? rstring() : rstring::Copy(*mStore, value.Start, value.Length);
}

// Gives the member its own copy of the text in this header's store, for use when it may still
// point into another's. No text counts as success; a missing store or a failed copy gives false.
bool Header::copyText(rstring& member) {
    if (member.getText() == nullptr)
        return true;
    if (mStore == nullptr)
        return false;
    member = rstring::Copy(*mStore, member.getText(), member.length());
    return member.getText() != nullptr;
}

// Only the store pointer is converted here; the base class hands over no text member.
void Header::ToWire() { PointerToWire(mStore); }

void Header::FromWire() { PointerFromWire(mStore); }

}}} // namespace com::qelto::sip

// The header slots of a message: creating, finding, removing and copying
// headers.
#include "sip/msg/Message.h"

#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/msg/CoreHeaders.h"
#include "sip/msg/HeaderCreate.h"

#include <algorithm>
#include <cstring>

#include <strings.h>

namespace com { namespace qelto { namespace sip {

ExtensionHeader* _Message::createExtensionHeader(const char* name) {
    ExtensionHeader* header = create<ExtensionHeader>(Header::EXTENSION);
    if (header != nullptr && name != nullptr)
        header->setName(name);
    return header;
}

Header* _Message::getHeader(Header::Type type, int32_t index) const {
    VBase* item = Item(type, index < 0 ? 0 : index);
    return item == nullptr ? nullptr : static_cast<Header*>(item);
}

ViaHeader* _Message::getViaHeader(int32_t i) const { return static_cast<ViaHeader*>(getHeader(Header::VIA, i)); }
FromHeader* _Message::getFromHeader(int32_t i) const { return static_cast<FromHeader*>(getHeader(Header::FROM, i)); }
ToHeader* _Message::getToHeader(int32_t i) const { return static_cast<ToHeader*>(getHeader(Header::TO, i)); }
CallIdHeader* _Message::getCallIdHeader(int32_t i) const {
    return static_cast<CallIdHeader*>(getHeader(Header::CALL_ID, i));
}
CSeqHeader* _Message::getCSeqHeader(int32_t i) const { return static_cast<CSeqHeader*>(getHeader(Header::CSEQ, i)); }
MaxForwardsHeader* _Message::getMaxForwardsHeader(int32_t i) const {
    return static_cast<MaxForwardsHeader*>(getHeader(Header::MAX_FORWARDS, i));
}
ContactHeader* _Message::getContactHeader(int32_t i) const {
    return static_cast<ContactHeader*>(getHeader(Header::CONTACT, i));
}
RouteHeader* _Message::getRouteHeader(int32_t i) const { return static_cast<RouteHeader*>(getHeader(Header::ROUTE, i)); }
RecordRouteHeader* _Message::getRecordRouteHeader(int32_t i) const {
    return static_cast<RecordRouteHeader*>(getHeader(Header::RECORD_ROUTE, i));
}
ContentTypeHeader* _Message::getContentTypeHeader(int32_t i) const {
    return static_cast<ContentTypeHeader*>(getHeader(Header::CONTENT_TYPE, i));
}
ContentLengthHeader* _Message::getContentLengthHeader(int32_t i) const {
    return static_cast<ContentLengthHeader*>(getHeader(Header::CONTENT_LENGTH, i));
}

int _Message::removeHeader(Header::Type type, int32_t index) { return RemoveItem(type, index); }

int _Message::removeLastHeader(Header::Type type) {
    const int32_t count = getHeaderCount(type);
    return count == 0 ? 0 : RemoveItem(type, count - 1);
}

int _Message::reverseHeaderOrder(Header::Type type) {
    RStoreItem* slot = Vector(type);
    return slot == nullptr ? 0 : slot->reverseOrder();
}

Header* _Message::parseCreateHeader(Header::Type type, const SubStr& name) {
    if (type != Header::NONE)
        return createHeader(type);
    // The name, zero-terminated; a longer one is cut to the buffer.
    char text[FastHashBuffer::MAX_BUFFER_LEN];
    const int32_t length =
        name.Start == nullptr ? 0 : std::min<int32_t>(name.Length, FastHashBuffer::MAX_BUFFER_LEN - 1);
    if (length > 0)
        memcpy(text, name.Start, static_cast<size_t>(length));
    text[length] = '\0';
    logMessage(LOG_LEVEL_DEBUG, "Header (original case) not implemented", text);
    Header* header = createExtensionHeader(text);
    if (header == nullptr)
        logMessage(LOG_LEVEL_DEBUG, "_Message::parseCreateHeader", "Unknown header type");
    return header;
}

Header* _Message::copyHeader(const _Message& other, Header::Type type, int32_t index) {
    const auto copyOne = [this, type](const Header* source) -> Header* {
        Header* copy = type == Header::EXTENSION
                           ? createExtensionHeader(static_cast<const ExtensionHeader*>(source)->getName())
                           : createHeader(type);
        if (copy == nullptr) {
            logFormat(LOG_LEVEL_ERROR, "_Message::copyHeader", "Cannot clone header type %d", static_cast<int>(type));
            return nullptr;
        }
        copy->Copy(*source);
        return copy;
    };
    if (index >= 0) {
        const Header* source = other.getHeader(type, index);
        return source == nullptr ? nullptr : copyOne(source);
    }
    Header* last = nullptr;
    for (int32_t i = 0; i < other.getHeaderCount(type); ++i) {
        Header* copy = copyOne(other.getHeader(type, i));
        if (copy != nullptr)
            last = copy;
    }
    return last;
}

ExtensionHeader* _Message::getExtensionHeader(const char* name, int32_t index) const {
    if (name == nullptr)
        return nullptr;
    for (int32_t i = 0; i < getHeaderCount(Header::EXTENSION); ++i) {
        ExtensionHeader* header = static_cast<ExtensionHeader*>(getHeader(Header::EXTENSION, i));
        const string8 own = header->getName();
        if (!own.isNull() && strcasecmp(own.getText(), name) == 0 && index-- <= 0)
            return header;
    }
    return nullptr;
}

bool _Message::removeExtensionHeader(const char* name) {
    if (name == nullptr)
        return false;
    bool removed = false;
    for (int32_t i = getHeaderCount(Header::EXTENSION) - 1; i >= 0; --i) {
        const ExtensionHeader* header = static_cast<const ExtensionHeader*>(getHeader(Header::EXTENSION, i));
        const string8 own = header->getName();
        if (!own.isNull() && strcasecmp(own.getText(), name) == 0) {
            removeHeader(Header::EXTENSION, i);
            removed = true;
        }
    }
    return removed;
}

}}} // namespace com::qelto::sip

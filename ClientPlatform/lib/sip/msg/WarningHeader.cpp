/*
 * Reads, keeps and writes a list of warnings, each made of a code, an agent and an optional quoted
 * text. WarningHeader::Parse adds an empty item to its vector, lets that item read one value and
 * goes on while a comma follows. Items and their strings live in the header's store, so without a
 * store no item can be added.
 */
#include "sip/msg/WarningHeader.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"

#include <cstdint>
#include <new>

namespace com { namespace qelto { namespace sip {

// ---- WarningInfo ----

rstring WarningInfo::copied(const char* text, RStoreBase* store) {
    return text == nullptr || store == nullptr ? rstring() : rstring::Copy(*store, text);
}

// Both strings are copied into the given store, so the item does not depend on the ones passed in.
// Without a store they become null, and only the code is kept.
void WarningInfo::setInfo(long code, const rstring& agent, const rstring& text, RStoreBase* store) {
    mCode = static_cast<int32_t>(code);
    mAgent = store == nullptr || agent.getText() == nullptr ? rstring()
                                                          : rstring::Copy(*store, agent.getText(), agent.length());
    mText = store == nullptr || text.getText() == nullptr ? rstring()
                                                        : rstring::Copy(*store, text.getText(), text.length());
}

// Writes for example 307 example.com "No bandwidth". A null agent or text is left out together
// with the space before it.
int WarningInfo::Build(Builder& builder) const {
    builder.Append(mCode);
    if (!mAgent.isNull()) {
        builder.Append(' ');
        builder.Append(mAgent.getText(), mAgent.length());
    }
    if (!mText.isNull()) {
        builder.Append(' ');
        builder.AppendQuoted(mText.getText());
    }
    return 1;
}

int WarningInfo::Parse(Parser& parser, RStoreBase* store) {
    logMessage(LOG_LEVEL_DEBUG, "WarningInfo::Parse", "");
    // A longer code stops at the 32-bit limit: a wrapped, negative one would
    // be written as a code that does not read back.
    uint64_t code = 0;
    parser.ParseDecimal(INT32_MAX, code);
    mCode = static_cast<int32_t>(code);
    parser.ScanWhitespace();
    // The agent is a host with its port (IPv6 references included) or a
    // pseudonym: everything up to the next white space or control character.
    const char* start = parser.getCharPtr();
    int32_t length = 0;
    // A quote or comma ends the agent too, so a text or another warning may follow without a
    // space. The cast keeps bytes above 127 from counting as negative, and so ending the agent,
    // where char is signed.
    while (!parser.AtEnd() && static_cast<unsigned char>(parser.getChar()) > ' ' && !parser.IsMatch('"') &&
           !parser.IsMatch(',')) {
        parser.NextChar();
        ++length;
    }
    // The agent is required: a code followed directly by a quoted text gives length 0 and fails.
    if (length == 0)
        return 0;
    const SubStr agent(start, length);
    if (store != nullptr)
        mAgent = rstring::Copy(*store, agent.Start, agent.Length);
    parser.ScanWhitespace();
    if (parser.IsQuoted()) {
        parser.ScanQuoted();
        // A closed text ends one character (its quote) before the cursor;
        // an unterminated one runs up to it.
        const SubStr text = parser.getSubStr();
        // With "abc" opening at offset 10, the text starts at 11 and is 3 long, and the cursor is
        // at 15: 11 + 3 equals 15 - 1. Without the closing quote the cursor is at 14 and the test
        // fails.
        if (text.Start == nullptr || text.Start + text.Length != parser.getCharPtr() - 1)
            return 0;
        if (store != nullptr)
            mText = rstring::Copy(*store, text.Start == nullptr ? "" : text.Start, text.Length);
    }
    return 1;
}

WarningInfo* WarningInfo::CopyTo(RStoreBase* store) const {
    if (store == nullptr)
        return nullptr;
    void* place = store->AllocateAligned(static_cast<int32_t>(sizeof(WarningInfo)), true);
    if (place == nullptr)
        return nullptr;
    // The object is built in the store's memory, so it must not be deleted on its own.
    WarningInfo* copy = ::new (place) WarningInfo();
    copy->setInfo(mCode, mAgent, mText, store);
    // setInfo reports no failure, so a string that is set here but null in the copy is the sign
    // that copying it failed. A partly filled copy is not returned.
    if ((mAgent.getText() != nullptr && copy->mAgent.getText() == nullptr) ||
        (mText.getText() != nullptr && copy->mText.getText() == nullptr))
        return nullptr;
    return copy;
}

// Covers the same strings as FromWire; a string added to the item belongs in both.
void WarningInfo::ToWire() {
    mAgent.ToWire();
    mText.ToWire();
}

void WarningInfo::FromWire() {
    mAgent.FromWire();
    mText.FromWire();
}

// ---- WarningHeader ----

WarningInfo* WarningHeader::addWarningInfo() {
    WarningInfo* item = mStore == nullptr ? nullptr : mItems.Allocate(*mStore, 0);
    if (item == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "Out of memory for RStoreVector", "Allocation failed");
        return nullptr;
    }
    // The vector hands out memory only, so the constructor has to run before the item's members
    // are used.
    return ::new (item) WarningInfo();
}

// The one range check behind getCode, getHost and getText: in a list of two, index 2 or -1 gives
// null, and they answer with zero or an empty string8.
const WarningInfo* WarningHeader::item(int32_t index) const {
    return index < 0 || index >= mItems.getCount() ? nullptr : mItems.Item(index);
}

long WarningHeader::getCode(int32_t index) const {
    const WarningInfo* one = item(index);
    return one == nullptr ? 0 : one->getCode();
}

string8 WarningHeader::getHost(int32_t index) const {
    const WarningInfo* one = item(index);
    return one == nullptr ? string8() : one->getHost();
}

string8 WarningHeader::getText(int32_t index) const {
    const WarningInfo* one = item(index);
    return one == nullptr ? string8() : one->getText();
}

int WarningHeader::Build(Builder& builder) const {
    appendName(builder);
    mItems.Build(builder, ",", "");
    builder.AppendCRLF();
    return 1;
}

int WarningHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "WarningHeader::Parse", "");
    for (;;) {
        WarningInfo* one = addWarningInfo();
        // When no item could be added, nothing is read for it. Unless a comma comes next, the loop
        // then ends and the line still counts as parsed.
        if (one != nullptr && !one->Parse(parser, mStore))
            return 0;
        parser.ScanWhitespace();
        if (!parser.ScanChar(','))
            return 1;
    }
}

SIP_HEADER_MEMBER_CODE(WarningHeader)

}}} // namespace com::qelto::sip

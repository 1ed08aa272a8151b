#include "sip/core/OptionTag.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/core/SipLog.h"
#include "sip/core/TokenTables.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {
constexpr int32_t kTagCount = static_cast<int32_t>(sizeof(kOptionTagNames) / sizeof(kOptionTagNames[0]));
} // namespace

OptionTag::OptionTag(const char* text) {
    if (text == nullptr)
        return;
    Parser parser(text);
    Parse(parser, nullptr);
}

OptionTag& OptionTag::operator=(uint32_t bits) {
    mBits = bits;
    mUnknown = rstring();
    return *this;
}

OptionTag& OptionTag::operator=(const SubStr& text) {
    mBits = 0;
    mUnknown = rstring();
    Parser parser(text);
    Parse(parser, nullptr);
    return *this;
}

bool OptionTag::Parse(Parser& parser, RStoreBase* store) {
    uint32_t bits = 0;
    bool known = true;
    // The unknown tags, cut (never overrun) at the buffer's size.
    char unknown[kUnknownBufferSize];
    int32_t unknownLength = 0;
    parser.ScanWhitespace();
    while (parser.ScanTokenPair('\0')) {
        const FastHashBuffer& name = parser.getName();
        const int32_t index = name.Match(kOptionTagNames, kTagCount);
        if (index >= 32) {
            logFormat(LOG_LEVEL_ERROR, "OptionTag::Parse", "option tag out of range %d >= 32", static_cast<int>(index));
        } else if (index >= 0) {
            bits |= 1u << index;
        } else {
            known = false;
            logFormat(LOG_LEVEL_DEBUG, "OptionTag::Parse", "unknown option tag '%s'", name.getBuffer());
            const int32_t needed = name.getLength() + (unknownLength > 0 ? 1 : 0);
            if (unknownLength + needed < kUnknownBufferSize) {
                if (unknownLength > 0)
                    unknown[unknownLength++] = ',';
                memcpy(unknown + unknownLength, name.getBuffer(), static_cast<size_t>(name.getLength()));
                unknownLength += name.getLength();
            } else {
                logFormat(LOG_LEVEL_ERROR, "OptionTag::Parse", "unknown option tag '%s' dropped: no room",
                          name.getBuffer());
            }
        }
        parser.ScanWhitespace();
        if (!parser.ScanChar(','))
            break;
        parser.ScanWhitespace();
    }
    mBits = bits;
    if (store != nullptr && unknownLength > 0) {
        unknown[unknownLength] = '\0';
        mUnknown = rstring::Copy(*store, unknown, unknownLength);
        logFormat(LOG_LEVEL_DEBUG, "OptionTag::Parse", "unknown tags '%s'", unknown);
    }
    return known;
}

int OptionTag::Build(Builder& builder) const {
    bool written = false;
    for (int32_t i = 0; i < kTagCount; ++i) {
        if ((mBits & (1u << i)) == 0)
            continue;
        if (written)
            builder.Append(',');
        builder.Append(kOptionTagNames[i].getText());
        written = true;
    }
    if (!mUnknown.isNull()) {
        if (written)
            builder.Append(',');
        builder.Append(mUnknown.getText(), mUnknown.length());
    }
    return 1;
}

}}} // namespace com::qelto::sip

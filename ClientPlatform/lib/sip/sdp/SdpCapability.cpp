/*
 * Reads and writes the cdsc and cpar attribute lines that declare modem relay capabilities.
 * Parsing starts at the colon after the attribute's name and fills the members step by step; a
 * failure goes through failLine, which moves to the line end so that the session parser can go on
 * with the next line. A cpar line is first split by its inner attribute into sprtmap, sprtparm or
 * fmtp. Several such lines can add to the same object, and building writes one line per group that
 * has values. Zero payload types and the need flag mark groups to leave out.
 */
#include "sip/sdp/SdpCapability.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/sdp/SdpLine.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {

// Logs `what` under `where` and leaves the parser at the line end (its line
// end stays for the session parser).
int failLine(Parser& parser, const char* where, const char* what) {
    // A null text means that the line is skipped without a log entry, which the callers use for
    // unknown or out-of-range input.
    if (what != nullptr)
        logMessage(LOG_LEVEL_ERROR, where, what);
    while (!sdpAtLineEnd(parser))
        parser.NextChar();
    return 0;
}

// Exactly `text` after white space (case matters).
bool word(Parser& parser, const char* text) {
    // The white space stays consumed even when the word does not match.
    parser.ScanWhitespace();
    return parser.IsMatch(text) != 0;
}

}  // namespace

// ---- cdsc ----

int CdscAttribute::parseCdsc(Parser& parser) {
    static const char* const where = "CdscAttribute::parseCdsc";
    if (!parser.ScanColon())
        return failLine(parser, where, "missing colon");
    // Members are stored as they are read, so a line that fails later leaves the earlier ones
    // changed. The flags tell how far it got: "1 audio" followed by another protocol sets
    // mMediaIsAudio but not mProtoIsUdpsprt.
    mCapnum = static_cast<uint8_t>(parser.ParseInteger());
    if (!word(parser, "audio"))
        return failLine(parser, where, "unsupported CDSC Media");
    mMediaIsAudio = true;
    if (!word(parser, "udpsprt"))
        return failLine(parser, where, "unsupported CDSC Protocol");
    mProtoIsUdpsprt = true;
    mPt = static_cast<uint8_t>(parser.ParseInteger());
    return 1;
}

int CdscAttribute::buildCdsc(Builder& builder) const {
    if (mCapnum == 0 && mPt == 0 && mMediaIsAudio && mProtoIsUdpsprt) {
        logMessage(LOG_LEVEL_ERROR, "CdscAttribute::buildCdsc", "BAD CDSC values");
        return 0;
    }
    builder.Append("a=cdsc:");
    // The cast selects the integer overload, so the number is written in decimal digits.
    builder.Append(static_cast<int32_t>(mCapnum));
    builder.Append(" audio udpsprt ");
    builder.Append(static_cast<int32_t>(mPt));
    return builder.AppendCRLF();
}

// ---- cpar ----

const uint16_t CparAttribute::kSprtparmDefaults[kSprtparmCount] = {140, 132, 132, 140, 32, 8};

void CparAttribute::setSprtparm(const uint16_t values[kSprtparmCount]) {
    if (values != nullptr)
        memcpy(mSprtparm, values, sizeof(mSprtparm));
}

// Expects a second attribute inside the first. "a=cpar:a=sprtmap:120 v150mr/8000" reaches this
// method at the first colon, and the sub-parser takes over at the second one, with payload type
// 120 and rate 8000 to come.
int CparAttribute::parseCpar(Parser& parser) {
    static const char* const where = "CparAttribute::parseCpar";
    if (!parser.ScanColon())
        return failLine(parser, where, "missing colon");
    parser.ScanWhitespace();
    if (!parser.ScanChar('a'))
        return failLine(parser, where, "missing 2nd a");
    if (!parser.ScanChar('='))
        return failLine(parser, where, "missing second equal");
    parser.ScanWhitespace();
    if (parser.IsMatch("sprtmap"))
        return parseSprtmap(parser);
    mNeedSprtparm = true;
    memcpy(mSprtparm, kSprtparmDefaults, sizeof(mSprtparm));
    if (parser.IsMatch("sprtparm"))
        return parseSprtparm(parser);
    if (parser.IsMatch("fmtp"))
        return parseFmtp(parser);
    return failLine(parser, where, nullptr);
}

int CparAttribute::parseSprtmap(Parser& parser) {
    static const char* const where = "CparAttribute::parseCpar";
    if (!parser.ScanChar(':'))
        return failLine(parser, where, "missing sprtMAP 2nd colon");
    mSprtmapPt = static_cast<uint8_t>(parser.ParseInteger());
    // Cleared first and set again only after the rate has been read, so the flag is true only if
    // the latest sprtmap line was complete.
    mV150mrSprtmap = false;
    parser.ScanWhitespace();
    if (!parser.IsMatch("v150mr/") || !parser.IsDigit())
        return failLine(parser, where, "!v150mr CPAR sprtmap attribute");
    mSprtmapRate = static_cast<int32_t>(parser.ParseInteger());
    mV150mrSprtmap = true;
    return 1;
}

int CparAttribute::parseSprtparm(Parser& parser) {
    static const char* const where = "CparAttribute::parseCpar";
    if (!parser.ScanChar(':')) {
        mNeedSprtparm = false;
        return failLine(parser, where, "missing sprtmap 2nd colon");
    }
    // Reads up to six numbers over the defaults that parseCpar has just copied in. A '$' or a list
    // that ends early keeps the default at that place: "140 $ 128" gives 140, 132, 128, 140, 32,
    // 8.
    for (int i = 0; i < kSprtparmCount; ++i) {
        parser.ScanWhitespace();
        if (sdpAtLineEnd(parser))
            break;
        if (parser.ScanChar('$'))
            continue;
        const uint32_t value = parser.IsDigit() ? parser.ParseInteger() : 0;
        // 0 also stands for a missing digit here, and anything above 65535 would not fit the
        // 16-bit member. Dropping the need flag keeps buildCpar from writing a half-replaced list.
        if (value == 0 || value > 0xFFFF) {
            mNeedSprtparm = false;
            return failLine(parser, where, nullptr);
        }
        mSprtparm[i] = static_cast<uint16_t>(value);
    }
    logFormat(LOG_LEVEL_DEBUG, where, "sprtparm %u %u %u %u %u %u", mSprtparm[0], mSprtparm[1], mSprtparm[2],
              mSprtparm[3], mSprtparm[4], mSprtparm[5]);
    return 1;
}

int CparAttribute::parseFmtp(Parser& parser) {
    static const char* const where = "CparAttribute::parseCpar";
    if (!parser.ScanChar(':'))
        return failLine(parser, where, "missing fmtp 2nd colon");
    const uint32_t pt = parser.ParseInteger();
    // buildCpar takes payload type 0 to mean that there is no fmtp line, and a number above 255
    // would be cut when stored: 256 would become 0.
    if (pt == 0 || pt > 0xFF)
        return failLine(parser, where, "missing fmtp payload type");
    mFmtpPt = static_cast<uint8_t>(pt);
    int tags = 0;
    // Takes the tags in whatever order they come, until the line ends or versn has been read.
    for (;;) {
        parser.ScanWhitespace();
        if (sdpAtLineEnd(parser))
            break;
        if (parser.IsMatch("mr=")) {
            setFmtpMr(static_cast<uint8_t>(parser.ParseInteger()));
        } else if (parser.IsMatch("mg=")) {
            setFmtpMg(static_cast<uint8_t>(parser.ParseInteger()));
        } else if (parser.IsMatch("CDSCselect=")) {
            setFmtpCDSCselect(static_cast<uint8_t>(parser.ParseInteger()));
        } else if (parser.IsMatch("mrmods=")) {
            // parseMrmods has already moved to the line end, and logged where it has something to
            // say, so only the result is passed on.
            if (!parseMrmods(parser))
                return 0;
        } else if (parser.IsMatch("jmdelay=")) {
            mJmdelay = parser.ParseBool();
        } else if (parser.IsMatch("versn=")) {
            mVersn[0] = static_cast<uint8_t>(parser.ParseInteger());
            if (!parser.ScanChar('.'))
                return failLine(parser, where, "Missing . in the versn");
            mVersn[1] = static_cast<uint8_t>(parser.ParseInteger());
            mVersion = true;
            // versn closes the list, and the line is marked valid only if five tags were counted
            // before it, as buildCpar writes them: mr, mg, CDSCselect, mrmods and jmdelay.
            mValidFmtp = tags == 5;
            break;
        } else {
            logFormat(LOG_LEVEL_ERROR, where, "unknown fmtp attribures = %c ", parser.getChar());
            return failLine(parser, where, nullptr);
        }
        ++tags;
        parser.ScanWhitespace();
        // The separator is optional at this point because parseMrmods may already have consumed
        // it.
        parser.ScanChar(';');
    }
    return 1;
}

// Builds a mask in which mode k is bit k-1. "1,3-5;" sets bit 0 and then bits 2 to 4, which is 1 +
// 4 + 8 + 16 = 29.
int CparAttribute::parseMrmods(Parser& parser) {
    static const char* const where = "CparAttribute::parseCpar";
    uint32_t modes = 0;
    for (int item = 0; item < 32; ++item) {
        parser.ScanWhitespace();
        if (!parser.IsDigit())
            return failLine(parser, where, item == 0 ? "Missing 1st integer in the format" : "Bad char in the format");
        const uint32_t first = parser.ParseInteger();
        uint32_t last = first;
        const bool range = parser.ScanChar('-') != 0;
        if (range) {
            if (!parser.IsDigit())
                return failLine(parser, where, "Bad char in DASH format");
            last = parser.ParseInteger();
            // A range has to rise: 3-5 is taken, 5-3 and 4-4 are not.
            if (first >= last || last >= 32)
                return failLine(parser, where, nullptr);
        }
        // Keeps the shift below within 0 to 31; shifting a 32-bit value by 32 or more is
        // undefined.
        if (first < 1 || last > 32)
            return failLine(parser, where, nullptr);
        for (uint32_t k = first; k <= last; ++k)
            modes |= 1u << (k - 1);
        // Stored after each item, so a later bad item fails the line but leaves the modes read up
        // to then.
        mMrmods = modes;
        if (parser.ScanChar(';'))
            return 1;
        if (sdpAtLineEnd(parser)) {
            logFormat(LOG_LEVEL_ERROR, where, range ? "DASH EOL of mrmods %c" : "END of line of mrmods %c", ' ');
            return 1;
        }
        if (!parser.ScanChar(','))
            return failLine(parser, where, range ? "Bad char in DASH format" : "Bad char in the format");
    }
    return 1;
}

int CparAttribute::buildCpar(Builder& builder) const {
    if (mSprtmapPt != 0 && mSprtmapRate != 0) {
        builder.Append("a=cpar:a=sprtmap:");
        builder.Append(static_cast<int32_t>(mSprtmapPt));
        builder.Append(" v150mr/");
        builder.Append(mSprtmapRate);
        builder.AppendCRLF();
    }
    // Numbers equal to the defaults are not written, since parseCpar starts from the same six
    // values.
    if (mNeedSprtparm && memcmp(mSprtparm, kSprtparmDefaults, sizeof(mSprtparm)) != 0) {
        builder.Append("a=cpar:a=sprtparm:");
        for (int i = 0; i < kSprtparmCount; ++i) {
            if (i > 0)
                builder.Append(' ');
            builder.Append(static_cast<uint32_t>(mSprtparm[i]));
        }
        builder.AppendCRLF();
    }
    if (mFmtpPt != 0) {
        builder.Append("a=cpar:a=fmtp:");
        builder.Append(static_cast<int32_t>(mFmtpPt));
        builder.Append(" mr=");
        builder.Append(static_cast<int32_t>(getFmtpMr()));
        builder.Append(";mg=");
        builder.Append(static_cast<int32_t>(getFmtpMg()));
        builder.Append(";CDSCselect=");
        builder.Append(static_cast<int32_t>(getFmtpCDSCselect()));
        builder.Append(";mrmods=");
        bool first = true;
        // Ranges are written out singly: mask 29 gives "1,3,4,5", which parseMrmods turns back
        // into 29.
        for (int k = 0; k < 32; ++k) {
            if ((mMrmods & (1u << k)) == 0)
                continue;
            if (!first)
                builder.Append(',');
            builder.Append(static_cast<int32_t>(k + 1));
            first = false;
        }
        builder.Append(mJmdelay ? ";jmdelay=yes" : ";jmdelay=no");
        // versn has to stay last, because parseFmtp stops reading after it.
        builder.Append(";versn=");
        builder.Append(static_cast<int32_t>(mVersn[0]));
        builder.Append('.');
        builder.Append(static_cast<int32_t>(mVersn[1]));
        builder.AppendCRLF();
    }
    return 1;
}

}}} // namespace com::qelto::sip

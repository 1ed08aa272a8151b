// The URN forms of URI: the feature-invocation URN and the action URN.
#include "sip/core/URI.h"

#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"

#include <strings.h>

namespace com { namespace qelto { namespace sip {

namespace {

// Where the URN's text ends: the next CR LF, or the end of the text.
int32_t lineEnd(const Parser& parser) {
    // Every position here is absolute, so an end computed once stays valid while the scanner moves
    // on.
    const char* text = parser.getCharPtr();
    const int32_t left = parser.getCharsLeft();
    // Stopping at i + 1 < left keeps the pair test inside the text. A lone CR or LF does not end
    // the line, and empty text returns the current position.
    for (int32_t i = 0; i + 1 < left; ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n')
            return parser.getPosition() + i;
    }
    return parser.getPosition() + left;
}

// The position of the first of `stops` from the current position before
// `end`, or -1.
int32_t findAny(const Parser& parser, int32_t end, const char* stops) {
    const char* text = parser.getCharPtr();
    // Only `end` bounds the read, so callers must pass a position inside the text, as lineEnd
    // gives.
    for (int32_t i = 0; parser.getPosition() + i < end; ++i) {
        for (const char* s = stops; *s != '\0'; ++s) {
            if (text[i] == *s)
                return parser.getPosition() + i;
        }
    }
    return -1;
}

// A run of URN text up to the first of `stops`, a white space or the line
// end; the scanner stands on the character that ended it.
SubStr runTo(Parser& parser, int32_t end, const char* stops) {
    const char* start = parser.getCharPtr();
    const int32_t from = parser.getPosition();
    // A '>' ends the run whatever `stops` holds, so a URN in angle brackets never takes in its
    // closing bracket. With empty `stops` only white space, '>' and the end count.
    while (parser.getPosition() < end && !parser.IsWhitespace() && !parser.IsMatch('>')) {
        bool stop = false;
        for (const char* s = stops; *s != '\0'; ++s)
            stop = stop || parser.IsMatch(*s);
        if (stop)
            break;
        parser.NextChar();
    }
    return SubStr(start, parser.getPosition() - from);
}

} // namespace

void URI::parseUrnParams(Parser& parser, const char* where, const char* what) {
    for (;;) {
        if (parser.AtEnd() || parser.IsLF() || !parser.ScanParam())
            return;
        // A parameter without room is logged and dropped, but the loop goes on, so the ones after
        // it are still offered.
        if (!takeParam(parser))
            logMessage(LOG_LEVEL_ERROR, where, what);
        parser.ScanWhitespace();
        if (!parser.ScanChar(';'))
            return;
    }
}

int URI::ParseUrn(Parser& parser) {
    const int32_t start = parser.getPosition();
    const int32_t end = lineEnd(parser);
    const int32_t colon = findAny(parser, end, ":");
    if (colon < 0)
        return 0;
    const SubStr space(parser.getCharPtr(), colon - start);
    const auto isNamespace = [&space](const char* name) {
        // The length test must come first: strncasecmp compares just space.Length characters, so
        // "feat" would otherwise pass for "feature".
        return space.Length == static_cast<int32_t>(strlen(name)) && strncasecmp(space.Start, name, space.Length) == 0;
    };
    if (isNamespace("feature")) {
        mUrnType = URN_FEATURE;
        // The scanner still stands on the namespace here, and the callee looks for the colon
        // itself. The action reader below instead expects to start behind it.
        return ParseFeatureTargetDialogUrn(parser);
    }
    if (isNamespace("qelto-action")) {
        mUrnType = URN_ACTION;
        parser.Backup(colon + 1);
        return ParseQeltoActionUrn(parser);
    }
    mUrnType = URN_OTHER;
    // The text of another URN is skipped, not stored. A '>' is left unread for the caller.
    const int32_t close = findAny(parser, end, ">");
    parser.Backup(close < 0 ? end : close);
    return 1;
}

int URI::ParseQeltoActionUrn(Parser& parser) {
    const int32_t start = parser.getPosition();
    const int32_t end = lineEnd(parser);
    // For "call:hold;id=7" the category is "call", the request "hold" and id=7 a generic
    // parameter. In "call;id=7" the run ends at ';', so the scanner goes back and the result is 0.
    const SubStr category = runTo(parser, end, ":;");
    if (!parser.IsMatch(':')) {
        logMessage(LOG_LEVEL_WARNING, "URI::ParseQeltoActionUrn", "No category found");
        parser.Backup(start);
        return 0;
    }
    storeText(mActionCategory, category);
    parser.NextChar();
    // Only ';' is a stop here, so a request may contain further colons.
    storeText(mActionRequest, runTo(parser, end, ";"));
    if (parser.ScanChar(';'))
        parseUrnParams(parser, "URI::ParseURN", "Out of parameter space on URN Parameters, increase parameter max count");
    return 1;
}

int URI::ParseFeatureTargetDialogUrn(Parser& parser) {
    const int32_t end = lineEnd(parser);
    // Past "feature:".
    const int32_t colon = findAny(parser, end, ":");
    if (colon < 0)
        return 0;
    parser.Backup(colon + 1);
    storeText(mFeature, runTo(parser, end, ";?"));
    if (!parser.ScanChar(';'))
        return 1;
    // "target=" and the target's own scheme.
    const int32_t afterFeature = parser.getPosition();
    // The target's scheme is scanned but not kept: "target=tel:123" stores "123". If a step fails,
    // the feature name stays, the scanner returns to just behind the ';' and the result is still
    // 1.
    if (!parser.IsMatchNoCase("target") || !parser.ScanSeparator('=') || parser.ScanScheme() == 0 ||
        !parser.ScanChar(':')) {
        parser.Backup(afterFeature);
        return 1;
    }
    storeText(mTarget, runTo(parser, end, ";?"));
    if (parser.ScanChar(';'))
        parseUrnParams(parser, "URI::ParseURN", "Out of parameter space on URN Parameters, increase parameter max count");
    parser.ScanWhitespace();
    if (parser.ScanChar('?')) {
        // The key before '=' is not compared with any name. The dialog runs on over ';' and '?',
        // since its run has no stops of its own.
        const int32_t equals = findAny(parser, end, "=");
        if (equals >= 0) {
            parser.Backup(equals + 1);
            storeText(mDialog, runTo(parser, end, ""));
        }
    }
    return 1;
}

}}} // namespace com::qelto::sip

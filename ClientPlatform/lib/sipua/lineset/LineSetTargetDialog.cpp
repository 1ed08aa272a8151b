// CLineSet: the dialog references of Target-Dialog and Replaces values, and
// the escaped Replaces value a Refer-To URI carries.
#include "sipua/lineset/LineSet.h"

#include "sipua/support/UrlEscape.h"

#include <cstring>
#include <string>

namespace ZHSIP {

namespace {

// Splits the value at ";": a piece holding one of the first names gives the
// first tag (the text after the name), one holding a second name the second
// tag, any other piece the Call-ID.
int32_t SplitDialogValue(const char* value, const char* firstName, const char* secondName, CStr& callId, CStr& firstTag,
                         CStr& secondTag)
{
    if (value == nullptr)
        return 0;
    const std::string text(value);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        size_t at = std::string::npos;
        if ((at = piece.find(firstName)) != std::string::npos)
            firstTag.Assign(piece.c_str() + at + std::strlen(firstName));
        else if ((at = piece.find(secondName)) != std::string::npos)
            secondTag.Assign(piece.c_str() + at + std::strlen(secondName));
        else if (!piece.empty())
            callId.Assign(piece.c_str());
        start = end + 1;
    }
    return 1;
}

void AppendEscaped(CStr& output, const CStr& text)
{
    CStr escaped(text);
    UrlEscape(escaped);
    output.Append(escaped.GetText());
}

} // namespace

int32_t CLineSet::ParseTargetDialog(const char* value, CStr& callId, CStr& localTag, CStr& remoteTag)
{
    return SplitDialogValue(value, "local-tag=", "remote-tag=", callId, localTag, remoteTag);
}

int32_t CLineSet::ParseReplaces(const char* value, CStr& callId, CStr& fromTag, CStr& toTag)
{
    return SplitDialogValue(value, "from-tag=", "to-tag=", callId, fromTag, toTag);
}

void CLineSet::EscapedDialogValue(const char* callId, const char* toTag, const char* fromTag, CStr& output)
{
    output.Assign(nullptr);
    AppendEscaped(output, CStr(callId));
    output.Append("%3Bto-tag%3D");
    AppendEscaped(output, CStr(toTag));
    output.Append("%3Bfrom-tag%3D");
    AppendEscaped(output, CStr(fromTag));
}

bool CLineSet::TargetDialogToReplaces(const char* targetDialog, CStr& replaces)
{
    CStr callId;
    CStr localTag;
    CStr remoteTag;
    replaces.Assign(nullptr);
    if (ParseTargetDialog(targetDialog, callId, localTag, remoteTag) == 0)
        return false;
    EscapedDialogValue(callId.GetText(), localTag.GetText(), remoteTag.GetText(), replaces);
    return true;
}

} // namespace ZHSIP

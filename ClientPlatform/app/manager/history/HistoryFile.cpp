/*
 * The call history is written to and read from a single XML file here. Saving builds the whole
 * text in memory, record by record, and hands it to the file layer in one piece. Loading passes
 * the text to the history's own reader and then parses it a second time, purely to judge whether
 * it is well formed. Small helpers build paths, create the empty file and limit the number of
 * records.
 */
#include "manager/history/HistoryFile.h"

#include "adaptor/data/local/LocalFiles.h"
#include "core/base/File.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/data/Serializable.h"
#include "core/xml/Markup.h"
#include "core/xml/MarkupText.h"

#include <cstdio>
#include <string>

namespace History {

namespace {

// The five characters the XML writer escapes, also inside element text.
void AppendText(std::wstring& out, const Utils::CStringW& text)
{
    XML::AppendEscaped(out, text.GetString(), true);
}

// Only the text is escaped; the tag is written as given, so it must already be a valid element
// name.
void AppendElement(std::wstring& out, const wchar_t* tag, const Utils::CStringW& text)
{
    out += L"<";
    out += tag;
    out += L">";
    AppendText(out, text);
    out += L"</";
    out += tag;
    out += L">\r\n";
}

void AppendElement(std::wstring& out, const wchar_t* tag, int32_t value)
{
    AppendElement(out, tag, Utils::CStringW(std::to_wstring(value).c_str()));
}

void AppendElement(std::wstring& out, const wchar_t* tag, bool value)
{
    AppendElement(out, tag, Utils::CStringW(value ? L"true" : L"false"));
}

// A block: "<tag/>" when it has no items, else its items between the start
// and end tags; no line end after the last tag (the record adds it).
template <class Item, class WriteItem>
void AppendBlock(std::wstring& out, const wchar_t* tag, const Utils::CArray<Item>& items, WriteItem write)
{
    // The short form ends without a line break just like the long one, so callers add the same CR
    // LF after either.
    if (items.GetCount() == 0) {
        out += L"<";
        out += tag;
        out += L"/>";
        return;
    }
    out += L"<";
    out += tag;
    out += L">\r\n";
    for (unsigned i = 0; i < items.GetCount(); ++i)
        write(*items.GetAt(static_cast<int>(i)));
    out += L"</";
    out += tag;
    out += L">";
}

// The two layouts share this one writer so that their element order cannot drift apart. Only
// farEndExtension and isPrivacyEnabled depend on the layout.
void AppendRecord(std::wstring& out, const CCallHistoryData& record, eHistoryLayout layout)
{
    out += L"<callHistoryData>\r\n";
    AppendElement(out, L"callHistoryId", record.callHistoryId);
    AppendBlock(out, L"remoteUsers", record.remoteUsers, [&](const CRemoteUser& user) {
        out += L"<remoteUser>\r\n";
        AppendElement(out, L"name", user.name);
        AppendElement(out, L"farEndAddress", user.farEndAddress);
        if (layout == eHistoryLayout::Manager)
            AppendElement(out, L"farEndExtension", user.farEndExtension);
        AppendElement(out, L"contactId", user.contactId);
        out += L"</remoteUser>\r\n";
    });
    out += L"\r\n";
    AppendElement(out, L"startTime", record.startTime);
    AppendElement(out, L"duration", record.duration);
    AppendElement(out, L"type", record.type);
    AppendElement(out, L"incoming", record.incoming);
    AppendElement(out, L"missed", record.missed);
    // An owner that is not set still gets its element, with empty text, so set-but-empty and not
    // set look the same in the file.
    AppendElement(out, L"lineAppearanceOwner",
                  record.lineAppearanceOwner.IsSet() ? record.lineAppearanceOwner.Get() : Utils::CStringW());
    AppendBlock(out, L"properties", record.properties, [&](const CSingleProperty& property) {
        out += L"<property>\r\n";
        AppendElement(out, L"name", property.name);
        AppendElement(out, L"value", property.value);
        out += L"</property>\r\n";
    });
    out += L"\r\n";
    AppendBlock(out, L"events", record.events, [&](const CHistoryEventData& event) {
        out += L"<event>\r\n";
        AppendElement(out, L"timestamp", event.timestamp);
        AppendElement(out, L"context", event.context);
        AppendElement(out, L"action", event.action);
        // The parameters block is nested inside the event, and the CR LF it leaves out is written
        // together with the event's end tag.
        AppendBlock(out, L"parameters", event.parameters,
                    [&](const Utils::CStringW& parameter) { AppendElement(out, L"parameter", parameter); });
        out += L"\r\n</event>\r\n";
    });
    out += L"\r\n";
    if (layout == eHistoryLayout::Manager)
        AppendElement(out, L"isPrivacyEnabled", record.isPrivacyEnabled);
    out += L"</callHistoryData>\r\n";
}

} // namespace

Utils::CStringW BuildHistoryText(CCallHistoryInformation& history, eHistoryLayout layout)
{
    // This is why the history is taken by non-const reference: building the text of an empty
    // history resets the id counter in the caller's object too.
    if (history.callHistoryData.GetCount() == 0)
        history.nextSessionId = 0;
    std::wstring out = L"<CallHistoryInformation xmlns=\"";
    out += Utils::kEndpointApiNamespace;
    out += L"\">\r\n";
    for (unsigned i = 0; i < history.callHistoryData.GetCount(); ++i)
        AppendRecord(out, *history.callHistoryData.GetAt(static_cast<int>(i)), layout);
    AppendElement(out, L"nextSessionId", history.nextSessionId);
    out += L"</CallHistoryInformation>";
    return Utils::CStringW(out.c_str());
}

eHistoryLoad LoadHistoryFile(const Utils::CStringW& path, CCallHistoryInformation& history)
{
    // Existence is tested first so that a missing file, which the caller may create, is not
    // mistaken for one that is there but cannot be read.
    if (!LocalData::FileExists(path))
        return eHistoryLoad::Missing;
    Utils::CStringW text;
    if (!LocalData::ReadTextFile(path, text))
        return eHistoryLoad::Unreadable;
    // The manager creates the file empty before its first save.
    if (text.IsEmpty())
        return eHistoryLoad::Loaded;
    // The reader takes what it can of a damaged text; a file that is not
    // well formed is still kept aside, so the next save cannot replace what
    // the reader missed.
    history.Deserialize(text);
    // Nothing is copied from this parse into the history. It decides only between Loaded and
    // Damaged, and supplies the error text for the log.
    XML::CMarkup markup;
    if (markup.SetDoc(text))
        return eHistoryLoad::Loaded;
    Utils::Log()->LogError(Utils::LOG_CAT_HISTORY,
                           L"History file '%ls' is damaged (%ls): kept aside, %u records read from it.\n",
                           path.GetString(), markup.GetError().GetString(), history.callHistoryData.GetCount());
    // Setting the file aside comes after reading, so the records already taken from it remain in
    // the history for the caller to use.
    LocalData::SetAsideDamagedFile(path, Utils::LOG_CAT_HISTORY);
    return eHistoryLoad::Damaged;
}

// Because the text is built first, an empty history has its next id reset even when the write then
// fails.
bool SaveHistoryFile(const Utils::CStringW& path, CCallHistoryInformation& history, eHistoryLayout layout)
{
    return LocalData::WriteTextFile(path, BuildHistoryText(history, layout), Utils::LOG_CAT_HISTORY);
}

Utils::CStringW InDataFolder(const Utils::CStringW& folder, const wchar_t* name)
{
    // The empty test must come first: for an empty folder the last index would be -1. "/data" and
    // "/data/" both give "/data/history.xml", and an empty folder gives the bare name.
    if (folder.IsEmpty() || folder.GetAt(folder.GetLength() - 1) == L'/')
        return folder + name;
    return folder + L"/" + name;
}

bool CreateEmptyHistoryFile(const Utils::CStringW& path)
{
    // Mode "wb" truncates, so calling this on an existing file would discard its contents.
    // LoadHistoryFile's Missing result is the cue for using it.
    FILE* file = Utils::OpenPrivateFile(Utils::ToNativePath(path).GetString(), "wb");
    if (!file)
        return false;
    // A failed close counts as failure, since closing is the last point at which the system can
    // report an error.
    return std::fclose(file) == 0;
}

void TrimHistory(CCallHistoryInformation& history, int32_t maximum)
{
    // Without this return a maximum of 0 would delete the whole history instead of meaning no
    // limit.
    if (maximum <= 0)
        return;
    // Index 0 is the oldest record. With five records and a maximum of 3, the first two are
    // dropped.
    while (history.callHistoryData.GetCount() > static_cast<unsigned>(maximum))
        history.callHistoryData.RemoveAt(0);
}

} // namespace History

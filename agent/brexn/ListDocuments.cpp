// The settings reader's list documents: the reason codes, the screen pops
// and the contacts, each entry a record for the store.
#include "agent/brexn/BrexnErrors.h"
#include "agent/brexn/SettingIds.h"
#include "agent/brexn/VyrnConfiguration.h"
#include "agent/brexn/XmlDocuments.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "core/base/Errors.h"

#include <QFile>
#include <QXmlStreamReader>

#include <utility>

namespace Brexn {
namespace {

constexpr int kEditable = 3;
constexpr int kDefault = 4;

const std::pair<const char*, int> kTriggers[] = {
    {"InboundVoice_Ringing", 1},   {"InboundVoice_Answered", 2},    {"InboundVoice_Missed", 3},
    {"InboundVoice_Released", 4},  {"OutboundVoice_Connected", 5},  {"OutboundVoice_Released", 6},
    {"OutboundVoice_Transfer", 7}, {"OutboundVoice_Conference", 8},
};

const std::pair<const char*, const char*> kTokens[] = {
    {"%kxztime", "<kxztime>"},
    {"%zuop", "<zuop>"},
    {"%xkld", "<xkld>"},
    {"%n", "<n>"},
    {"%m", "<m>"},
    {"%p", "<p>"},
    {"%v", "<v>"},
    {"%u", "<u>"},
    {"%s", "<s>"},
    {"%e", "<e>"},
    {"%d", "<d>"},
    {"%a", "<a>"},
    {"%i", "<i>"},
};

int TriggerCode(const QString& text)
{
    for (const auto& trigger : kTriggers)
        if (text == QLatin1String(trigger.first))
            return trigger.second;
    WEQ_TRACE().SetLevel(kLogError) << "Unknown Screen Pop trigger type.";
    return 1;
}

// Opens the document as the reader's device; false (logged) when it
// cannot be opened.
bool OpenDocument(QXmlStreamReader& reader, QFile& file)
{
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        WEQ_TRACE().SetLevel(kLogError) << file.fileName() << " can not be opened";
        return false;
    }
    reader.setDevice(&file);
    return true;
}

} // namespace

QString VyrnConfiguration::convertScreenPopParameters(const QString& text)
{
    if (!text.contains('%'))
        return text;
    QString converted = text;
    for (const auto& token : kTokens)
        converted.replace(QLatin1String(token.first), QLatin1String(token.second));
    return converted;
}

int VyrnConfiguration::getScreenPopType(const QString& url)
{
    for (const char* web : {"http://", "https://", "ftp://", "www."}) {
        if (!url.startsWith(QLatin1String(web)))
            continue;
        bool internal = true;
        if (const int code = WEQConfigurationModule::GetSetting(kInternalBrowser, internal))
            WEQ_TRACE().SetLevel(kLogError) << "Error retrieving param from Client Platform, id: " << kInternalBrowser
                                            << " Error code: " << code << " Error message: not read";
        return internal ? 3 : 2;
    }
    return 1;
}

int VyrnConfiguration::parseReasonCodesXML(QXmlStreamReader& reader, const QString& path, int kind)
{
    WEQ_TRACE() << "Enter";
    QFile file(path);
    if (!OpenDocument(reader, file))
        return kFileError;
    QString defaultId;
    bool listReadOnly = false;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("ReasonCodes"))
            continue;
        if (HasAttribute(reader, "DefaultGuid")) {
            defaultId = Attribute(reader, "DefaultGuid");
            if (HasAttribute(reader, "ReadOnly"))
                listReadOnly = IsTrue(Attribute(reader, "ReadOnly"));
        }
        if (!HasAttribute(reader, "Label") || Attribute(reader, "d2p1:type") == QLatin1String("ReasonCodeGroup"))
            continue;
        const bool readOnly = listReadOnly || IsTrue(Attribute(reader, "ReadOnly"));
        int flags = readOnly ? 0 : kEditable;
        if (HasAttribute(reader, "Guid") && Attribute(reader, "Guid") == defaultId)
            flags += kDefault;
        try {
            insertReasonCodes({{"type", kind},
                               {"value", Attribute(reader, "Id")},
                               {"description", Attribute(reader, "Label")},
                               {"readOnly", flags}});
        } catch (const brexnconfig_error& error) {
            WEQ_TRACE().SetLevel(kLogError) << error.what();
        }
    }
    file.close();
    return ParseResult(reader, kNoError);
}

int VyrnConfiguration::parseScreenPopsXML(QXmlStreamReader& reader)
{
    WEQ_TRACE() << "Enter";
    try {
        clearScreenPopsInDB();
    } catch (const brexnconfig_error& error) {
        WEQ_TRACE().SetLevel(kLogError) << error.what();
    }
    if (Setting(kLoginMode) == QLatin1String("DeskPhone") && IgnoresSharedControl())
        return kNoError;
    QFile file(path("ScreenPops.xml"));
    if (!OpenDocument(reader, file))
        return kFileError;
    bool listReadOnly = false;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("ScreenPops") && IsTrue(Attribute(reader, "ReadOnly"))) {
            lockWhenReadOnly(reader);
            listReadOnly = true;
        }
        if (reader.name() != QLatin1String("ScreenPop") || !HasAttribute(reader, "Name"))
            continue;
        const QString url = Attribute(reader, "Url");
        Record screenPop = {
            {"trigger", TriggerCode(Attribute(reader, "Trigger"))},
            {"type", getScreenPopType(url)},
            {"name", Attribute(reader, "Name")},
            {"url", convertScreenPopParameters(url)},
            {"params", convertScreenPopParameters(Attribute(reader, "Params"))},
            {"triggerOnlyForKXZ", IsTrue(Attribute(reader, "TriggerOnlyForKxz"))},
            {"kxz", Attribute(reader, "Kxz")},
            {"readOnly", listReadOnly || IsTrue(Attribute(reader, "ReadOnly"))},
        };
        const char* const complete = "IsApplicationSelectedToCompleteOperation";
        screenPop["thirdpartyComplete"] =
            HasAttribute(reader, complete) ? QVariant(IsTrue(Attribute(reader, complete))) : QVariant(0);
        try {
            insertScreenPops(screenPop);
        } catch (const brexnconfig_error& error) {
            WEQ_TRACE().SetLevel(kLogError) << error.what();
        }
    }
    file.close();
    return ParseResult(reader, kNoError);
}

int VyrnConfiguration::parseContactsXML(QXmlStreamReader& reader)
{
    WEQ_TRACE() << "Enter";
    clearContactsInDB();
    QFile file(path("Contacts.xml"));
    if (!OpenDocument(reader, file))
        return kFileError;
    QList<Record> contacts;
    Record contact;
    QString speedDial;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("Contact")) {
            const auto favorite = [&](const char* own) {
                const QString value = Attribute(reader, own);
                return value.isEmpty() ? Attribute(reader, "Favorite") : value;
            };
            contact = {{"PRVId", Attribute(reader, "Id")},          {"firstName", Attribute(reader, "FirstName")},
                       {"lastName", Attribute(reader, "LastName")}, {"work", Attribute(reader, "Work")},
                       {"mobile", Attribute(reader, "Mobile")},     {"favorite_w", favorite("FavoriteWork")},
                       {"favorite_m", favorite("FavoriteMobile")}};
            speedDial = Attribute(reader, "SpeedDial");
        } else if (reader.name() == QLatin1String("ClickToDial")) {
            const QString work = Attribute(reader, "Work");
            const QString mobile = Attribute(reader, "Mobile");
            const bool both = speedDial == QLatin1String("true") && work == QLatin1String("false") &&
                              mobile == QLatin1String("false");
            contact["speedDial_w"] = both ? QVariant(true) : QVariant(work);
            contact["speedDial_m"] = both ? QVariant(true) : QVariant(mobile);
            if (!contact.value("mobile").toString().isEmpty() || !contact.value("work").toString().isEmpty())
                contacts << contact;
        }
    }
    file.close();
    try {
        insertContacts(contacts);
    } catch (const brexnconfig_error& error) {
        WEQ_TRACE().SetLevel(kLogError) << error.what();
    }
    return ParseResult(reader, kNoError);
}

} // namespace Brexn

// Multistatus replies read into the adaptor's records.
#include "adaptor/webdav/DAVResponseParser.h"

#include "adaptor/webdav/DAVRequests.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/xml/Markup.h"

namespace DAV {

namespace {

using Utils::CStringW;

// The property's name without its prefix.
CStringW PropertyName(const CStringW& tag)
{
    const int colon = tag.Find(L':');
    return colon < 0 ? tag : tag.Mid(colon + 1);
}

void SetProperty(CAppointment& appointment, const CStringW& name, const CStringW& text)
{
    if (name == L"uid")
        appointment.uid = text;
    else if (name == L"href")
        appointment.href = text;
    else if (name == L"subject")
        appointment.subject = text;
    else if (name == L"location")
        appointment.location = text;
    else if (name == L"dtstart")
        appointment.dtstart.Parse(text);
    else if (name == L"dtend")
        appointment.dtend.Parse(text);
    else if (name == L"textdescription")
        appointment.textdescription = text.Left(kMaxDescription);
    else if (name == L"alldayevent")
        appointment.alldayevent = text == L"true";
    else if (name == L"reminderoffset")
        appointment.reminderoffset = text.IsEmpty() ? -1 : text.ToInt();
}

void SetProperty(CContact& contact, const CStringW& name, const CStringW& text)
{
    CStringW CContact::*const fields[] = {
        &CContact::givenName,
        &CContact::sn,
        &CContact::cn,
        &CContact::callbackphone,
        &CContact::homePhone,
        &CContact::homephone2,
        &CContact::mobile,
        &CContact::othermobile,
        &CContact::officetelephonenumber,
        &CContact::office2telephonenumber,
        &CContact::otherTelephone,
        &CContact::secretaryphone,
        &CContact::telephoneNumber,
        &CContact::telephoneNumber2,
    };
    static const wchar_t* const names[] = {
        L"givenName",
        L"sn",
        L"cn",
        L"callbackphone",
        L"homePhone",
        L"homephone2",
        L"mobile",
        L"othermobile",
        L"officetelephonenumber",
        L"office2telephonenumber",
        L"otherTelephone",
        L"secretaryphone",
        L"telephoneNumber",
        L"telephoneNumber2",
    };
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        if (name == names[i]) {
            contact.*fields[i] = text;
            return;
        }
    }
}

void SetProperty(CFolderInfo& folders, const CStringW& name, const CStringW& text)
{
    if (name == L"contacts")
        folders.contacts = text;
    else if (name == L"calendar")
        folders.calendar = text;
    else if (name == L"journal")
        folders.journal = text;
}

// Walks the responses of the document, whose root the caller found. For each
// usable one, `make` gives the record its properties go into (null: stop).
// Returns the number of responses seen.
template <class Record, class Make>
int ReadResponses(XML::CMarkup& doc, bool readHref, Make make)
{
    int responses = 0;
    doc.IntoElem();
    while (doc.FindElem(L"a:response")) {
        ++responses;
        doc.IntoElem();
        CStringW href;
        if (readHref && doc.FindElem(L"a:href"))
            href = doc.GetElemData();
        if (doc.FindElem(L"a:propstat")) {
            doc.IntoElem();
            const CStringW status = doc.FindElem(L"a:status") ? doc.GetElemData() : CStringW();
            if (GetStatusCode(status) < 400 && doc.FindElem(L"a:prop")) {
                Record* record = make(href);
                if (!record) {
                    doc.OutOfElem();
                    doc.OutOfElem();
                    break;
                }
                doc.IntoElem();
                while (doc.FindElem())
                    SetProperty(*record, PropertyName(doc.GetTagName()), doc.GetElemData());
                doc.OutOfElem();
            }
            doc.OutOfElem();
        }
        doc.OutOfElem();
    }
    doc.OutOfElem();
    return responses;
}

// Loads the reply; false (logged) when it holds no element.
bool LoadReply(XML::CMarkup& doc, const CStringW& response)
{
    if (doc.SetDoc(response) || doc.FindElem())
        return true;
    Utils::Log()->LogError(Utils::LOG_CAT_CALENDAR,
                           L"DAV::CDAVDataAdaptor::ParseHTTPResponse: http response doesnot contain elements. \n");
    return false;
}

} // namespace

int ParseHTTPResponse(const CStringW& response, Utils::CArray<CAppointment>& appointments)
{
    XML::CMarkup doc;
    if (!LoadReply(doc, response))
        return DAV_NO_USABLE_RESPONSE;
    doc.ResetPos();
    doc.FindElem();
    const int responses = ReadResponses<CAppointment>(doc, true, [&appointments](const CStringW& href) {
        CAppointment* appointment = appointments.Add(CAppointment());
        appointment->href = href;
        return appointment;
    });
    return appointments.GetSize() > 0 || responses == 0 ? DAV_OK : DAV_NO_USABLE_RESPONSE;
}

int ParseHTTPResponse(const CStringW& response, Utils::CArray<CContact>& contacts)
{
    XML::CMarkup doc;
    if (!LoadReply(doc, response))
        return DAV_NO_USABLE_RESPONSE;
    doc.ResetPos();
    doc.FindElem();
    const int responses = ReadResponses<CContact>(doc, false, [&contacts](const CStringW&) {
        return contacts.GetSize() < kMaxContacts ? contacts.Add(CContact()) : nullptr;
    });
    return contacts.GetSize() > 0 || responses == 0 ? DAV_OK : DAV_NO_USABLE_RESPONSE;
}

int ParseFolderNames(const CStringW& response, CFolderInfo& folders)
{
    XML::CMarkup doc;
    if (!doc.SetDoc(response) && !doc.FindElem()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_DAVDATA,
                              L"CSerializable::Deserialize: Http response does not contain xml tags. \n");
        return DAV_FAILED;
    }
    doc.ResetPos();
    doc.FindElem();
    const int responses = ReadResponses<CFolderInfo>(doc, false, [&folders](const CStringW&) { return &folders; });
    return responses > 0 ? DAV_OK : DAV_NO_USABLE_RESPONSE;
}

} // namespace DAV

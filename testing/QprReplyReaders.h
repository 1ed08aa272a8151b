#pragma once
// The profile-manager bodies that are read from outside text, by the name
// of the operation element a reply (or a stored request) carries: the
// answers of the service, the cache files the answer writers produce and
// the three requests that are read back. Shared by the body tests and the
// reply fuzz target.
#include "adaptor/data/qpr/QPRMessages.h"
#include "testing/SoapBodyText.h"
#include "core/xml/Markup.h"

#include <memory>
#include <string>
#include <vector>

namespace QprReplyReaders {

struct Reader {
    const wchar_t* element;                       // the operation element, without prefix
    std::unique_ptr<QPR::CQPRSOAPBody> (*make)(); // a fresh body to read into
    bool written;                                 // the body has a writer
};

template <class T>
std::unique_ptr<QPR::CQPRSOAPBody> New()
{
    return std::make_unique<T>();
}

inline const std::vector<Reader>& All()
{
    using namespace QPR;
    static const std::vector<Reader> readers = {
        {L"addContactResponse", New<AddContactResponse>, false},
        {L"updateContactResponse", New<UpdateContactResponse>, false},
        {L"getContactListResponse", New<GetContactListResponse>, false},
        {L"searchContactResponse", New<SearchContactResponse>, true},
        {L"searchUserResponse", New<SearchUserResponse>, true},
        {L"getPermissionsTypeResponse", New<GetPermissionsTypeResponse>, true},
        {L"getAllEndpointConfigurationResponse", New<GetAllEndpointConfigurationResponse>, true},
        {L"getInitialEndpointConfigurationResponse", New<GetInitialEndpointConfigurationResponse>, true},
        {L"getDeviceDataResponse", New<GetDeviceDataResponse>, true},
        {L"getHomeServerResponse", New<GetHomeServerResponse>, true},
        {L"getHomeCapabilitiesResponse", New<GetHomeCapabilitiesResponse>, true},
        {L"getMaintenanceDataResponse", New<GetMaintenanceDataResponse>, true},
        {L"getDeviceData", New<GetDeviceDataRequest>, true},
        {L"setDeviceData", New<SetDeviceDataRequest>, true},
        {L"setTerminalInformation", New<SetTerminalInformationRequest>, true},
    };
    return readers;
}

// The reader for an operation element's tag ("ns1:getHomeServerResponse");
// null when none reads it.
inline const Reader* ForTag(const std::wstring& tag)
{
    const size_t colon = tag.find(L':');
    const std::wstring name = colon == std::wstring::npos ? tag : tag.substr(colon + 1);
    for (const Reader& reader : All()) {
        if (name == reader.element)
            return &reader;
    }
    return nullptr;
}

// Reads the UTF-8 text as the body its operation element names (another
// name picks a reader by its length, so that every reader meets mangled
// input); a body with a writer is then written, read again and written
// again, which must give the same text. Null when all holds, else what
// failed.
inline const char* CheckReply(const std::string& bytes)
{
    XML::CMarkup xml;
    if (!xml.SetDoc(bytes.c_str()) || !xml.FindElem())
        return nullptr;
    const std::wstring tag = xml.GetTagName().GetString();
    const Reader* reader = ForTag(tag);
    if (!reader)
        reader = &All()[tag.size() % All().size()];
    std::unique_ptr<QPR::CQPRSOAPBody> body = reader->make();
    xml.IntoElem();
    body->DeserializeBody(xml);
    if (!reader->written)
        return nullptr;
    const Utils::CStringW written = SoapBodyText::Written(*body);
    std::unique_ptr<QPR::CQPRSOAPBody> reread = reader->make();
    if (!SoapBodyText::Read(written, *reread))
        return "a written body is no document";
    if (SoapBodyText::Written(*reread) != written)
        return "a written body read back writes another text";
    return nullptr;
}

} // namespace QprReplyReaders

// Golden bodies of the profile-manager requests: operation names, element
// order and case, array attributes and their order, xsi:nil, and the
// elements left out when empty.
#include "adaptor/data/qpr/QPRMessages.h"
#include "testing/SoapBodyText.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using SoapBodyText::Lines;
using TestText::Str;

// One row of the table of expected request bodies. Cases lists the rows, and
// EachRequestIsWrittenExactly builds the request of each, asks for its name and compares its
// written text with the row. To cover another request or another combination of fields, add a row.
struct RequestCase {
    const char* what;
    // A function rather than a finished request: the body is built when its row is checked. The
    // base class pointer lets one table hold requests of different types.
    std::function<std::unique_ptr<QPR::CQPRSOAPBody>()> make;
    // The bare name expected from GetName, without the ns1 prefix.
    const wchar_t* operation;
    std::wstring body; // inside <ns1:op>
};

// Builds a default T and lets fill change the fields that matter to the row; what is left alone
// shows how unset fields are written. T has to be named by the caller, since it cannot be deduced
// from a lambda. Naming it also settles what auto& means inside the lambda. T must derive from
// CQPRSOAPBody for the return to compile.
template <class T>
std::unique_ptr<QPR::CQPRSOAPBody> Make(const std::function<void(T&)>& fill)
{
    auto request = std::make_unique<T>();
    fill(*request);
    return request;
}

// Fills just some of the fields, so that the expected text shows both set and empty ones.
// kContactBody is the written form of exactly this contact, and a change to one needs the same
// change in the other.
QPR::CQPRContact SampleContact()
{
    QPR::CQPRContact contact;
    contact.address = L"bo@example.org";
    contact.group = L"top";
    QPR::CQPRContactPhone phone;
    phone.phoneNumber = L"1234";
    phone.category = L"work";
    contact.phones.Add(phone);
    QPR::EndpointData data;
    data.name = L"n";
    data.value = L"v";
    contact.endpointData.Add(data);
    return contact;
}

// The Contact element shared by addContact and updateContact. Lines ends each line with a line
// break, so this block can be appended directly to the lines of the elements in front of it. Empty
// names, Email and Notes stay as empty elements, ParentGroup is marked nil, and the unset buddy
// flag is "ignore".
const std::wstring kContactBody =
    Lines({L"<Contact>",
           L"<Address>bo@example.org</Address>",
           L"<FirstName/>",
           L"<LastName/>",
           L"<Group>top</Group>",
           L"<ParentGroup xsi:nil=\"true\"/>",
           L"<Email/>",
           L"<Notes/>",
           L"<IsBuddy>ignore</IsBuddy>",
           L"<ContactPhones xsi:type=\"soapenc:Array\" soapenc:arrayType=\"ns1:ContactPhoneData[1]\">",
           L"<item>",
           L"<PhoneNumber>1234</PhoneNumber>",
           L"<Label_2 xsi:nil=\"true\"/>",
           L"<Category>work</Category>",
           L"<Type/>",
           L"<SpeedDialEnable>ignore</SpeedDialEnable>",
           L"<PrefixTelNum xsi:nil=\"true\"/>",
           L"</item>",
           L"</ContactPhones>",
           L"<EndpointDataList xsi:type=\"soapenc:Array\" soapenc:arrayType=\"ns1:EndpointData[1]\">",
           L"<item>",
           L"<Name>n</Name>",
           L"<Value>v</Value>",
           L"</item>",
           L"</EndpointDataList>",
           L"</Contact>"});

// The opening tag of the Fields array as getInitialEndpointConfiguration writes it: with its own
// namespace declarations, and with arrayType before xsi:type. The Fields array of
// getAllEndpointConfiguration has neither the declarations nor that attribute order, so the two
// texts cannot be shared.
const std::wstring kEmergencyFields =
    L"<Fields xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    L"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    L"soapenc:arrayType=\"ns1:EndpointConfigurationFields[1]\" xsi:type=\"soapenc:Array\">";

std::vector<RequestCase> Cases()
{
    using namespace QPR;
    // The expected texts are spelled out in full instead of being put together from the records,
    // so a change in a writer shows up as a difference here.
    return {
        {"addContact",
         [] {
             return Make<AddContactRequest>([](auto& r) {
                 r.handle = L"h";
                 r.contact = SampleContact();
             });
         },
         L"addContact", Lines({L"<Handle>h</Handle>"}) + kContactBody},
        {"updateContact",
         [] {
             return Make<UpdateContactRequest>([](auto& r) {
                 r.handle = L"h";
                 // The old address and group come before the new contact in the text. They are
                 // fields of the request itself, apart from the address and group inside the
                 // contact.
                 r.oldAddress = L"old@example.org";
                 r.oldGroupName = L"top";
                 r.contact = SampleContact();
             });
         },
         L"updateContact",
         Lines({L"<Handle>h</Handle>", L"<OldAddress>old@example.org</OldAddress>",
                L"<OldGroupName>top</OldGroupName>"}) +
             kContactBody},
        {"deleteContact",
         [] {
             return Make<DeleteContactRequest>([](auto& r) {
                 r.handle = L"h";
                 r.address = L"a";
             });
         },
         L"deleteContact", Lines({L"<Handle>h</Handle>", L"<Address>a</Address>"})},
        {"getContactList", [] { return Make<GetContactListRequest>([](auto& r) { r.handle = L"h"; }); },
         L"getContactList", Lines({L"<Handle>h</Handle>"})},
        {"getHomeCapabilities", [] { return Make<GetHomeCapabilitiesRequest>([](auto& r) { r.handle = L"h"; }); },
         L"getHomeCapabilities", Lines({L"<Handle>h</Handle>"})},
        {"getHomeServer: lower-case handle",
         [] { return Make<GetHomeServerRequest>([](auto& r) { r.handle = L"h"; }); }, L"getHomeServer",
         Lines({L"<handle>h</handle>"})},
        {"searchContact with empty criteria", [] { return Make<SearchContactRequest>([](auto& r) { r.limit = 50; }); },
         L"searchContact", Lines({L"<SearchQuery/>", L"<Start>0</Start>", L"<Limit>50</Limit>"})},
        {"searchUser sends only the criteria given",
         [] {
             return Make<SearchUserRequest>([](auto& r) {
                 r.handle = L"h";
                 // Country is set before the first name, yet FirstName is written first: the order
                 // comes from the writer, not from the assignments. Criteria left empty do not
                 // appear at all.
                 r.criteria.country = L"NO";
                 r.criteria.firstName = L"Ola";
                 r.start = 2;
                 r.limit = 50;
             });
         },
         L"searchUser",
         Lines({L"<Handle>h</Handle>", L"<SearchQuery>", L"<FirstName>Ola</FirstName>", L"<Country>NO</Country>",
                L"</SearchQuery>", L"<Start>2</Start>", L"<Limit>50</Limit>"})},
        {"authorizeUser",
         [] {
             // These requests spell their elements in lower case, handle and address, where the
             // contact requests write Handle and Address. The comparison is exact, so the case
             // must be kept for each operation.
             return Make<AuthorizeUserRequest>([](auto& r) {
                 r.handle = L"h";
                 r.address = L"a";
                 r.area = L"presence";
             });
         },
         L"authorizeUser", Lines({L"<handle>h</handle>", L"<address>a</address>", L"<area>presence</area>"})},
        {"blockUser writes all three when empty", [] { return Make<BlockUserRequest>([](auto&) {}); }, L"blockUser",
         Lines({L"<handle/>", L"<address/>", L"<area/>"})},
        {"removeUserFromList", [] { return Make<RemoveUserFromListRequest>([](auto& r) { r.address = L"a"; }); },
         L"removeUserFromList", Lines({L"<handle/>", L"<address>a</address>", L"<area/>"})},
        {"getPermissionsType",
         [] {
             // There is no address element here: this request has a handle and an area, unlike the
             // three user list requests above it.
             return Make<GetPermissionsTypeRequest>([](auto& r) {
                 r.handle = L"h";
                 r.area = L"presence";
             });
         },
         L"getPermissionsType", Lines({L"<handle>h</handle>", L"<area>presence</area>"})},
        {"setPermissionsType",
         [] {
             return Make<SetPermissionsTypeRequest>([](auto& r) {
                 r.handle = L"h";
                 // The policy is written between handle and area.
                 r.defaultPolicy = L"AllowOnList";
                 r.area = L"presence";
             });
         },
         L"setPermissionsType",
         Lines({L"<handle>h</handle>", L"<defaultPolicy>AllowOnList</defaultPolicy>", L"<area>presence</area>"})},
        {"getAllEndpointConfiguration: Handle alone",
         [] {
             return Make<GetAllEndpointConfigurationRequest>([](auto& r) {
                 r.handle = L"h";
                 // The request has an identity, but its writer does not send it. Setting it here
                 // proves that: the expected body holds the Handle alone. Fields and Scope are
                 // also left out while empty.
                 r.identity.deviceHandle = L"not sent";
             });
         },
         L"getAllEndpointConfiguration", Lines({L"<Handle>h</Handle>"})},
        {"getAllEndpointConfiguration: Fields before Scope",
         [] {
             return Make<GetAllEndpointConfigurationRequest>([](auto& r) {
                 r.handle = L"h";
                 // Scope is set before the fields but written after them. The two fields keep the
                 // order in which they were added, and the array size of 2 follows from their
                 // number.
                 r.scope = L"user";
                 r.fields.Add(L"ListOfMaintenanceData");
                 r.fields.Add(L"VMNumber");
             });
         },
         L"getAllEndpointConfiguration",
         Lines({L"<Handle>h</Handle>",
                L"<Fields xsi:type=\"soapenc:Array\" soapenc:arrayType=\"ns1:EndpointConfigurationFields[2]\">",
                L"<item>ListOfMaintenanceData</item>", L"<item>VMNumber</item>", L"</Fields>",
                L"<Scope>user</Scope>"})},
        {"getInitialEndpointConfiguration: array declares its namespaces",
         [] {
             // The handle is left unset, and the expected body starts directly with Fields,
             // without an empty Handle element.
             return Make<GetInitialEndpointConfigurationRequest>(
                 [](auto& r) { r.fields.Add(L"ListOfEmergencyNumbers"); });
         },
         L"getInitialEndpointConfiguration",
         Lines({kEmergencyFields.c_str(), L"<item>ListOfEmergencyNumbers</item>", L"</Fields>"})},
        {"getDeviceData: identity's non-empty fields, no category or name",
         [] {
             return Make<GetDeviceDataRequest>([](auto& r) {
                 r.handle = L"h";
                 // One identity field is set, so Identity has one child. The empty category and
                 // name are left out, whereas the next row shows them once they have a value.
                 r.identity.deviceHandle = L"dev";
             });
         },
         L"getDeviceData",
         Lines({L"<Handle>h</Handle>", L"<Identity>", L"<DeviceHandle>dev</DeviceHandle>", L"</Identity>"})},
        {"getDeviceData with category and name",
         [] {
             return Make<GetDeviceDataRequest>([](auto& r) {
                 // Handle and Identity are written even when empty, as self-closed elements;
                 // category and name are optional and appear here because they are set.
                 r.dataCategory = L"Config";
                 r.dataName = L"XML";
             });
         },
         L"getDeviceData",
         Lines({L"<Handle/>", L"<Identity/>", L"<DataCategory>Config</DataCategory>", L"<DataName>XML</DataName>"})},
        {"setDeviceData escapes the value",
         [] {
             return Make<SetDeviceDataRequest>([](auto& r) {
                 r.handle = L"h";
                 r.identity.deviceType = L"soft";
                 QPR::CQPRDeviceData data;
                 data.dataCategory = L"Config";
                 data.dataName = L"XML";
                 // A value with characters that have a meaning in XML. The angle brackets and the
                 // ampersand must come out as entities, or the value would become part of the
                 // body's own markup.
                 data.dataValue = L"<a>&";
                 r.deviceData.Add(data);
             });
         },
         L"setDeviceData",
         Lines({L"<Handle>h</Handle>", L"<Identity>", L"<DeviceType>soft</DeviceType>", L"</Identity>",
                L"<DeviceDataList xsi:type=\"soapenc:Array\" soapenc:arrayType=\"ns1:DeviceData[1]\">", L"<item>",
                L"<DataCategory>Config</DataCategory>", L"<DataName>XML</DataName>",
                L"<DataValue>&lt;a&gt;&amp;</DataValue>", L"</item>", L"</DeviceDataList>"})},
        {"setTerminalInformation",
         [] {
             return Make<SetTerminalInformationRequest>([](auto& r) {
                 r.handle = L"h";
                 r.contactUri = L"sip:h@example.org";
                 // Vendor and macAddress are set, the two fields between them are not. They are
                 // still written as empty elements, unlike the empty fields of Identity.
                 r.terminal.vendor = L"V";
                 r.terminal.macAddress = L"00:11";
             });
         },
         L"setTerminalInformation",
         Lines({L"<Handle>h</Handle>", L"<ContactUri>sip:h@example.org</ContactUri>", L"<TerminalInformation>",
                L"<Vendor>V</Vendor>", L"<PhoneType/>", L"<ProgramVersion/>", L"<MacAddress>00:11</MacAddress>",
                L"</TerminalInformation>"})},
        {"setVolumeSettings sends -1 for values never set",
         [] { return Make<SetVolumeSettingsRequest>([](auto& r) { r.speakerVolume = 5; }); }, L"setVolumeSettings",
         Lines({L"<Handle/>", L"<VolumeSettings>", L"<RingerVolume>-1</RingerVolume>",
                L"<ReceiverVolume>-1</ReceiverVolume>", L"<SpeakerVolume>5</SpeakerVolume>",
                L"<RingerCadence>-1</RingerCadence>", L"</VolumeSettings>"})},
        {"setOneTouchDialList: count first, read-only flag never written",
         [] {
             return Make<setOneTouchDialListRequest>([](auto& r) {
                 r.handle = L"h";
                 QPR::CQPROneTouchButton button;
                 button.buttonLocation = 3;
                 button.address = L"a@example.org";
                 button.label = L"L";
                 // Set to true so that the row can show it missing: the expected item has
                 // location, address and label, and no element for the flag.
                 button.readOnly = true;
                 // One button is added, and that number is written twice: as NoOfElements in front
                 // of the array and as the size in its type.
                 r.oneTouchDialList.buttons.Add(button);
             });
         },
         L"setOneTouchDialList",
         Lines({L"<Handle>h</Handle>", L"<ListOfOneTouchDialData>", L"<NoOfElements>1</NoOfElements>",
                L"<OneTouchDialList xsi:type=\"soapenc:Array\" soapenc:arrayType=\"ns1:OneTouchButton[1]\">", L"<item>",
                L"<ButtonLocation>3</ButtonLocation>", L"<Address>a@example.org</Address>", L"<Label>L</Label>",
                L"</item>", L"</OneTouchDialList>", L"</ListOfOneTouchDialData>"})},
        {"reportStatus writes every element",
         [] { return Make<ReportStatusMessage>([](auto& r) { r.switchHookStatus = L"On"; }); }, L"reportStatus",
         Lines({L"<Handle/>", L"<BriselExtension/>", L"<IPAddress/>", L"<HostName/>",
                L"<SwitchHookStatus>On</SwitchHookStatus>", L"<PresenceStatus/>"})},
    };
}

TEST(RequestBody, EachRequestIsWrittenExactly)
{
    for (const RequestCase& c : Cases()) {
        // Adds the row's label to any failure inside the loop, since the assertions themselves
        // look the same for all rows.
        SCOPED_TRACE(c.what);
        const std::unique_ptr<QPR::CQPRSOAPBody> request = c.make();
        EXPECT_EQ(Str(request->GetName()), c.operation);
        // The caller chooses the outer element and the request writes what is inside it. The whole
        // text is compared, so element order, case, attribute order and line ends all count. A row
        // needs at least one child element, because an empty body closes its tag differently, as
        // the next test shows.
        EXPECT_EQ(Str(SoapBodyText::Written(*request, L"ns1:op")), L"<ns1:op>\r\n" + c.body + L"</ns1:op>\r\n");
    }
}

TEST(RequestBody, EmptyBodiesAndAnswerNames)
{
    // With nothing to write, the outer element is self-closed on one line instead of being an
    // opening and a closing tag. An initial configuration request without fields does not even
    // write an empty array.
    EXPECT_EQ(Str(SoapBodyText::Written(QPR::GetInitialEndpointConfigurationRequest(), L"ns1:op")), L"<ns1:op/>\r\n");
    EXPECT_EQ(Str(SoapBodyText::Written(QPR::SetVolumeSettingsResponse(), L"ns1:op")), L"<ns1:op/>\r\n");
    EXPECT_EQ(Str(QPR::GetDeviceDataResponse().GetName()), L"getDeviceDataResponse");
    // Not every answer has a name: the device data answer returns one and the home server answer
    // an empty string. Code that goes by GetName cannot count on it for answers.
    EXPECT_TRUE(QPR::GetHomeServerResponse().GetName().IsEmpty());
}

// The three request readers take what the writers produce, in any order.
TEST(RequestBody, RequestReadersTakeTheWrittenBody)
{
    QPR::SetDeviceDataRequest set;
    set.handle = L"h";
    set.identity.deviceModel = L"m";
    QPR::CQPRDeviceData data;
    data.dataName = L"XML";
    set.deviceData.Add(data);
    // The same record is added twice on purpose. Equal entries are neither merged nor dropped, so
    // 2 must come back.
    set.deviceData.Add(data);
    QPR::SetDeviceDataRequest setRead;
    // What the writer produced is fed straight to the reader. The expected values are those set
    // above, so a field lost on either side shows up.
    ASSERT_TRUE(SoapBodyText::Read(SoapBodyText::Written(set), setRead));
    EXPECT_EQ(setRead.handle, L"h");
    EXPECT_EQ(setRead.identity.deviceModel, L"m");
    EXPECT_EQ(setRead.deviceData.GetCount(), 2u);

    QPR::GetDeviceDataRequest get;
    // The order is turned round, with DataName in front of Handle and an unknown element between
    // them. The reader must look for each part over all the children and not just onward from the
    // last one found.
    ASSERT_TRUE(SoapBodyText::Read(L"<op><DataName>n</DataName><Other/><Handle>h</Handle>"
                                   L"<Identity><DeviceHandle>d</DeviceHandle></Identity></op>",
                                   get));
    EXPECT_EQ(get.handle, L"h");
    EXPECT_EQ(get.dataName, L"n");
    EXPECT_EQ(get.identity.deviceHandle, L"d");

    QPR::SetTerminalInformationRequest terminal;
    // Again in reverse order, and without a Handle: a missing element does not fail the read, and
    // the parts that are there are still taken.
    ASSERT_TRUE(SoapBodyText::Read(L"<op><TerminalInformation><PhoneType>soft</PhoneType></TerminalInformation>"
                                   L"<ContactUri>sip:a@b</ContactUri></op>",
                                   terminal));
    EXPECT_EQ(terminal.terminal.phoneType, L"soft");
    EXPECT_EQ(terminal.contactUri, L"sip:a@b");
}

} // namespace

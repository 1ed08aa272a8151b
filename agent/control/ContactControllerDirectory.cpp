// The contact controller's directory search through the core: the
// directory server's settings, the searches by name (paged) and by number
// (to name a history entry), and their responses.
#include "agent/control/ContactController.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/ContactControllerSql.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "message/ContactCalendarMessages.h"
#include "message/SettingsMessages.h"
#include "message/UserProfileMessages.h"

#include <exception>
#include <memory>

namespace {

namespace Sql = ContactControllerSql;

constexpr int kSearchDirectorySetting = 686;
constexpr int kServerAddressSetting = 757;
constexpr int kSearchRootSetting = 758;
constexpr int kServerPortSetting = 759;
constexpr int kUserNameSetting = 760;
constexpr int kBindOptionSetting = 762;
// These two are compared with a contact number's type in ContactToItem; numbers of other types are
// not taken over.
constexpr int kWorkNumber = 0;
constexpr int kMobileNumber = 2;
// Serves both as the server record's limit of returned entries and as the count in each search
// request.
constexpr int kResultCount = 50;
const wchar_t* const kDirectoryType = L"ldap";

// Sends the request; a failure is logged and the request's number (0 when
// it was not numbered) returned all the same.
int Send(Msg::CBaseRequest& request, bool logContent)
{
    try {
        // No exception leaves this helper, so callers need no handling of their own and go on with
        // the number they get.
        return CClientPlatformAdaptor::GetInstance()->SendRequest(&request, logContent);
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(Sql::kError) << error.what();
    } catch (...) {
        WEQ_TRACE().SetLevel(Sql::kCritical) << "Unexpected exception";
    }
    return static_cast<int>(request.requestId);
}

QString TextSetting(int id)
{
    Utils::CStringW value;
    WEQConfigurationModule::GetSetting(id, value);
    return ToQString(value);
}

int32_t IntegerSetting(int id)
{
    // Starts at 0, so a setting that yields no value does not pass on an undefined number.
    int32_t value = 0;
    WEQConfigurationModule::GetSetting(id, value);
    return value;
}

} // namespace

// Turns the directory search on in the settings if it is off, then sends the server's data in
// either case. The enabling request goes out first.
void ContactController::InitLDAP()
{
    bool enabled = false;
    WEQConfigurationModule::GetSetting(kSearchDirectorySetting, enabled);
    if (!enabled) {
        WEQ_TRACE() << "Enable directory search";
        Msg::CSetSettingsRequest request;
        CParameter parameter;
        parameter.name = L"QeltoSearchDirectory";
        parameter.value.boolValue.Set(true);
        request.data.Add(parameter);
        Send(request, true);
    }
    UpdateDirectoryServerSettings();
}

// Builds the server record afresh from the current settings and sends it whole, so it can be
// called again whenever one of them changes. The result is true in every case and says nothing
// about the sending.
bool ContactController::UpdateDirectoryServerSettings()
{
    WEQ_TRACE() << "Update directory server settings";
    CSearchDirectory directory;
    directory.id = 0;
    directory.name = L"LDAP_Active_Directory_Server";
    directory.address = ToCString(TextSetting(kServerAddressSetting));
    directory.port = IntegerSetting(kServerPortSetting);
    directory.searchRoot = ToCString(TextSetting(kSearchRootSetting));
    directory.searchTimeout = 60;
    directory.maxEntriesReturned = kResultCount;
    directory.type.Value() = 0;
    const QString user = TextSetting(kUserNameSetting);
    // User name and password are set only when there is a text, so an absent value stays unset in
    // the request instead of being sent as an empty one.
    if (!user.isEmpty())
        directory.userName.Set(ToCString(user));
    // Calling an empty std::function throws, hence the test before the call.
    const QString password = m_directoryPassword ? m_directoryPassword() : QString();
    if (!password.isEmpty())
        directory.userPassword.Set(ToCString(password));
    directory.bindOption.Set(IntegerSetting(kBindOptionSetting));
    Msg::CChangeSearchDirectoryRequest request;
    request.searchDir = directory;
    // The record holds the password: its body stays out of the log.
    Send(request, false);
    return true;
}

// Starts a new search and makes it the current one. Answers to an earlier search no longer match
// m_searchRequestId and are dropped, while its results stay visible until the first answer to the
// new search replaces them. A text below two characters leaves the current search as it is.
bool ContactController::SearchRemoteContactsByName(const QString& text, int isPageSearch)
{
    WEQ_TRACE() << "Search remote contacts by name: " << text;
    if (text.size() < 2) {
        WEQ_TRACE() << "Search string is too short";
        return false;
    }
    Msg::CSearchContactsRequest request;
    request.directoryType = kDirectoryType;
    request.name.Set(ToCString(text));
    request.sendContacts = true;
    request.findAllContacts = isPageSearch != 0;
    request.count.Set(kResultCount);
    // An answer may arrive on the listener thread before this assignment, but it is queued for the
    // GUI thread and handled only after this method has returned, when the number and the flag are
    // in place.
    m_searchRequestId = Send(request, true);
    m_searchPageArrived = false;
    return true;
}

void ContactController::SearchRemoteContactsByPhone(const QString& number, int row)
{
    WEQ_TRACE() << "Search remote contacts by name: " << number;
    Msg::CSearchContactsRequest request;
    request.directoryType = kDirectoryType;
    request.number.Set(ToCString(number));
    request.sendContacts = true;
    request.findAllContacts = true;
    request.count.Set(kResultCount);
    // Remembers which history row the answer is meant for. Several look-ups can be open at once,
    // each under its own request number and apart from the search by name.
    m_pendingPhoneLookups[Send(request, true)] = row;
}

// The request names the directory type, not a single search. The current search number is kept, so
// answers still on their way are processed as before.
void ContactController::StopContactsFetch()
{
    Msg::CCancelSearchContactsRequest request;
    request.directoryType = kDirectoryType;
    Send(request, true);
}

bool ContactController::ClearRemoteContacts()
{
    // Detaches the list from the model before emptying it, so that the model is not left showing
    // rows that no longer exist.
    setRemoteContactsShown(false);
    m_remoteContacts.clear();
    return true;
}

// Fills only what the contact has: without a work or mobile number that key is not set, and of
// several numbers of one type the last one wins.
void ContactController::ContactToItem(const CContact& contact, HashMapData& item)
{
    item["lastName"] = ToQString(contact.lastName);
    item["firstName"] = ToQString(contact.firstName);
    for (unsigned i = 0; i < contact.numberList.GetCount(); ++i) {
        const CContactNumber* number = contact.numberList.GetAt(static_cast<int>(i));
        if (number->type == kWorkNumber)
            item["work"] = ToQString(number->data);
        else if (number->type == kMobileNumber)
            item["mobile"] = ToQString(number->data);
    }
}

void ContactController::OnSearchContacts(Msg::CSearchContactsResponse* message)
{
    if (!message)
        return;
    WEQ_TRACE() << "Remote contacts received, count: " << static_cast<int>(message->results.GetCount());
    // The lists and models belong to the GUI thread: the response goes there.
    auto response = std::make_shared<Msg::CSearchContactsResponse>(*message);
    // The lambda shares ownership of the copy, which thus lives until it has been processed. With
    // m_guiContext as the receiver, Qt discards a call still queued when that object is destroyed,
    // so it does not run on a deleted controller.
    QMetaObject::invokeMethod(&m_guiContext, [this, response] { processSearchResponse(*response); });
}

// Sorts an answer by its request number: the current search by name fills the directory results,
// an open look-up by number names a history entry, and anything else is ignored.
void ContactController::processSearchResponse(const Msg::CSearchContactsResponse& response)
{
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    const int32_t requestId = static_cast<int32_t>(response.requestId);
    if (requestId == m_searchRequestId) {
        const bool empty = response.results.GetCount() == 0;
        // The core starts the directory's pages before it sends its own
        // first answer, which then may follow the first page: it takes
        // nothing away from the pages.
        if (!response.pageSearch && empty && m_searchPageArrived)
            return;
        m_searchPageArrived = m_searchPageArrived || response.pageSearch;
        const unsigned status = response.statusCode;
        // These three status values raise no error. Any other is reported, and the contacts in the
        // same answer are processed all the same.
        if (status != 0 && status != 8 && status != 55)
            hub->raiseSearchContactsError();
        // Page 0 and an unpaged answer replace the earlier results; pages with another number add
        // to them. Page 0 with 50 contacts and page 1 with 20 leave 70.
        const bool laterPage = response.pageSearch && response.pageId != 0;
        if (!laterPage)
            ClearRemoteContacts();
        // A page without contacts marks the end of the search; if its number is not 0, the results
        // collected so far stay shown.
        if (response.pageSearch && empty) {
            hub->raiseContactFetchEnded();
            return;
        }
        if (!response.pageSearch && !empty)
            hub->raiseLDAPSearchStarted();
        for (unsigned i = 0; i < response.results.GetCount(); ++i) {
            HashMapData item;
            ContactToItem(*response.results.GetAt(static_cast<int>(i)), item);
            item["isLDAP"] = true;
            m_remoteContacts.append(item);
        }
        setRemoteContactsShown(true);
        return;
    }
    const auto pending = m_pendingPhoneLookups.find(requestId);
    if (pending == m_pendingPhoneLookups.end())
        return;
    const int row = pending.value();
    const bool found = response.results.GetCount() > 0;
    // The core answers a paged search at once without contacts, then sends
    // the pages and an empty last one: the look-up waits for contacts or
    // for the end of its pages.
    if (!found && !response.pageSearch)
        return;
    // The row was noted when the request was sent, and the history may have become shorter since,
    // so it is checked again.
    if (found && row >= 0 && row < m_historyList.size()) {
        HashMapData entry = m_historyList.at(row);
        QVariantList users = entry.value("remoteUsers").toList();
        if (!users.isEmpty()) {
            const CContact* first = response.results.GetAt(0);
            // toList and toHash return copies, so the changed user has to be put back step by
            // step: into the list, the entry and the history. Only the memory is updated here, not
            // the database.
            QVariantHash user = users.first().toHash();
            user["contactId"] = ToQString(first->lastName);
            user["name"] = ToQString(first->firstName);
            users[0] = user;
            entry["remoteUsers"] = users;
            m_historyList[row] = entry;
            announce(*m_historyModel);
        }
    }
    // The look-up ends with the first contacts or an empty page. Further pages with this number
    // then find no open look-up and are dropped.
    m_pendingPhoneLookups.erase(pending);
}

#include "endpoint/LoggerInterface.h"

#include "core/base/Array.h"
#include "core/base/LogCategories.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/MessageTypeIds.h"
#include "message/SearchDebugLogMessages.h"

#include <cstdarg>
#include <mutex>

namespace {

std::mutex s_instanceLock;  // guards s_instance
CLoggerInterface* s_instance = nullptr;

// Whether a line of this level goes through the configured levels (and, for
// informational and debug lines, the category switches), or is written
// whatever they are. Without a time stamp the alert, warning and notice lines
// are written whatever the levels; critical, emergency and levels outside
// 0 to 7 always are.
bool IsFiltered(int level, bool addTimeStamp)
{
    switch (level) {
    case Utils::LOG_ALERT:
    case Utils::LOG_WARNING:
    case Utils::LOG_NOTICE:
        return addTimeStamp;
    case Utils::LOG_ERROR:
    case Utils::LOG_INFO:
    case Utils::LOG_DEBUG:
        return true;
    default:
        return false;
    }
}

void WriteLine(Utils::CLogger& logger, int category, int level, bool filtered, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    logger.VLog(category, level, filtered, format, args);
    va_end(args);
}

} // namespace

CLoggerInterface* CLoggerInterface::GetInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    if (!s_instance)
        s_instance = new CLoggerInterface(*Utils::CLogger::GetInstance());
    return s_instance;
}

void CLoggerInterface::ReleaseInstance()
{
    CLoggerInterface* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_instanceLock);
        instance = s_instance;
        s_instance = nullptr;
    }
    delete instance;
}

CLoggerInterface::~CLoggerInterface()
{
    if (m_observing)
        GetDefaultListener()->RemoveObserver(this);
}

bool CLoggerInterface::Initialize()
{
    Utils::CArray<int> categories;
    categories.Add(Msg::MSG_CATEGORY_LOGGING);
    GetDefaultListener()->AddObserverWithCategories(this, categories);
    m_observing = true;
    return true;
}

void CLoggerInterface::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message || message->category != Msg::MSG_CATEGORY_LOGGING)
        return;
    if (message->typeId == Msg::eMSG_SEND_LOG_MESSAGE_REQUEST) {
        if (auto* request = dynamic_cast<Msg::CSendLogMessageRequest*>(message))
            SendLogMessage(*request);
    } else if (message->typeId == Msg::eMSG_ADD_LOG_CATEGORIES_REQUEST) {
        if (auto* request = dynamic_cast<Msg::CAddLogCategoriesRequest*>(message))
            AddLogCategories(*request);
    }
}

void CLoggerInterface::SendLogMessage(const Msg::CSendLogMessageRequest& request)
{
    // The text is an argument, never the format: what a component sends is
    // written as it stands, percent signs included.
    WriteLine(m_logger, request.logCategory, request.logLevel,
              IsFiltered(request.logLevel, request.addTimeStamp), L"%ls", request.logMsg.GetString());

    Msg::CSendLogMessageResponse response;
    response.SetRequestInfo(&request);
    response.statusCode = 0;
    response.reason = L"success";
    GetMessageManager()->SendToSender(&response);
}

void CLoggerInterface::AddLogCategories(const Msg::CAddLogCategoriesRequest& request)
{
    int result = Utils::LOG_RESULT_SUCCESS;
    for (unsigned i = 0; i < request.logCategoryList.GetCount() && result == Utils::LOG_RESULT_SUCCESS; ++i) {
        const CLogCategoryList& entry = *request.logCategoryList.GetAt(static_cast<int>(i));
        const wchar_t* name = entry.categoryName.IsSet() ? entry.categoryName.Get().GetString() : L"";
        result = m_logger.AddLogCategory(entry.categoryId, name);
        if (result != Utils::LOG_RESULT_SUCCESS)
            m_logger.LogError(Utils::LOG_CAT_CORE,
                              L"CLoggerInterface::AddLogCategories: category id %d refused, the next free id is %d",
                              entry.categoryId, m_logger.GetCategoryCount());
    }

    Msg::CAddLogCategoriesResponse response;
    response.SetRequestInfo(&request);
    response.statusCode = static_cast<unsigned>(result);
    response.reason = result == Utils::LOG_RESULT_SUCCESS ? L"Success" : L"Invalid Category ID";
    GetMessageManager()->SendToSender(&response);
}

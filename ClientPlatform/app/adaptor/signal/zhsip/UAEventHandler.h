#pragma once
// CUAEventHandler: the consumer of the user agent's named line events for
// one SIP adaptor. The adaptor's event listener calls it on the listener's
// thread, one event at a time. For each event the handler reads the payload
// (key/value pairs, see CLMEvent) into the event's record, builds the
// matching signal event, stamps it with the signaling manager that owns the
// adaptor and hands it to its observer (the adaptor) synchronously; the
// message lives only for that call. A few events are answered towards the
// user agent instead (a refusal, an IM accept, a line release).
//
// The operations are spread over files by subject: UAEventHandler.cpp (the
// dispatcher, the common steps and the refused events), UAEventPayload*.cpp
// (the readers of value formats, attachments, media and bandwidth),
// UAEventCalls.cpp and UAEventMedia.cpp (calls and media),
// UAEventRegistration.cpp, UAEventNotification.cpp and UAEventMessages.cpp
// (registrations, subscriptions, notifications and messages). The
// operations that only copy an event's record into one signal event (call
// control, transfer requests, presence orders, most responses) are
// generated from the user agent's event table into UAEventMappings.cpp.
//
// Every log line that carries a payload asks MayLogPayload first, so that a
// payload holding the agent's password never reaches the log.
//
// The handler keeps no state between events and takes no lock.
#include "adaptor/signal/zhsip/UAEventLineCalls.h"
#include "adaptor/signal/zhsip/UAMediaConnectionHelper.h"
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "message/URLData.h"
#include "sipua/events/LineAppEventHandler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLMEvent;
class IUAAdaptorHelper;
class IUAEventHandlerObserver;

namespace Msg {
class CSignalBaseEvent;
class CSignalLineEvent;
class CSignalSessionEvent;
} // namespace Msg

namespace ZHSIP {
struct sLMMediaConnection;
}

class CUAEventHandler : public CLineAppEventHandler {
public:
    // Neither pointer is owned; either may be null (no observer: messages
    // are built and dropped). The signaling manager id is stamped as the
    // target of every message and is the user agent instance of every call
    // into the user agent. Without a line manager the process's line
    // manager is used.
    CUAEventHandler(IUAEventHandlerObserver* observer, IUAAdaptorHelper* adaptorHelper, int32_t signalingManagerId,
                    IUAEventLineCalls* lineManager = nullptr);
    ~CUAEventHandler() override;

    // The dispatcher: logs the event and calls the operation of its name
    // (exact comparison); the event type is only logged. Returns the
    // operation's result, 0 for a name it does not handle.
    int32_t HandleEvent(const char* eventName, int32_t eventType, const char* data, int32_t dataLength);
    // The listener's entry: HandleEvent.
    int32_t Dispatch(const char* name, int32_t eventType, const char* payload, int32_t length) override;

    // The handling operations. Each takes the event's name, type and payload
    // (`dataLength` bytes, a text) and returns 1 when the event was handled,
    // 0 when it was dropped (a payload that does not parse, an ignored
    // event).
    //
    // Refused requests (UAEventHandler.cpp): the line is denied with 488
    // "Not Acceptable Here"; nothing is posted.
    int32_t OnRemoteRegister(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnRemoteCancel(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnUpdateResponse(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnRemoteOptions(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    // Ignored events (UAEventHandler.cpp): 0.
    int32_t OnRegistrationTerminated(const char* eventName, int32_t eventType, const char* data,
                                     int32_t dataLength) override;
    int32_t OnLocalError(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnTransferStatus(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;

    // The operations that read an event, copy its record into one signal
    // event and post it, generated from the user agent's event table (its
    // "->" lines) into UAEventMappings.cpp.
#include "adaptor/signal/zhsip/UAEventMappings.inc"

    // Calls and media (UAEventCalls.cpp, UAEventMedia.cpp).
    virtual int32_t OnInvite(const char* eventName, int32_t eventType, const char* data, int32_t dataLength);
    int32_t OnRemoteAlert(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnRemoteConnect(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnRemoteConnectAck(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnRemoteDisconnect(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnLocalDisconnect(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnRemoteError(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnRemoteMediaOffer(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnRemoteMediaChange(const char* eventName, int32_t eventType, const char* data,
                                int32_t dataLength) override;
    int32_t OnRemoteInfo(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnInfoResponse(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;

    // Registrations, subscriptions, notifications, presence and messages
    // (UAEventRegistration.cpp, UAEventNotification.cpp,
    // UAEventMessages.cpp).
    int32_t OnRegisterResponse(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnRemoteSubscribe(const char* eventName, int32_t eventType, const char* data, int32_t dataLength) override;
    int32_t OnRemoteNotification(const char* eventName, int32_t eventType, const char* data,
                                 int32_t dataLength) override;
    int32_t OnRemoteUnSolicitedNotification(const char* eventName, int32_t eventType, const char* data,
                                            int32_t dataLength) override;
    int32_t OnIncomingIMSession(const char* eventName, int32_t eventType, const char* data,
                                int32_t dataLength) override;
    virtual int32_t OnSessionIM(const char* eventName, int32_t eventType, const char* data, int32_t dataLength);
    virtual int32_t OnPageIM(const char* eventName, int32_t eventType, const char* data, int32_t dataLength);

    // Hands the message to the observer (nothing without one); 1. The
    // caller keeps and destroys the message.
    virtual int32_t PostSignalEvent(Msg::CSignalBaseEvent& event);

    // --- Readers of value formats (UAEventPayload.cpp) ---------------------
    // None of them calls the user agent; only DecodeAttachment logs.

    // Reads a payload into the record: the pairs, the line identity and the
    // record's own keys. False, with the record as constructed, for a blank
    // payload, a blank key or a key given twice.
    static bool ParseRecord(CLMEvent& record, const char* data, int32_t dataLength);

    // The value split at ","; empty items are skipped. False (the list
    // untouched) for an empty value.
    static bool GetCommaList(const char* value, Utils::CArray<Utils::CStringW>& list);
    // The elements "{n}" and n characters of a braced list, in order;
    // characters outside elements are skipped and empty elements dropped.
    // False for a length without its "}" or an element that would run past
    // the end of the value (the elements before it stay). A blank value is
    // an empty list.
    static bool SplitBracedList(const char* value, std::vector<std::string>& elements);
    // A braced list whose elements are texts, appended to the list.
    static bool GetTextList(const char* value, Utils::CArray<Utils::CStringW>& list);
    // A braced list whose elements are addresses (GetURLData), appended to
    // the list; elements that do not read are skipped.
    static bool GetURLDataList(const char* value, Utils::CArray<Msg::CURLData>& list);
    // One list element: a payload of "url" (formatted without the port),
    // "displayText" (display text), "parameters" and "headerParams" (a
    // payload whose "isfocus" other than 0 marks a focus). False, the
    // target untouched, when the element or its "headerParams" do not read.
    static bool GetURLData(const char* value, Msg::CURLData& target);
    // An address value: a payload of "url", "displayText" and "parameters",
    // or the bare url. The url is formatted with the port kept or dropped;
    // with keepTransport and a "transport" parameter the whole parameter
    // text follows after ";". False, the target untouched, when the value
    // does not read.
    static bool GetAddress(const char* value, bool keepTransport, bool dropPort, Msg::CURLData& target);
    // Bytes widened one to one; decoded again as UTF-8 when that gives a
    // character above 128.
    static Utils::CStringW DecodeDisplayText(const char* bytes);
    // The same rule for a text that already holds one byte per character.
    static Utils::CStringW DecodeWidenedText(const Utils::CStringW& widened);
    // A body (one byte per character) decoded as its content type asks:
    // UTF-8 without a "charset=" or with charset "utf-8" (any case); empty,
    // with a log line, for any other charset.
    static Utils::CStringW DecodeAttachment(const Utils::CStringW& contentType, const Utils::CStringW& body);
    // True, with the target set to the widened value, when the value holds
    // "token="; otherwise the target is untouched.
    static bool GetConferenceToken(const char* value, Utils::CStringW& target);
    // The number of items of a comma-separated value: 0 when blank.
    static int32_t GetListCount(const char* value);
    // The item at the index of a "type:count" list. False for an index
    // beyond the last item that GetListCount counts (a blank value has
    // none), an empty type, or a type or count text of 64 or
    // more characters.
    static bool GetListEntry(const char* value, int32_t index, std::string& type, int32_t& count);

    // --- Readers that ask the user agent (UAEventPayload*.cpp) -------------

    // The user agent's media records of one event, freed with the list.
    struct SMediaRecordDeleter {
        void operator()(ZHSIP::sLMMediaConnection* record) const;
    };
    using MediaRecords = std::vector<std::unique_ptr<ZHSIP::sLMMediaConnection, SMediaRecordDeleter>>;

    // Walks the attachment summary ("type:id:length" tuples joined by ",")
    // and fetches each body, appending it (one byte per character) to
    // bodies and, when types is given, each type to types. False when the
    // summary is malformed; bodies fetched before stay. A body that cannot
    // be fetched is logged and skipped.
    bool GetText(const char* lineSetName, int32_t lineNumber, const char* summary,
                 Utils::CArray<Utils::CStringW>& bodies, Utils::CArray<Utils::CStringW>* types);
    // The media records of the "media" value ("type:formatCount" items),
    // one per item, fetched from the line. False, with no records, when an
    // item is malformed or a fetch fails.
    bool GetMedia(const char* lineSetName, int32_t lineNumber, const char* media, MediaRecords& records,
                  int32_t mediaRetrieval);
    // Adds a media connection made from each record to the message; a
    // record of no known media type is logged with the operation's name and
    // skipped.
    void AddMediaConnections(const char* operation, const MediaRecords& records, Msg::CSignalSessionEvent& event);
    // The far end's session bit rate in kbit/s from the session's bandwidth
    // lines; -1 when there is none or the fetch fails.
    int32_t GetRemoteSessionMaxBitRate(const char* lineSetName, int32_t lineNumber, int32_t mediaRetrieval);

    // Upper bounds of sizes read from a payload.
    static constexpr int32_t kMaxAttachmentLength = 1024 * 1024;
    static constexpr int32_t kMaxMediaFormatCount = 64;

protected:
    // --- The common steps of a handling operation (UAEventHandler.cpp) -----

    // How an operation writes its parse failure: "<operation>: Unable to
    // parse the received data:\t" followed by
    enum class EFailureLine {
        ePattern,       // "(<payload>)\n"
        eParenthesised, // "(<payload>).\n"
        eRawPayload,    // the raw payload (LogRawPayload)
    };

    // An operation of the handler and the event name it takes.
    using Operation = int32_t (CUAEventHandler::*)(const char*, int32_t, const char*, int32_t);
    struct SMappedOperation {
        const char* eventName;
        Operation operation;
    };
    // The generated operations by event name (UAEventMappings.cpp).
    static const SMappedOperation sMappedOperations[];
    static const int32_t sMappedOperationCount;

    // "<operation>(event name= %s, type= %d).\n".
    void LogEntry(const char* operation, const char* eventName, int32_t eventType) const;
    // "<operation>(id = <signaling manager id>, event name= %s, type= %d).\n".
    void LogEntryWithId(const char* operation, const char* eventName, int32_t eventType) const;
    // "<operation>(event name= %s, type= %d, data= " (closed: "... data=
    // ).\n"), then the raw payload.
    void LogEntryWithPayload(const char* operation, const char* eventName, int32_t eventType, const char* data,
                             int32_t dataLength, bool closed) const;
    void LogParseFailure(const char* operation, const char* data, int32_t dataLength, EFailureLine line) const;
    // The entry line, then the payload read into the record; on failure the
    // failure line and false.
    bool BeginOperation(const char* operation, const char* eventName, int32_t eventType, const char* data,
                        int32_t dataLength, CLMEvent& record, EFailureLine failureLine = EFailureLine::ePattern);
    // The entry line with the raw payload (LogEntryWithPayload), then the
    // payload read into the record; on failure the failure line with the raw
    // payload and false.
    bool BeginPayloadOperation(const char* operation, const char* eventName, int32_t eventType, const char* data,
                               int32_t dataLength, bool closed, CLMEvent& record);
    // Target, line set name (widened) and line number from the record.
    void StampLineEvent(Msg::CSignalLineEvent& event, const CLMEvent& record) const;
    // The "received" line with the line number, then the message handed on;
    // 1.
    int32_t DeliverEvent(const char* operation, Msg::CSignalBaseEvent& event, int32_t lineNumber);

    // The payload guard: false when the payload holds the agent's password.
    // No line that carries a payload (or a value of one) is written then.
    static bool MayLogPayload(const char* data, int32_t dataLength);
    // The payload's text up to its first NUL, at most dataLength bytes.
    static std::string PayloadText(const char* data, int32_t dataLength);
    // The payload as a raw buffer (category "SIGADAP"), unless the guard
    // refuses it.
    static void LogRawPayload(const char* data, int32_t dataLength);

    // Parses the payload for the line identity and denies the line with
    // 488; 0 without a call when the payload does not parse.
    int32_t RefuseRequest(const char* operation, const char* eventName, int32_t eventType, const char* data,
                          int32_t dataLength, CLMEvent& record);

    IUAEventHandlerObserver* m_observer;
    IUAAdaptorHelper* m_adaptorHelper;
    int32_t m_signalingManagerId;
    IUAEventLineCalls* m_lineManager;
    CUAMediaConnectionHelper m_mediaHelper;

private:
    std::unique_ptr<IUAEventLineCalls> m_ownLineManager;
};

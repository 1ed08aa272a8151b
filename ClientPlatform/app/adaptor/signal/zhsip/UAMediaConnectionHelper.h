#pragma once
// CUAMediaConnectionHelper: converts between the two models of a call's media
// streams. The session and media layers describe each stream as a media
// connection (Utils::CBaseMediaConnection) with capability sets of engine
// formats; the user agent describes it as an sLMMediaConnection record, one
// per "m=" line, with fixed-width format texts.
//
// - CreateMediaConnection turns a record the far end sent into a new media
//   connection: the far end's address, the direction it declared (as seen
//   from this side), its bandwidth, its formats as the transmit capabilities
//   and its capability-negotiation configurations with their SRTP keys.
// - GetUAFormat / GetUAFormats turn this side's connections into records for
//   an offer or an answer: the local address and port, the direction from
//   the connection's state, the receive formats and, for audio, the SRTP
//   configurations of the transmit capabilities.
// - Either way an audio packet's length changes unit: samples in the media
//   model, milliseconds in the records (PacketTime.h).
//
// The helper keeps each result (its current connection or current record)
// until its next conversion; callers that keep a result clone or copy it.
// It has no lock: one helper is used by one thread at a time. No key
// material is ever logged.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "media/BaseMediaConnection.h"
#include "sipua/sdp/Sdp.h"

#include <cstdint>
#include <functional>
#include <memory>

class CUAMediaConnectionHelper {
public:
    // Answers whether the user agent signals hold by the connection address
    // 0.0.0.0 instead of a direction attribute (the line manager's setting).
    using QuadZeroesForHold = std::function<bool()>;

    // Without a setting, hold is signalled by direction attributes.
    explicit CUAMediaConnectionHelper(QuadZeroesForHold quadZeroesForHold = nullptr);
    ~CUAMediaConnectionHelper();
    CUAMediaConnectionHelper(const CUAMediaConnectionHelper&) = delete;
    CUAMediaConnectionHelper& operator=(const CUAMediaConnectionHelper&) = delete;

    // A new connection from a received record, kept as the current
    // connection; null (logged) for a null record or a media type other than
    // "audio", "video", "application" and "control". The previous current
    // connection and record are deleted first.
    Utils::CBaseMediaConnection* CreateMediaConnection(const ZHSIP::sLMMediaConnection* record);

    // One record per connection, in order, in a new array that the caller
    // frees with FreeUAFormats. Returns 0; 1 (nothing allocated, null and 0
    // written) for an empty list or a null connection.
    int GetUAFormats(const Utils::CArray<Utils::CBaseMediaConnection*>& connections,
                     ZHSIP::sLMMediaConnection*& records, int32_t& count);
    // Frees the records of GetUAFormats and clears the pointer.
    static void FreeUAFormats(ZHSIP::sLMMediaConnection*& records, int32_t count);

    // The record of one connection, kept as the current record; null for a
    // null connection. The previous current connection and record are
    // deleted first.
    ZHSIP::sLMMediaConnection* GetUAFormat(const Utils::CBaseMediaConnection* connection);

    // Appends "TIAS:" and the bandwidth in bit/s for a bandwidth in kbit/s
    // of 0 or more; nothing for a negative one.
    static void AddTIASBandwidth(int32_t bandwidth, ZHSIP::COwnedList<Utils::CStringW>& bandwidths);

    // Deletes the current connection.
    void ClearMediaConnection();

    // Deep copy of a record (formats by media type, every list); the
    // destination's own arrays and lists are freed first. 1 for a null
    // source or destination, else 0.
    static int CopyUAMediaConnection(ZHSIP::sLMMediaConnection* destination, const ZHSIP::sLMMediaConnection* source);
    // Frees a record's format arrays (made by this helper) and empties its
    // lists.
    static void FreeUAMediaConnection(ZHSIP::sLMMediaConnection& record);

private:
    struct SRecordDeleter {
        void operator()(ZHSIP::sLMMediaConnection* record) const;
    };

    QuadZeroesForHold m_quadZeroesForHold;
    std::unique_ptr<Utils::CBaseMediaConnection> m_connection;
    std::unique_ptr<ZHSIP::sLMMediaConnection, SRecordDeleter> m_record;
};

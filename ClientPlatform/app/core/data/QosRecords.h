#pragma once
// Records of quality of service: the marking of one media type, the
// station's QoS parameters, and the call-quality metrics of a call.
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"

#include <cstdint>

// The QoS settings of one media type.
class CQosData : public Data::CFieldSerializable<CQosData> {
public:
    CQosData() : CFieldSerializable(L"QosData") {}
    QELTO_RECORD_COPY_MEMBERS(CQosData)

    int32_t mediaType = -1;  // etMEDIA_TYPE
    int32_t tag8021p = -1;
    int32_t dscp = -1;
    int32_t portLow = -1;
    int32_t portHigh = -1;
    bool rtcpEnabled = false;
    int32_t rtcpMonitorPort = -1;
    int32_t rtcpPeriod = -1;
    bool rsvpEnabled = false;
    int32_t rsvpRefreshInterval = -1;
    int32_t rsvpFailedRetryReservation = -1;

    template <class F>
    void Fields(F& f)
    {
        f.Enum(L"mediaType", mediaType, Data::Enums::MediaType);
        f.Field(L"tag8021p", tag8021p);
        f.Field(L"dscp", dscp);
        f.Field(L"portLow", portLow);
        f.Field(L"portHigh", portHigh);
        f.Field(L"rtcpEnabled", rtcpEnabled);
        f.Field(L"rtcpMonitorPort", rtcpMonitorPort);
        f.Field(L"rtcpPeriod", rtcpPeriod);
        f.Field(L"rsvpEnabled", rsvpEnabled);
        f.Field(L"rsvpRefreshInterval", rsvpRefreshInterval);
        f.Field(L"rsvpFailedRetryReservation", rsvpFailedRetryReservation);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The station's QoS parameters: layer 2 and layer 3 marking of audio and
// signaling, and the optional flags.
class CQOSParameters : public Data::CFieldSerializable<CQOSParameters> {
public:
    CQOSParameters() : CFieldSerializable(L"QOSParameters") {}
    QELTO_RECORD_COPY_MEMBERS(CQOSParameters)

    Utils::COptional<bool> apply;
    int32_t layer2Audio = -1;
    int32_t layer2Signaling = -1;
    int32_t layer3Audio = -1;
    int32_t layer3Signaling = -1;
    Utils::COptional<bool> automaticDownload;
    Utils::COptional<bool> wirelessAdapter;
    Utils::COptional<bool> vpn;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"apply", apply);
        f.Field(L"layer2Audio", layer2Audio);
        f.Field(L"layer2Signaling", layer2Signaling);
        f.Field(L"layer3Audio", layer3Audio);
        f.Field(L"layer3Signaling", layer3Signaling);
        f.Field(L"automaticDownload", automaticDownload);
        f.Field(L"wirelessAdapter", wirelessAdapter);
        f.Field(L"vpn", vpn);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// Counters of one direction of a media stream; -1 while unknown.
template <class Derived>
class CStreamCounters : public Data::CFieldSerializable<Derived> {
public:
    using Data::CFieldSerializable<Derived>::CFieldSerializable;

    int32_t packets = -1;
    int32_t lost = -1;
    int32_t jitter = -1;
    int32_t latency = -1;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"packets", packets);
        f.Field(L"lost", lost);
        f.Field(L"jitter", jitter);
        f.Field(L"latency", latency);
    }
};

// Session-wide metrics of a call's media.
class CCommonRxTxMediaMetrics : public CStreamCounters<CCommonRxTxMediaMetrics> {
public:
    CCommonRxTxMediaMetrics() : CStreamCounters(L"CommonRxTxMediaMetrics") {}
    QELTO_RECORD_COPY_MEMBERS(CCommonRxTxMediaMetrics)
};

// Receive-side metrics of a call's media.
class CCommonRxMediaMetrics : public CStreamCounters<CCommonRxMediaMetrics> {
public:
    CCommonRxMediaMetrics() : CStreamCounters(L"CommonRxMediaMetrics") {}
    QELTO_RECORD_COPY_MEMBERS(CCommonRxMediaMetrics)
};

// Real-time metrics of a call's audio.
class CAudioRealTimeMediaMetrics : public CStreamCounters<CAudioRealTimeMediaMetrics> {
public:
    CAudioRealTimeMediaMetrics() : CStreamCounters(L"AudioRealTimeMediaMetrics") {}
    QELTO_RECORD_COPY_MEMBERS(CAudioRealTimeMediaMetrics)
};

// Transmit-side metrics of a call's video.
class CSpecificVideoRxTxMetrics : public CStreamCounters<CSpecificVideoRxTxMetrics> {
public:
    CSpecificVideoRxTxMetrics() : CStreamCounters(L"SpecificVideoRxTxMetrics") {}
    QELTO_RECORD_COPY_MEMBERS(CSpecificVideoRxTxMetrics)
};

// Call-quality metrics of one call's audio.
class CAudioMediaMetrics : public Data::CFieldSerializable<CAudioMediaMetrics> {
public:
    CAudioMediaMetrics() : CFieldSerializable(L"AudioMediaMetrics") {}
    QELTO_RECORD_COPY_MEMBERS(CAudioMediaMetrics)

    CCommonRxTxMediaMetrics session;
    CCommonRxMediaMetrics receive;
    CCommonRxTxMediaMetrics transmit;
    CAudioRealTimeMediaMetrics realTime;
    Utils::CStringW echoCancellerState;
    int32_t echoReturnLoss = -1;
    int32_t playRate = -1;
    int32_t recordRate = -1;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"session", session);
        f.Field(L"receive", receive);
        f.Field(L"transmit", transmit);
        f.Field(L"realTime", realTime);
        f.Field(L"echoCancellerState", echoCancellerState);
        f.Field(L"echoReturnLoss", echoReturnLoss);
        f.Field(L"playRate", playRate);
        f.Field(L"recordRate", recordRate);
    }
};

// Call-quality metrics of one call's video.
class CVideoMediaMetrics : public Data::CFieldSerializable<CVideoMediaMetrics> {
public:
    CVideoMediaMetrics() : CFieldSerializable(L"VideoMediaMetrics") {}
    QELTO_RECORD_COPY_MEMBERS(CVideoMediaMetrics)

    CCommonRxTxMediaMetrics session;
    CCommonRxMediaMetrics receive;
    CSpecificVideoRxTxMetrics transmit;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"session", session);
        f.Field(L"receive", receive);
        f.Field(L"transmit", transmit);
    }
};

// The records above; their field code, copies and destructors are compiled once, in QosRecords.cpp.
#define QELTO_QOS_RECORDS(X) \
    X(CQosData) \
    X(CQOSParameters) \
    X(CCommonRxTxMediaMetrics) \
    X(CCommonRxMediaMetrics) \
    X(CAudioRealTimeMediaMetrics) \
    X(CSpecificVideoRxTxMetrics) \
    X(CAudioMediaMetrics) \
    X(CVideoMediaMetrics)
QELTO_QOS_RECORDS(QELTO_EXTERN_RECORD_CODE)

/*
 * Models one media format as nested records that the base class serialises through their Fields
 * methods. CMediaFormat holds the common values and the optional video and audio parts, and the
 * video part has one optional record per video codec. Numbers start at -1 and flags at false, so
 * an unset number stands apart from a real 0. The required-element check of CMediaFormat is
 * defined in MediaInformation.cpp, so a program using these records needs that file as well as
 * MediaFormat.cpp.
 */
#pragma once
// The media format of the messages: payload type, codec and bit rate, with
// an audio part or a video part (H.261, H.263 or H.264). The codec parts are
// optional; their values keep the defaults while absent.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

namespace Msg {

// Audio part of a CMediaFormat. The four values are passed on as plain numbers, with no unit or
// range fixed here.
class CAudioFormat : public Data::CFieldSerializable<CAudioFormat> {
public:
    CAudioFormat() : CFieldSerializable(L"AudioFormat") {}
    QELTO_RECORD_COPY_MEMBERS(CAudioFormat)

    int32_t sampleRate = -1;
    int32_t frameRate = -1;
    int32_t packetSize = -1;
    int32_t channels = -1;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"sampleRate", sampleRate);
        f.Field(L"frameRate", frameRate);
        f.Field(L"packetSize", packetSize);
        f.Field(L"channels", channels);
    }
};

// H.261 part of a CVideoFormat. An MPI is the least interval between pictures, counted in units of
// 1/29.97 second, so a larger number means a slower rate: a cifMPI of 2 allows about 15 CIF
// pictures a second (29.97 / 2).
class CH261Format : public Data::CFieldSerializable<CH261Format> {
public:
    CH261Format() : CFieldSerializable(L"H261Format") {}
    QELTO_RECORD_COPY_MEMBERS(CH261Format)

    int32_t sqcifMPI = -1;
    int32_t qcifMPI = -1;
    int32_t cifMPI = -1;
    // These flags have no third state: false stands both for a stated "no" and for a value that
    // was not given.
    bool temporalSpatialTradeOffCapability = false;
    bool stillImageTransmission = false;
    bool videoBadMBsCap = false;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"sqcifMPI", sqcifMPI);
        f.Field(L"qcifMPI", qcifMPI);
        f.Field(L"cifMPI", cifMPI);
        f.Field(L"temporalSpatialTradeOffCapability", temporalSpatialTradeOffCapability);
        f.Field(L"stillImageTransmission", stillImageTransmission);
        f.Field(L"videoBadMBsCap", videoBadMBsCap);
    }
};

// A custom picture interval of H.263; used only when mpi is above 0.
class CCustomMPI : public Data::CFieldSerializable<CCustomMPI> {
public:
    CCustomMPI() : CFieldSerializable(L"CustomMPI") {}
    QELTO_RECORD_COPY_MEMBERS(CCustomMPI)

    int32_t mpi = -1;
    // Meaningful only together with a positive mpi. As mpi starts at -1, a default-constructed
    // record counts as unused even when the optional that holds it is present.
    int32_t xMax = -1;
    int32_t yMax = -1;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"mpi", mpi);
        f.Field(L"xMax", xMax);
        f.Field(L"yMax", yMax);
    }
};

// H.263 part of a CVideoFormat: one picture interval per standard size, an optional custom size,
// and the coding options.
class CH263Format : public Data::CFieldSerializable<CH263Format> {
public:
    CH263Format() : CFieldSerializable(L"H263Format") {}
    QELTO_RECORD_COPY_MEMBERS(CH263Format)

    int32_t sqcifMPI = -1;
    int32_t qcifMPI = -1;
    int32_t cifMPI = -1;
    int32_t cif4MPI = -1;
    int32_t cif16MPI = -1;
    Utils::COptional<CCustomMPI> customMPI;
    bool unrestrictedVector = false;
    bool arithmeticCoding = false;
    bool advancedPrediction = false;
    bool stillImageTransmission = false;
    bool pbFrames = false;
    bool temporalSpatialTradeOffCapability = false;
    bool errorCompensation = false;
    // Both arrays hold enumeration numbers, which Fields converts through the H263Annex and
    // H263RFC tables; add only values those tables know.
    Utils::CArray<int32_t> annexes;  // H263Annex
    Utils::CArray<int32_t> RFC;      // H263RFC

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"sqcifMPI", sqcifMPI);
        f.Field(L"qcifMPI", qcifMPI);
        f.Field(L"cifMPI", cifMPI);
        f.Field(L"cif4MPI", cif4MPI);
        f.Field(L"cif16MPI", cif16MPI);
        f.Field(L"customMPI", customMPI);
        f.Field(L"unrestrictedVector", unrestrictedVector);
        f.Field(L"arithmeticCoding", arithmeticCoding);
        f.Field(L"advancedPrediction", advancedPrediction);
        f.Field(L"stillImageTransmission", stillImageTransmission);
        f.Field(L"pbFrames", pbFrames);
        f.Field(L"temporalSpatialTradeOffCapability", temporalSpatialTradeOffCapability);
        f.Field(L"errorCompensation", errorCompensation);
        // The element name is the plural itself and is used once per item, so two annexes give two
        // "annexes" elements and no list around them.
        f.Repeated(L"annexes", annexes, Data::Enums::H263Annex);
        f.Repeated(L"RFC", RFC, Data::Enums::H263RFC);
    }
};

// H.264 part of a CVideoFormat. Profile and level go through name tables, while the remaining
// numbers are passed as they are.
class CH264Format : public Data::CFieldSerializable<CH264Format> {
public:
    CH264Format() : CFieldSerializable(L"H264Format") {}
    QELTO_RECORD_COPY_MEMBERS(CH264Format)

    int32_t profile = -1;  // H264Profile
    // 0 is a legal value here, with no constraint flag set, so only -1 can mean unset.
    int32_t profile_iop = -1;
    int32_t level = -1;  // H264Level
    int32_t customMaxMBPS = -1;
    int32_t customMaxFS = -1;
    int32_t customMaxDPB = -1;
    int32_t customMaxBR = -1;
    int32_t customMaxCPB = -1;
    // Mode 0 exists in H.264 over RTP (single NAL unit mode), so testing for 0 would not find an
    // unset value; compare with -1.
    int32_t packetizationMode = -1;
    bool parameterAdd = false;
    bool redundantPicCap = false;
    int32_t maxRcmdNaluSize = -1;
    // Kept as text for each side separately, so the near end's parameter sets do not overwrite the
    // far end's.
    Utils::CStringW nearSpropParameterSets;
    Utils::CStringW farSpropParameterSets;

    template <class F>
    void Fields(F& f)
    {
        f.Enum(L"profile", profile, Data::Enums::H264Profile);
        f.Field(L"profile_iop", profile_iop);
        f.Enum(L"level", level, Data::Enums::H264Level);
        f.Field(L"customMaxMBPS", customMaxMBPS);
        f.Field(L"customMaxFS", customMaxFS);
        f.Field(L"customMaxDPB", customMaxDPB);
        f.Field(L"customMaxBR", customMaxBR);
        f.Field(L"customMaxCPB", customMaxCPB);
        f.Field(L"packetizationMode", packetizationMode);
        f.Field(L"parameterAdd", parameterAdd);
        f.Field(L"redundantPicCap", redundantPicCap);
        f.Field(L"maxRcmdNaluSize", maxRcmdNaluSize);
        f.Field(L"nearSpropParameterSets", nearSpropParameterSets);
        f.Field(L"farSpropParameterSets", farSpropParameterSets);
    }
};

// Video part of a CMediaFormat. The three codec records are independent optionals: setting one
// does not clear the others, so code that switches codec must do that itself.
class CVideoFormat : public Data::CFieldSerializable<CVideoFormat> {
public:
    CVideoFormat() : CFieldSerializable(L"VideoFormat") {}
    QELTO_RECORD_COPY_MEMBERS(CVideoFormat)

    bool isTxCodec = false;
    int32_t subType = -1;
    Utils::COptional<CH261Format> h261;
    Utils::COptional<CH263Format> h263;
    Utils::COptional<CH264Format> h264;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"isTxCodec", isTxCodec);
        f.Field(L"subType", subType);
        f.Field(L"h261", h261);
        f.Field(L"h263", h263);
        f.Field(L"h264", h264);
    }
};

// The outer record that media streams hold. It does not tie codec to the parts below, so whoever
// fills it keeps them in agreement.
class CMediaFormat : public Data::CFieldSerializable<CMediaFormat> {
public:
    CMediaFormat() : CFieldSerializable(L"MediaFormat") {}
    QELTO_RECORD_COPY_MEMBERS(CMediaFormat)

    int32_t payloadType = -1;
    etCODEC codec = -1;
    Utils::CStringW codecString;
    int32_t maxBitRate = -1;
    Utils::COptional<CVideoFormat> videoFormat;
    Utils::COptional<CAudioFormat> audioFormat;

    template <class F>
    void Fields(F& f)
    {
        // RTP payload type 0 is a real one (PCMU), which is why the unset value is -1 and why the
        // element is required when a document is checked.
        f.Field(L"payloadType", payloadType);
        f.Enum(L"codec", codec, Data::Enums::Codec);
        f.Field(L"codecString", codecString);
        f.Field(L"maxBitRate", maxBitRate);
        f.Field(L"videoFormat", videoFormat);
        f.Field(L"audioFormat", audioFormat);
    }

    // Defined in MediaInformation.cpp, beside the check of the stream record that contains these
    // formats. Being virtual, it must be linked in even if nobody calls it directly.
    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

} // namespace Msg

// The records above; their field code, copies and destructors are compiled once, in MediaFormat.cpp.
#define QELTO_MEDIA_FORMAT_RECORDS(X) \
    X(CAudioFormat) \
    X(CH261Format) \
    X(CCustomMPI) \
    X(CH263Format) \
    X(CH264Format) \
    X(CVideoFormat) \
    X(CMediaFormat)
// Adds the namespace to each listed name, because the list is expanded outside Msg: CAudioFormat
// becomes Msg::CAudioFormat. MediaFormat.cpp reaches the same names through its using directive.
#define QELTO_EXTERN_MEDIA_FORMAT_CODE(Record) QELTO_EXTERN_RECORD_CODE(Msg::Record)
// Parts come before the records that hold them, for example CCustomMPI before CH263Format; keep
// new entries in that order.
QELTO_MEDIA_FORMAT_RECORDS(QELTO_EXTERN_MEDIA_FORMAT_CODE)

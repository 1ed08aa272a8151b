/*
 * Describes one media stream of a call and everything needed to set it up, as records serialised
 * through Fields. A CMediaInformation owns a list of formats, defined in MediaFormat.h, and a list
 * of crypto attributes, each of which owns its keys. Required elements are checked from the stream
 * downwards in MediaInformation.cpp. Documents built from these records can contain key material,
 * which the log form masks by element name.
 */
#pragma once
// A media stream of a call: addresses, ports, state and formats, with the
// SRTP crypto attributes offered for it.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"
#include "core/data/FieldSerializable.h"
#include "core/data/MediaFormat.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

// One SRTP master key (a secret: log documents only in their log form).
class CCryptoKey : public Data::CFieldSerializable<CCryptoKey> {
public:
    CCryptoKey() : CFieldSerializable(L"CryptoKey") {}
    QELTO_RECORD_COPY_MEMBERS(CCryptoKey)

    int32_t method = -1;  // CryptoKeyMethod
    // The log form finds this by its element name: lower-cased, "encodedMasterKey" contains
    // "masterkey", and the salt's name contains "mastersalt". Renaming either element in Fields so
    // that it loses its marker would put the secret into the logs.
    Utils::CStringW encodedMasterKey;
    Utils::CStringW encodedMasterSalt;

    template <class F>
    void Fields(F& f)
    {
        f.Enum(L"method", method, Data::Enums::CryptoKeyMethod);
        f.Field(L"encodedMasterKey", encodedMasterKey);
        f.Field(L"encodedMasterSalt", encodedMasterSalt);
    }
};

// One SRTP crypto attribute of a media stream.
class CCryptoAttributes : public Data::CFieldSerializable<CCryptoAttributes> {
public:
    CCryptoAttributes() : CFieldSerializable(L"CryptoAttributes") {}
    QELTO_RECORD_COPY_MEMBERS(CCryptoAttributes)

    int32_t cryptoSuite = -1;
    // Starts at -1, like the suite and the tag, so 0 remains usable as a real index.
    int32_t index = -1;
    int32_t tag = -1;
    Utils::CStringW sessionType;
    Utils::CArray<CCryptoKey> keys;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"cryptoSuite", cryptoSuite);
        f.Field(L"index", index);
        f.Field(L"tag", tag);
        f.Field(L"sessionType", sessionType);
        // One "key" element per key, directly in the attribute; the member's plural name does not
        // appear in the document.
        f.Repeated(L"key", keys);
    }
};

class CMediaInformation : public Data::CFieldSerializable<CMediaInformation> {
public:
    CMediaInformation() : CFieldSerializable(L"MediaInformation") {}
    QELTO_RECORD_COPY_MEMBERS(CMediaInformation)

    etMEDIA_TYPE mediaType = -1;
    Utils::CStringW localIPAddress;
    int32_t localRtpPort = -1;
    Utils::CStringW remoteIPAddress;
    int32_t remoteRtpPort = -1;
    // RTCP has its own address and port, so a remote end need not use the usual RTP port plus one,
    // such as 5005 beside 5004.
    Utils::CStringW remoteRTCPAddress;
    int32_t remoteRTCPPort = -1;
    etMEDIA_STATE mediaState = -1;
    Utils::CStringW protocol;  // "RTP" or "SRTP"
    int32_t mediaMaxBitRate = -1;
    Utils::CArray<Msg::CMediaFormat> mediaFormats;
    // Holds secrets through its keys, so copying a stream record copies them too.
    Utils::CArray<CCryptoAttributes> cryptoAttrs;

    template <class F>
    void Fields(F& f)
    {
        f.Enum(L"mediaType", mediaType, Data::Enums::MediaType);
        f.Field(L"localIPAddress", localIPAddress);
        f.Field(L"localRtpPort", localRtpPort);
        f.Field(L"remoteIPAddress", remoteIPAddress);
        f.Field(L"remoteRtpPort", remoteRtpPort);
        f.Field(L"remoteRTCPAddress", remoteRTCPAddress);
        f.Field(L"remoteRTCPPort", remoteRTCPPort);
        f.Enum(L"mediaState", mediaState, Data::Enums::MediaState);
        f.Field(L"protocol", protocol);
        f.Field(L"mediaMaxBitRate", mediaMaxBitRate);
        f.Repeated(L"mediaFormats", mediaFormats);
        f.Repeated(L"cryptoAttrs", cryptoAttrs);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The records above; their field code, copies and destructors are compiled once, in MediaInformation.cpp.
#define QELTO_MEDIA_INFORMATION_RECORDS(X) \
    X(CCryptoKey) \
    X(CCryptoAttributes) \
    X(CMediaInformation)
// Covers the three records of this header only; Msg::CMediaFormat is declared by its own header's
// list.
QELTO_MEDIA_INFORMATION_RECORDS(QELTO_EXTERN_RECORD_CODE)

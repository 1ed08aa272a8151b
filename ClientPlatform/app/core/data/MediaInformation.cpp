/*
 * Checks media documents from the stream down through its formats to their video and audio parts,
 * and compiles the stream records.
 */
#include "core/data/MediaInformation.h"

#include "core/data/RequiredCheck.h"

// The codec is not among the required names, so a format without one still passes this check.
bool Msg::CMediaFormat::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"payloadType", L"maxBitRate"})
               .Each(L"videoFormat", videoFormat)
               .Each(L"audioFormat", audioFormat)
               .Run();
}

// The names must match those given to Field, including the mixed "Rtp" and "RTCP" spellings.
bool CMediaInformation::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"localRtpPort", L"remoteRtpPort", L"remoteRTCPPort", L"mediaMaxBitRate"})
               .InEach(L"mediaFormats", mediaFormats)
               .InEach(L"cryptoAttrs", cryptoAttrs)
               .Run();
}

QELTO_MEDIA_INFORMATION_RECORDS(QELTO_RECORD_CODE)

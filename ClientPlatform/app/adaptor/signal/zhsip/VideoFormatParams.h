#pragma once
// The format parameters of the H.261, H.263 and H.264 video formats: the
// far end's "a=fmtp" parameters into a format, and a format's own values as
// the parameters this side offers.
#include "adaptor/signal/zhsip/RecordText.h"
#include "media/VideoFormat.h"

#include <string>

namespace UAMedia {

// Takes one received parameter into the format by its codec's rules; a
// parameter with an empty name or value, or one the codec does not know,
// is logged and left. Other video formats take no parameters.
void TakeVideoParam(const std::string& name, const std::string& value, Utils::CVideoFormat& format);

// The parameters that describe the format, in the order they are written.
void VideoParamsToUA(const Utils::CVideoFormat& format, RecordText::CParamList& params);

} // namespace UAMedia

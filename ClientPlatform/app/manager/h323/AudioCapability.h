#pragma once
// H.245 AudioCapability to the engine's audio format: codec id, frames
// per packet, packet size and sample rate by the capability's choice.
#include "asn1per/Value.h"
#include "media/AudioFormat.h"

#include <cstdint>

// Frames per packet of the capability: the frame count of G.711 and G.722
// over 10, that of G.723.1, G.729 and G.729 Annex A as it is; 1 (logged)
// for any other choice.
int32_t determineFramesPerPacket(const asn1per::Value& capability);

// Fills the format from the capability (a codec the engine lacks gets
// codec id 0); 0, or -1 without a format.
int32_t parseQxAudioCapability(const asn1per::Value& capability, Utils::CAudioFormat* format);

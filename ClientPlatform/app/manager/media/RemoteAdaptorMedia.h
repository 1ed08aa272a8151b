#pragma once
// The media records the remote adaptors exchange with their engines: the
// media information of one direction of a connection that a request
// carries, and the capability formats an engine announces.
#include "core/base/Array.h"
#include "core/data/Enumerations.h"
#include "core/data/MediaFormat.h"
#include "core/data/MediaInformation.h"
#include "media/BaseMediaConnection.h"
#include "media/MediaCapabilities.h"

namespace Media {

// The connection's addresses, state, protocol, bit rate and formats of the
// transmit (true) or receive direction. withCrypto adds one crypto
// attribute per SRTP configuration of that direction that holds a crypto
// entry, from its first entry, with the master keys and salts in Base64.
CMediaInformation BuildRemoteMediaInformation(const Utils::CBaseMediaConnection& connection, etMEDIA_TYPE mediaType,
                                              bool transmit, bool withCrypto);

// An update's information: the transmit side when the connection has
// transmit formats, the receive side when it has receive formats, and the
// transmit side alone when it has neither.
void FillRemoteUpdateInformation(Utils::CArray<CMediaInformation>& transmit, Utils::CArray<CMediaInformation>& receive,
                                 const Utils::CBaseMediaConnection& connection, etMEDIA_TYPE mediaType,
                                 bool withCrypto);

// Replaces the set's formats by the engine's; an empty list changes nothing
// and gives false. Formats the set does not take are skipped.
bool SetRemoteMediaFormats(Utils::CMediaCapabilities& capabilities, const Utils::CArray<Msg::CMediaFormat>& formats);

} // namespace Media

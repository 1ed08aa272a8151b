#pragma once
// The versioned members that responses and events share: the call member
// ("vnd.qelto.clientresources.Call" + the version's suffix, an object or,
// in get-calls responses, an array of call data) and the two device members
// ("recordingDevice" and "playbackDevice" + the suffix).
#include "external/extapp/ExtAppCallData.h"
#include "external/extapp/ExtAppRequests.h"

namespace ExtAppAPI {

Utils::CStringA CallMemberName(int version);

// The call member holding empty call data of the version.
void DeclareCall(Utils::COptionalJSONSerializableObject& object, int version);
// Call data of the version made from the call, in place of the call member.
void PutCall(Utils::COptionalJSONSerializableObject& object, int version, const CExternalAppCall& call);
// The call data held; empty when the member holds none.
CallDataPtr HeldCall(const Utils::COptionalJSONSerializableObject& object, int version);

// The call member as a list of call data of the version.
void DeclareCallList(Utils::COptionalJSONSerializableObject& object, int version);
void AppendCall(Utils::COptionalJSONSerializableObject& object, int version, const CExternalAppCall& call);
std::vector<CallDataPtr> HeldCalls(const Utils::COptionalJSONSerializableObject& object, int version);

enum eDevice { DEVICE_RECORDING, DEVICE_PLAYBACK };
// The recording, then the playback member, each with an empty resource.
void DeclareDevices(Utils::COptionalJSONSerializableObject& object, int version);
// An empty pointer clears the member.
void PutDevice(Utils::COptionalJSONSerializableObject& object, int version, eDevice device,
               const std::shared_ptr<CExternalAppMediaResource>& resource);
// The resource held when one of its members is present, else empty.
std::shared_ptr<CExternalAppMediaResource> HeldDevice(const Utils::COptionalJSONSerializableObject& object,
                                                      int version, eDevice device);

} // namespace ExtAppAPI

/*
 * Declares, fills and reads the versioned call and device members for the messages that carry
 * them. Nothing is kept here: each function rebuilds the member name from the version and works on
 * the object passed in, so a member must be read with the version it was declared under. A single
 * call and a call list go by the same name, so the caller has to know which form the object
 * declared.
 */
#include "external/extapp/ExtAppMembers.h"

#include "external/extapp/ExtAppMessage.h"

namespace ExtAppAPI {

namespace {

Utils::CStringA DeviceMemberName(int version, eDevice device)
{
    Utils::CStringA name(device == DEVICE_RECORDING ? "recordingDevice" : "playbackDevice");
    name += VersionSuffix(version);
    return name;
}

} // namespace

// The argument is the enum value, not the number seen in the name: 0 ends the name in ".v1" and 1
// in ".v1.1". A version without a suffix leaves the bare name.
Utils::CStringA CallMemberName(int version)
{
    Utils::CStringA name("vnd.qelto.clientresources.Call");
    name += VersionSuffix(version);
    return name;
}

void DeclareCall(Utils::COptionalJSONSerializableObject& object, int version)
{
    object.AddObject(CallMemberName(version).GetString(), MakeEmptyCallData(version));
}

void PutCall(Utils::COptionalJSONSerializableObject& object, int version, const CExternalAppCall& call)
{
    object.SetObject(CallMemberName(version).GetString(), MakeCallData(version, call));
}

CallDataPtr HeldCall(const Utils::COptionalJSONSerializableObject& object, int version)
{
    // The cast yields an empty pointer for a missing object and for one of another type alike;
    // data that is not set is turned into the same empty result below.
    auto data = std::dynamic_pointer_cast<CExternalAppCallData>(object.GetObject(CallMemberName(version).GetString()));
    return data && data->IsSet() ? data : nullptr;
}

void DeclareCallList(Utils::COptionalJSONSerializableObject& object, int version)
{
    object.AddVector(CallMemberName(version).GetString(), [version] { return MakeEmptyCallData(version); });
}

void AppendCall(Utils::COptionalJSONSerializableObject& object, int version, const CExternalAppCall& call)
{
    const Utils::CStringA name = CallMemberName(version);
    Utils::COptionalJSONSerializableVector::Elements elements;
    // The list is read out, extended and written back whole. Without this read, SetVector would be
    // given the new call alone and the earlier ones would be lost.
    object.GetVector(name.GetString(), elements);
    elements.push_back(MakeCallData(version, call));
    object.SetVector(name.GetString(), elements);
}

std::vector<CallDataPtr> HeldCalls(const Utils::COptionalJSONSerializableObject& object, int version)
{
    Utils::COptionalJSONSerializableVector::Elements elements;
    object.GetVector(CallMemberName(version).GetString(), elements);
    std::vector<CallDataPtr> calls;
    // Elements of another type are skipped, so positions here may differ from those in the array.
    // Unlike HeldCall, this does not ask IsSet, so unset call data can be among the results.
    for (const auto& element : elements)
        if (auto data = std::dynamic_pointer_cast<CExternalAppCallData>(element))
            calls.push_back(data);
    return calls;
}

void DeclareDevices(Utils::COptionalJSONSerializableObject& object, int version)
{
    for (eDevice device : {DEVICE_RECORDING, DEVICE_PLAYBACK})
        object.AddObject(DeviceMemberName(version, device).GetString(), CreateMediaResource());
}

void PutDevice(Utils::COptionalJSONSerializableObject& object, int version, eDevice device,
               const std::shared_ptr<CExternalAppMediaResource>& resource)
{
    object.SetObject(DeviceMemberName(version, device).GetString(), resource);
}

std::shared_ptr<CExternalAppMediaResource> HeldDevice(const Utils::COptionalJSONSerializableObject& object,
                                                      int version, eDevice device)
{
    auto resource = std::dynamic_pointer_cast<CExternalAppMediaResource>(
        object.GetObject(DeviceMemberName(version, device).GetString()));
    return resource && resource->IsSet() ? resource : nullptr;
}

} // namespace ExtAppAPI

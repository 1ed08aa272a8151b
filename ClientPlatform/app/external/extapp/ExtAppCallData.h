#pragma once
// ExtAppAPI::CExternalAppCallData: the JSON description of one call inside
// responses and events, in the members of its version: version 1 has ten,
// 1.1 adds "audioDirection", 1.2 adds it and the five contact-centre
// members. Booleans are written as the strings "true" and "false".
#include "core/base/StringA.h"
#include "core/json/OptionalJSONSerializableObject.h"

#include <memory>

namespace ExtAppAPI {

class CExternalAppCall;

class CExternalAppCallData : public Utils::COptionalJSONSerializableObject {
public:
    // Every member of the version declared, none present.
    explicit CExternalAppCallData(int version);

    int GetVersion() const { return m_version; }
    Utils::CStringA GetCallId() const { return Text("callId"); }
    Utils::CStringA GetCallState() const { return Text("callState"); }
    void SetCallState(const Utils::CStringA& state) { SetString("callState", state); }
    Utils::CStringA GetRemotePartyName() const { return Text("remotePartyName"); }
    Utils::CStringA GetRemotePartyNumber() const { return Text("remotePartyNumber"); }
    Utils::CStringA GetSubject() const { return Text("subject"); }
    Utils::CStringA GetVideoDirection() const { return Text("videoDirection"); }
    bool IsMuted() const { return Flag("muted"); }
    bool IsRemote() const { return Flag("remote"); }
    bool IsRemoteIdentityPrivacy() const { return Flag("remoteIdentityPrivacy"); }
    bool IsVideoPossible() const { return Flag("videoPossible"); }
    // Versions 1.1 and 1.2; empty in version 1.
    Utils::CStringA GetAudioDirection() const { return Text("audioDirection"); }
    // Version 1.2; empty in the others.
    Utils::CStringA GetKXZName() const { return Text("KXZName"); }
    Utils::CStringA GetXKLD() const { return Text("XKLD"); }
    Utils::CStringA GetInKXZTime() const { return Text("inKXZTime"); }
    Utils::CStringA GetCollectedDigits() const { return Text("collectedDigits"); }
    Utils::CStringA GetZUOPUserData() const { return Text("ZUOPUserData"); }

private:
    Utils::CStringA Text(const char* name) const;
    bool Flag(const char* name) const;

    const int m_version;
};

using CallDataPtr = std::shared_ptr<CExternalAppCallData>;

// Empty call data of the version: the initial call member of responses and
// events, and the element maker of get-calls responses.
CallDataPtr MakeEmptyCallData(int version);
// Call data of the version with every member set from the call.
CallDataPtr MakeCallData(int version, const CExternalAppCall& call);

} // namespace ExtAppAPI

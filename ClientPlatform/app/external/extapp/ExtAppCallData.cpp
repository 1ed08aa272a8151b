/*
 * Builds the JSON description of a call in two steps: the constructor declares the members that
 * the version has, then MakeCallData offers a value for each known member. The version is thus
 * tested in the constructor alone, and a value without a declared member is dropped. Text and Flag
 * read members back and fall back to a default when one is absent.
 */
#include "external/extapp/ExtAppCallData.h"

#include "external/extapp/ExtAppCall.h"
#include "external/extapp/ExtAppMessage.h"

namespace ExtAppAPI {

namespace {

const char* const kVersion1Texts[] = {"callId", "callState", "remotePartyName", "remotePartyNumber", "subject",
                                      "videoDirection"};
const char* const kVersion1Flags[] = {"muted", "remote", "remoteIdentityPrivacy", "videoPossible"};
const char* const kContactCentreTexts[] = {"KXZName", "XKLD", "inKXZTime", "collectedDigits", "ZUOPUserData"};

} // namespace

CExternalAppCallData::CExternalAppCallData(int version) : m_version(version)
{
    for (const char* name : kVersion1Texts)
        AddString(name);
    for (const char* name : kVersion1Flags)
        AddBool(name, Utils::JSON_ACCESS_READ_WRITE, true);
    // The sets build on each other: version 1 has 6 texts and 4 flags, 1.1 has 11 members, and 1.2
    // has 11 plus 5, which is 16. An unrecognised version number gets the basic ten.
    if (version == MESSAGE_VERSION_1_1 || version == MESSAGE_VERSION_1_2)
        AddString("audioDirection");
    if (version == MESSAGE_VERSION_1_2)
        for (const char* name : kContactCentreTexts)
            AddString(name);
}

Utils::CStringA CExternalAppCallData::Text(const char* name) const
{
    Utils::CStringA text;
    GetString(name, text);
    return text;
}

// False stands both for a member that is false and for one that is absent, so callers cannot tell
// the two apart.
bool CExternalAppCallData::Flag(const char* name) const
{
    bool value = false;
    GetBool(name, value);
    return value;
}

CallDataPtr MakeEmptyCallData(int version)
{
    return std::make_shared<CExternalAppCallData>(version);
}

// The getters run for all versions, so the audio state is looked up even for a version 1 client
// whose data has no "audioDirection".
CallDataPtr MakeCallData(int version, const CExternalAppCall& call)
{
    CallDataPtr data = MakeEmptyCallData(version);
    data->SetString("callId", call.GetCallId());
    data->SetString("callState", call.GetCallState());
    data->SetBool("muted", call.IsMuted());
    data->SetBool("remote", call.IsRemote());
    data->SetBool("remoteIdentityPrivacy", call.IsRemoteIdentityPrivacy());
    data->SetString("remotePartyName", call.GetRemotePartyName());
    data->SetString("remotePartyNumber", call.GetRemotePartyNumber());
    data->SetString("subject", call.GetSubject());
    data->SetString("videoDirection", call.GetVideoDirection());
    data->SetBool("videoPossible", false);
    // Members the version lacks are not set.
    data->SetString("audioDirection", call.GetAudioDirection());
    data->SetString("KXZName", call.GetKXZName());
    data->SetString("XKLD", call.GetXKLD());
    data->SetString("inKXZTime", call.GetInKXZTime());
    data->SetString("collectedDigits", call.GetCollectedDigits());
    data->SetString("ZUOPUserData", call.GetZUOPUserData());
    return data;
}

} // namespace ExtAppAPI

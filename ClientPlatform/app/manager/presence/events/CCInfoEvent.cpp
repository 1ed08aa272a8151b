// SipEvents::CCCInfoEvent: the document reader, one function per record,
// each reading the children of the current element by lower-cased tag.
#include "manager/presence/events/CCInfoEvent.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/xml/Markup.h"
#include "manager/presence/events/CCInfoRead.h"

namespace SipEvents {
namespace {

using CCInfoRead::Bool;
using CCInfoRead::Children;
using CCInfoRead::Int;
using CCInfoRead::Text;
using Tag = Utils::CStringW;

// Serves both the current and the pending mode. An element that is present but empty still sets
// the flag and replaces the default "-1", so the flag, not the text, tells whether a reason code
// was sent.
void ReadModeInfo(XML::CMarkup& xml, CAgentModeInfo& info)
{
    Children(xml, [&](const Tag& tag) {
        if (tag == L"mode") {
            info.mode = Text(xml);
        } else if (tag == L"reasoncode") {
            info.reasonCode = Text(xml);
            info.reasonCodePresent = true;
        }
    });
}

void ReadOverrideInfo(XML::CMarkup& xml, COverrideInfo& info)
{
    Children(xml, [&](const Tag& tag) {
        if (tag == L"overrideavail") {
            info.overrideAvail = Text(xml);
        } else if (tag == L"overridestate") {
            info.overrideState = Bool(xml);
        } else if (tag == L"overridetime") {
            info.overrideTime = Text(xml);
            info.overrideTimePresent = true;
        }
    });
}

// Appends to the list and never clears it, so a second skills element in the same record adds its
// entries to those of the first.
void ReadSkills(XML::CMarkup& xml, CSkillList& list)
{
    Children(xml, [&](const Tag& tag) {
        if (tag != L"skill")
            return;
        // A new record for each skill element, so a field missing here keeps its default of -1 or
        // false instead of taking the value of the skill before it. A skill with id 12 and no
        // loggedin child is stored as 12 and false.
        CSkill skill;
        // The nested walk enters the skill element and leaves it again, which puts the outer walk
        // back on the same element, ready to move to the next one.
        Children(xml, [&](const Tag& child) {
            if (child == L"id")
                skill.id = Int(xml);
            else if (child == L"loggedin")
                skill.loggedIn = Bool(xml);
        });
        list.skills.push_back(skill);
    });
}

void ReadReasonInfo(XML::CMarkup& xml, CReasonInfo& info)
{
    Children(xml, [&](const Tag& tag) {
        if (tag == L"codemode")
            info.codeMode = Text(xml);
        else if (tag == L"length")
            info.length = Int(xml);
    });
}

// One of the fields both agent info records share; false for another tag.
bool ReadCommonAgentField(XML::CMarkup& xml, const Tag& tag, CAgentInfoCommon& info)
{
    // The tag arrives lower-cased, so every name compared in these readers must be written in
    // lower case; a capital letter in the literal would never match.
    if (tag == L"agententity")
        info.agentEntity = Text(xml);
    else if (tag == L"currentmodeinfo")
        ReadModeInfo(xml, info.currentMode);
    else if (tag == L"pendingmodeinfo")
        ReadModeInfo(xml, info.pendingMode);
    else if (tag == L"directagentcallqueued")
        info.directAgentCallQueued = Int(xml);
    else if (tag == L"interruptauxthreshold")
        info.interruptAuxThreshold = Bool(xml);
    else if (tag == L"logoutoverrideinfo")
        ReadOverrideInfo(xml, info.logoutOverride);
    else
        return false;
    return true;
}

// Apart from the reason codes and the override time, these fields have no present flag: a missing
// messagewaiting and one sent as false give the same result.
void ReadAgentInfoNotify(XML::CMarkup& xml, CAgentInfoNotify& info)
{
    Children(xml, [&](const Tag& tag) {
        // True means that the element, with any children, is already consumed; only other tags go
        // on to the fields specific to this record.
        if (ReadCommonAgentField(xml, tag, info))
            return;
        if (tag == L"skills")
            ReadSkills(xml, info.skills);
        else if (tag == L"nativeentity")
            info.nativeEntity = Text(xml);
        else if (tag == L"logoutreasoninfo")
            ReadReasonInfo(xml, info.logoutReason);
        else if (tag == L"auxreasoninfo")
            ReadReasonInfo(xml, info.auxReason);
        else if (tag == L"mwisameasagentloginid")
            info.mwiSameAsAgentLoginId = Bool(xml);
        else if (tag == L"messagewaiting")
            info.messageWaiting = Bool(xml);
        else if (tag == L"autoanswer")
            info.autoAnswer = Bool(xml);
        else if (tag == L"callrinfoclear")
            info.callrInfoClear = Text(xml);
    });
}

void ReadSupervisorAssist(XML::CMarkup& xml, CSupervisorAssistInfo& info)
{
    Children(xml, [&](const Tag& tag) {
        if (tag == L"skill") {
            info.skill = Text(xml);
        } else if (tag == L"errorresponsecode") {
            info.errorResponseCode = Text(xml);
            info.errorResponseCodePresent = true;
        }
    });
}

// Unlike the notified record, the answered one flags its skills, its error code and its supervisor
// assist group, so a reader can tell which parts the answer contained.
void ReadAgentInfoPublish(XML::CMarkup& xml, CAgentInfoPublish& info)
{
    Children(xml, [&](const Tag& tag) {
        if (ReadCommonAgentField(xml, tag, info))
            return;
        if (tag == L"errorresponsecode") {
            info.errorResponseCode = Text(xml);
            info.errorResponseCodePresent = true;
        } else if (tag == L"skills") {
            ReadSkills(xml, info.skills);
            // Set even when the element holds no skill, which separates an empty list from one
            // that was not sent.
            info.skillsPresent = true;
        } else if (tag == L"supervisorassistinfo") {
            ReadSupervisorAssist(xml, info.supervisorAssist);
            info.supervisorAssistPresent = true;
        }
    });
}

// Reads a text, integer or boolean child and sets its present flag.
void Flagged(XML::CMarkup& xml, Utils::CStringW& value, bool& present)
{
    // The type of the field picks the overload, so changing a type in the header changes how the
    // text is read. The oldest queue time is a string and keeps its text as sent, while the queued
    // calls are an integer and are converted.
    value = Text(xml);
    present = true;
}
void Flagged(XML::CMarkup& xml, int32_t& value, bool& present)
{
    value = Int(xml);
    present = true;
}
void Flagged(XML::CMarkup& xml, bool& value, bool& present)
{
    value = Bool(xml);
    present = true;
}

// Fills the statistics display of both the notification and the answer. Format number, object
// value and button number have no flag: a missing format number leaves -1, the same value an empty
// element gives. The other fields must be tested by their flag, since false or -1 alone does not
// show whether they were sent.
void ReadKivmetr(XML::CMarkup& xml, CKivmetrInfo& k)
{
    Children(xml, [&](const Tag& tag) {
        if (tag == L"formatnumber")
            k.formatNumber = Int(xml);
        else if (tag == L"objectvalue")
            k.objectValue = Text(xml);
        else if (tag == L"buttonnumber")
            k.buttonNumber = Int(xml);
        else if (tag == L"prompt")
            Flagged(xml, k.prompt, k.promptPresent);
        else if (tag == L"objecttype")
            Flagged(xml, k.objectType, k.objectTypePresent);
        else if (tag == L"session")
            Flagged(xml, k.session, k.sessionPresent);
        else if (tag == L"displaytimeout")
            Flagged(xml, k.displayTimeout, k.displayTimeoutPresent);
        else if (tag == L"nextformat")
            Flagged(xml, k.nextFormat, k.nextFormatPresent);
        else if (tag == L"threshold")
            Flagged(xml, k.threshold, k.thresholdPresent);
        else if (tag == L"display")
            Flagged(xml, k.display, k.displayPresent);
        else if (tag == L"errorresponsecode")
            Flagged(xml, k.errorResponseCode, k.errorResponseCodePresent);
    });
}

// Adds one entry for each buttoninfo element, in document order. A button with number 3 and 7
// queued calls becomes an entry with those two values and the queued calls flag set, while its
// skill name flag stays false.
void ReadQStats(XML::CMarkup& xml, CQStatsInfo& stats)
{
    Children(xml, [&](const Tag& tag) {
        if (tag != L"buttoninfo")
            return;
        // Built anew for each button, so neither values nor flags carry over from the previous
        // one.
        CQStatsButtonInfo b;
        Children(xml, [&](const Tag& child) {
            if (child == L"objectskill")
                Flagged(xml, b.objectSkill, b.objectSkillPresent);
            else if (child == L"buttonnumber")
                b.buttonNumber = Int(xml);
            else if (child == L"skillname")
                Flagged(xml, b.skillName, b.skillNamePresent);
            else if (child == L"queuedcalls")
                Flagged(xml, b.queuedCalls, b.queuedCallsPresent);
            else if (child == L"thresholdqc")
                Flagged(xml, b.thresholdQC, b.thresholdQCPresent);
            else if (child == L"oldestqtime")
                Flagged(xml, b.oldestQTime, b.oldestQTimePresent);
            else if (child == L"thresholdqt")
                Flagged(xml, b.thresholdQT, b.thresholdQTPresent);
        });
        stats.buttons.push_back(b);
    });
}

// Every field here has its own flag, because the same record serves the notification and the
// answer and either may carry only some of them.
void ReadSOInfo(XML::CMarkup& xml, CSOInfoNotify& so)
{
    Children(xml, [&](const Tag& tag) {
        if (tag == L"nativeentity")
            Flagged(xml, so.nativeEntity, so.nativeEntityPresent);
        else if (tag == L"sotype")
            Flagged(xml, so.soType, so.soTypePresent);
        else if (tag == L"soentity")
            Flagged(xml, so.soEntity, so.soEntityPresent);
        else if (tag == L"location")
            Flagged(xml, so.location, so.locationPresent);
        else if (tag == L"mode")
            Flagged(xml, so.mode, so.modePresent);
        else if (tag == L"sobuttonlamp")
            Flagged(xml, so.soButtonLamp, so.soButtonLampPresent);
        else if (tag == L"display")
            Flagged(xml, so.display, so.displayPresent);
        else if (tag == L"errorresponsecode")
            Flagged(xml, so.errorResponseCode, so.errorResponseCodePresent);
    });
}

// Only the service observing part is flagged. Missing agent info or statistics leave default
// values, which look the same as elements that were sent empty.
void ReadServerNotify(XML::CMarkup& xml, CServerNotify& notify)
{
    Children(xml, [&](const Tag& tag) {
        if (tag == L"agentinfo") {
            ReadAgentInfoNotify(xml, notify.agentInfo);
        } else if (tag == L"ccstatsinfo") {
            Children(xml, [&](const Tag& child) {
                if (child == L"kivmetrinfo")
                    ReadKivmetr(xml, notify.statistics.kivmetr);
                else if (child == L"qstatsinfo")
                    ReadQStats(xml, notify.statistics.qStats);
            });
        } else if (tag == L"soinfo") {
            ReadSOInfo(xml, notify.soInfo);
            notify.soInfoPresent = true;
        }
    });
}

// The answer flags each of its parts, down to the two statistics displays, so its consumer can
// tell which of them came back.
void ReadServerPublish(XML::CMarkup& xml, CServerPublish& publish)
{
    Children(xml, [&](const Tag& tag) {
        if (tag == L"agentinfo") {
            ReadAgentInfoPublish(xml, publish.agentInfo);
            publish.agentInfoPresent = true;
        } else if (tag == L"ccstatsinfo") {
            // Set before the children are looked at, so a statistics element without a known child
            // counts as present while both inner flags stay false.
            publish.statisticsPresent = true;
            CCCStatsInfoPublish& stats = publish.statistics;
            Children(xml, [&](const Tag& child) {
                if (child == L"kivmetrinfo") {
                    ReadKivmetr(xml, stats.kivmetr);
                    stats.kivmetrPresent = true;
                } else if (child == L"qstatsinfo") {
                    ReadQStats(xml, stats.qStats);
                    stats.qStatsPresent = true;
                }
            });
        } else if (tag == L"soinfo") {
            ReadSOInfo(xml, publish.soInfo);
            publish.soInfoPresent = true;
        }
    });
}

} // namespace

// Flags are only ever set and lists only grow, so a second call on the same object would mix two
// documents. That is why a new object is needed for each body.
bool CCCInfoEvent::parseXML(const Utils::CStringW& body)
{
    XML::CMarkup xml;
    if (!xml.SetDoc(body)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIPEVENTS, L"CCCInfoEvent::parseXML: xml.SetDoc failed: %ls",
                               xml.GetError().GetString());
        // The result does not tell this case apart. What shows it is the untouched object: version
        // still -1 and all three present flags false.
        return true;
    }
    // Moves to the root element, which the two attribute reads and the walk over the children need
    // as the current one. The name of the root is not checked.
    xml.FindElem();
    version = xml.GetAttribInt(L"version");
    state = xml.GetElemAttrib(L"state");
    // Each part is tested on its own, so one document may fill several. If a part is repeated, it
    // is read into the same record: a later single value replaces the earlier one, while skills
    // and buttons accumulate.
    Children(xml, [&](const Tag& tag) {
        if (tag == L"servernotify") {
            ReadServerNotify(xml, serverNotify);
            serverNotifyPresent = true;
        } else if (tag == L"serverpublish") {
            ReadServerPublish(xml, serverPublish);
            serverPublishPresent = true;
        } else if (tag == L"clientpublish") {
            // The request part reads itself, which keeps its reader next to the writer that must
            // use the same element names.
            clientPublish.ReadClientPublish(xml);
            clientPublishPresent = true;
        }
    });
    return true;
}

// The implicit copy constructor does the work, so a field added later is copied without a change
// here, though a raw pointer would be copied as an address only. The function is not virtual:
// called on a derived object, it copies just the CCCInfoEvent part.
std::unique_ptr<CCCInfoEvent> CCCInfoEvent::Clone() const
{
    return std::make_unique<CCCInfoEvent>(*this);
}

} // namespace SipEvents

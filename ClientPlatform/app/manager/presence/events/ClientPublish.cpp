// SipEvents::CClientPublish: reading by the contact-centre reading rules,
// writing in the order the call server expects.
#include "manager/presence/events/ClientPublish.h"

#include "core/xml/Markup.h"
#include "manager/presence/events/CCInfoRead.h"

namespace SipEvents {
namespace {

using CCInfoRead::Bool;
using CCInfoRead::Children;
using CCInfoRead::Int;
using CCInfoRead::Text;

// The flag is set even for an empty element, so a request sent without text still counts as made
// and is written out again. The position in the document does not move.
void ReadText(const XML::CMarkup& xml, Utils::CStringW& value, bool& present)
{
    value = Text(xml);
    present = true;
}

// The reader takes only exactly "true" as true, so this spelling and its case must stay as they
// are for a written value to read back the same.
const wchar_t* BoolText(bool value)
{
    return value ? L"true" : L"false";
}

// Adds a group element, lets write() add its children, and leaves it current.
template <class Write>
void AddGroup(XML::CMarkup& xml, const wchar_t* name, Write write)
{
    // A new element becomes the current one, and entering it makes the elements that write() adds
    // its children. Without the step out at the end, the next request would be nested inside this
    // group instead of following it. A write() that adds nothing leaves an empty group, which
    // still states the request.
    xml.AddElem(name);
    xml.IntoElem();
    write();
    xml.OutOfElem();
}

} // namespace

// The caller must stand on the client publish element, and gets it back as the current one. Flags
// are set and never cleared, so requests already held by the object remain beside those read.
void CClientPublish::ReadClientPublish(XML::CMarkup& xml)
{
    Children(xml, [&](const Utils::CStringW& tag) {
        if (tag == L"agententity") {
            ReadText(xml, agentEntity, agentEntityPresent);
        } else if (tag == L"nativeentity") {
            ReadText(xml, nativeEntity, nativeEntityPresent);
        } else if (tag == L"requestedautoin") {
            ReadText(xml, requestedAutoIn, requestedAutoInPresent);
        } else if (tag == L"requestedmanin") {
            ReadText(xml, requestedManIn, requestedManInPresent);
        } else if (tag == L"requestedaftercall") {
            ReadText(xml, requestedAfterCall, requestedAfterCallPresent);
        } else if (tag == L"requestedendso") {
            ReadText(xml, requestedEndSO, requestedEndSOPresent);
        } else if (tag == L"requestedendcoach") {
            ReadText(xml, requestedEndCoach, requestedEndCoachPresent);
        } else if (tag == L"requestedaux") {
            // The group's flag is set before its children are read, here and in the groups below:
            // the element alone makes the request, even with no child inside. The reason code has
            // a second flag of its own.
            requestedAuxPresent = true;
            Children(xml, [&](const Utils::CStringW& child) {
                if (child == L"reasoncode")
                    ReadText(xml, requestedAux.reasonCode, requestedAux.reasonCodePresent);
            });
        } else if (tag == L"requestedstrokecount") {
            requestedStrokeCountPresent = true;
            // The code has no flag of its own, so a group without it leaves the field as it was,
            // and the writer will still put out a code element.
            Children(xml, [&](const Utils::CStringW& child) {
                if (child == L"code")
                    requestedStrokeCount.code = Text(xml);
            });
        } else if (tag == L"requestedcwc") {
            requestedCWCPresent = true;
            Children(xml, [&](const Utils::CStringW& child) {
                if (child == L"code")
                    requestedCWC.code = Text(xml);
            });
        } else if (tag == L"requestedoverride") {
            requestedOverridePresent = true;
            Children(xml, [&](const Utils::CStringW& child) {
                if (child == L"overridestate")
                    requestedOverride.overrideState = Bool(xml);
            });
        } else if (tag == L"requestedkivmetr") {
            requestedKivmetrPresent = true;
            // Only the next format and exit function are flagged. The other three fields count as
            // part of every such request, and the writer puts them out without a test.
            CRequestedKivmetr& k = requestedKivmetr;
            Children(xml, [&](const Utils::CStringW& child) {
                if (child == L"formatnumber") {
                    k.formatNumber = Int(xml);
                } else if (child == L"objectvalue") {
                    k.objectValue = Text(xml);
                } else if (child == L"buttonnumber") {
                    k.buttonNumber = Int(xml);
                } else if (child == L"nextformat") {
                    k.nextFormat = Bool(xml);
                    k.nextFormatPresent = true;
                } else if (child == L"exitfunction") {
                    k.exitFunction = Bool(xml);
                    k.exitFunctionPresent = true;
                }
            });
        } else if (tag == L"requestedqstats") {
            requestedQStatsPresent = true;
            CRequestedQStats& q = requestedQStats;
            Children(xml, [&](const Utils::CStringW& child) {
                if (child == L"objectskill") {
                    // The skill is optional and flagged, whereas the button number below is not,
                    // matching the tests made in the writer.
                    q.objectSkill = Int(xml);
                    q.objectSkillPresent = true;
                } else if (child == L"buttonnumber") {
                    q.buttonNumber = Int(xml);
                } else if (child == L"exitfunction") {
                    q.exitFunction = Bool(xml);
                    q.exitFunctionPresent = true;
                }
            });
        } else if (tag == L"requestedsupassist") {
            requestedSupAssistPresent = true;
            CRequestedSupAssist& s = requestedSupAssist;
            Children(xml, [&](const Utils::CStringW& child) {
                if (child == L"skill") {
                    s.skill = Int(xml);
                    s.skillPresent = true;
                } else if (child == L"dialogid") {
                    // Compared in lower case because the walk lowers every tag; the writer spells
                    // the same element dialogID, and both forms match here.
                    ReadText(xml, s.dialogID, s.dialogIDPresent);
                }
            });
        } else if (tag == L"requestedso") {
            requestedSOPresent = true;
            // None of these four fields is flagged, so a child left out cannot be told from one
            // that kept its earlier value.
            CRequestedSO& so = requestedSO;
            Children(xml, [&](const Utils::CStringW& child) {
                if (child == L"sotype")
                    so.soType = Text(xml);
                else if (child == L"soentity")
                    so.soEntity = Text(xml);
                else if (child == L"location")
                    so.location = Int(xml);
                else if (child == L"mode")
                    so.mode = Text(xml);
            });
        }
    });
}

// The caller must already have entered the parent element, because everything is added at the
// current level. The order is fixed by this code and not by the order of reading: a document that
// held requestedSO before agentEntity is written with agentEntity first. With no flag set, nothing
// is added.
void CClientPublish::WriteClientPublish(XML::CMarkup& xml) const
{
    // The order of the rows is the order of output. Each row refers to the member's text without
    // copying it, so the table may be used only within this call.
    const struct {
        bool present;
        const wchar_t* name;
        const Utils::CStringW& text;
    } leading[] = {
        {agentEntityPresent, L"agentEntity", agentEntity},
        {nativeEntityPresent, L"nativeEntity", nativeEntity},
        {requestedAutoInPresent, L"requestedAutoIn", requestedAutoIn},
        {requestedManInPresent, L"requestedManIn", requestedManIn},
        {requestedAfterCallPresent, L"requestedAfterCall", requestedAfterCall},
    };
    for (const auto& row : leading)
        if (row.present)
            xml.AddElem(row.name, row.text.GetString());

    // The groups follow the plain texts in a fixed sequence, so moving one of these blocks changes
    // the document sent. With a reason code of "3" this one writes requestedAux holding reasonCode
    // 3; without the code's flag it writes an empty requestedAux.
    if (requestedAuxPresent)
        AddGroup(xml, L"requestedAux", [&] {
            if (requestedAux.reasonCodePresent)
                xml.AddElem(L"reasonCode", requestedAux.reasonCode.GetString());
        });
    // The code is written even if its text is empty, since the group's flag is the only test made.
    if (requestedStrokeCountPresent)
        AddGroup(xml, L"requestedStrokeCount", [&] { xml.AddElem(L"code", requestedStrokeCount.code.GetString()); });
    if (requestedCWCPresent)
        AddGroup(xml, L"requestedCWC", [&] { xml.AddElem(L"code", requestedCWC.code.GetString()); });
    if (requestedOverridePresent)
        AddGroup(xml, L"requestedOverride",
                 [&] { xml.AddElem(L"overrideState", BoolText(requestedOverride.overrideState)); });
    if (requestedKivmetrPresent)
        AddGroup(xml, L"requestedKivmetr", [&] {
            const CRequestedKivmetr& k = requestedKivmetr;
            // These three are written whatever they hold, so code that sets the group's flag must
            // fill them first.
            xml.AddElemInt(L"formatNumber", k.formatNumber);
            xml.AddElem(L"objectValue", k.objectValue.GetString());
            xml.AddElemInt(L"buttonNumber", k.buttonNumber);
            if (k.nextFormatPresent)
                xml.AddElem(L"nextFormat", BoolText(k.nextFormat));
            if (k.exitFunctionPresent)
                xml.AddElem(L"exitFunction", BoolText(k.exitFunction));
        });
    if (requestedQStatsPresent)
        AddGroup(xml, L"requestedQStats", [&] {
            const CRequestedQStats& q = requestedQStats;
            // An unset skill is left out altogether, rather than sent as a number that would read
            // as a real choice.
            if (q.objectSkillPresent)
                xml.AddElemInt(L"objectSkill", q.objectSkill);
            xml.AddElemInt(L"buttonNumber", q.buttonNumber);
            if (q.exitFunctionPresent)
                xml.AddElem(L"exitFunction", BoolText(q.exitFunction));
        });
    if (requestedSupAssistPresent)
        AddGroup(xml, L"requestedSupAssist", [&] {
            // Both children are optional and independent, so the group may go out with the skill,
            // the dialog, both or neither.
            const CRequestedSupAssist& s = requestedSupAssist;
            if (s.skillPresent)
                xml.AddElemInt(L"skill", s.skill);
            if (s.dialogIDPresent)
                xml.AddElem(L"dialogID", s.dialogID.GetString());
        });
    if (requestedSOPresent)
        AddGroup(xml, L"requestedSO", [&] {
            const CRequestedSO& so = requestedSO;
            // All four elements go out each time, an empty text included, so the group always has
            // the same shape.
            xml.AddElem(L"soType", so.soType.GetString());
            xml.AddElem(L"soEntity", so.soEntity.GetString());
            xml.AddElemInt(L"location", so.location);
            xml.AddElem(L"mode", so.mode.GetString());
        });
    // These two are plain texts like the leading rows but come after all the groups, which is why
    // they are not in that table.
    if (requestedEndSOPresent)
        xml.AddElem(L"requestedEndSO", requestedEndSO.GetString());
    if (requestedEndCoachPresent)
        xml.AddElem(L"requestedEndCoach", requestedEndCoach.GetString());
}

} // namespace SipEvents

#include "manager/config/RingerFile.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/xml/Markup.h"
#include "manager/message/IMessageManager.h"
#include "message/AudioMessages.h"

namespace Config {
namespace {

constexpr int kMaxRingerIndex = 8;
constexpr int kMaxActiveFrequencies = 4;
constexpr int kMaxNotes = 3;
constexpr int32_t kMaxFrequency = 3999;
// The first three frequencies sound at this amplitude, the fourth is silent.
constexpr int32_t kAmplitude = 22656;
constexpr unsigned kAudibleFrequencies = 3;

const wchar_t* const kNoteNames[] = {L"note_1", L"note_2", L"note_3"};

struct CadenceElement {
    const wchar_t* name;
    Utils::CArray<CCadence> CRingTone::*steps;
};
const CadenceElement kCadences[] = {
    {L"cadence_internal", &CRingTone::internalCadence},
    {L"cadence_external", &CRingTone::externalCadence},
    {L"cadence_priority", &CRingTone::priorityCadence},
    {L"cadence_intercom", &CRingTone::intercomCadence},
};
constexpr int kCadenceCount = sizeof kCadences / sizeof kCadences[0];

// The note value an element of a note sets; null for other elements.
int32_t CNote::*NoteField(const Utils::CStringW& name)
{
    if (name == L"pulse_state")
        return &CNote::PulseType;
    if (name == L"frequency")
        return &CNote::PulseFreqMask;
    if (name == L"duration")
        return &CNote::PulseTime;
    if (name == L"next_note")
        return &CNote::PulseNextState;
    return nullptr;
}

// The cadence value an element of a cadence step sets; null for others.
int32_t CCadence::*CadenceField(const Utils::CStringW& name)
{
    if (name == L"state")
        return &CCadence::Status;
    if (name == L"duration")
        return &CCadence::Duration;
    if (name == L"next_state")
        return &CCadence::NextState;
    if (name == L"next_index")
        return &CCadence::NextIndex;
    return nullptr;
}

// Walks RingerRec's children into one tone; the first invalid value stops it.
class CRingerReader {
public:
    CRingerReader(CRingTone& tone, uint32_t& index) : m_tone(tone), m_index(index) {}

    // Reads the current element of `xml` (a child of RingerRec); false when
    // the file is invalid.
    bool ReadChild(XML::CMarkup& xml);

private:
    // A counter read from the element's text: false outside [low, high].
    static bool ReadCount(XML::CMarkup& xml, int32_t low, int32_t high, int32_t& value);
    bool ReadFrequencies(XML::CMarkup& xml);
    bool ReadNote(XML::CMarkup& xml, int n);
    bool ReadCadence(XML::CMarkup& xml, Utils::CArray<CCadence>& steps, int& step);

    CRingTone& m_tone;
    uint32_t& m_index;
    int m_cadenceStep[kCadenceCount] = {}; // each cadence's next step
};

bool CRingerReader::ReadCount(XML::CMarkup& xml, int32_t low, int32_t high, int32_t& value)
{
    int32_t read = xml.GetElemData().ToInt();
    if (read < low || read > high)
        return false;
    value = read;
    return true;
}

bool CRingerReader::ReadChild(XML::CMarkup& xml)
{
    const Utils::CStringW name = xml.GetTagName();
    if (name == L"ringer_name") {
        m_tone.name = xml.GetElemData();
        return true;
    }
    if (name == L"ringer_index") {
        int32_t value = 0;
        if (!ReadCount(xml, 1, kMaxRingerIndex, value))
            return false;
        m_index = static_cast<uint32_t>(value - 1);
        return true;
    }
    if (name == L"type_of_wave")
        return ReadCount(xml, 1, 1, m_tone.waveType);
    if (name == L"number_of_active_frequencies")
        return ReadCount(xml, 1, kMaxActiveFrequencies, m_tone.activeFrequency);
    if (name == L"number_of_notes")
        return ReadCount(xml, 1, kMaxNotes, m_tone.noOfNotes);
    if (name == L"frequency_values")
        return ReadFrequencies(xml);
    for (int n = 0; n < kMaxNotes; ++n) {
        if (name == kNoteNames[n])
            return ReadNote(xml, n);
    }
    for (int c = 0; c < kCadenceCount; ++c) {
        if (name == kCadences[c].name)
            return ReadCadence(xml, m_tone.*kCadences[c].steps, m_cadenceStep[c]);
    }
    return true;
}

// Each child is one frequency; there may be no more than the active
// frequency count read before (none until it has been read).
bool CRingerReader::ReadFrequencies(XML::CMarkup& xml)
{
    bool valid = true;
    xml.IntoElem();
    while (valid && xml.FindElem()) {
        int32_t frequency = xml.GetElemData().ToInt();
        unsigned count = m_tone.freq.GetCount();
        valid = frequency >= 0 && frequency <= kMaxFrequency &&
                count < static_cast<unsigned>(m_tone.activeFrequency);
        if (valid) {
            m_tone.freq.Add(frequency);
            m_tone.amplitude.Add(count < kAudibleFrequencies ? kAmplitude : 0);
        }
    }
    xml.OutOfElem();
    return valid;
}

// Note n (0 to 2) may not be above the note count read before (0 until it
// has been read). Its values go to the list's note n when the list holds
// it, else to a note appended for this element.
bool CRingerReader::ReadNote(XML::CMarkup& xml, int n)
{
    bool valid = true;
    CNote* note = nullptr;
    xml.IntoElem();
    while (valid && xml.FindElem()) {
        int32_t CNote::*field = NoteField(xml.GetTagName());
        if (!field)
            continue;
        int32_t value = xml.GetElemData().ToInt();
        valid = value != -1 && n <= m_tone.noOfNotes;
        if (!valid)
            break;
        if (!note)
            note = m_tone.notes.GetAt(n);
        if (!note)
            note = m_tone.notes.Add(CNote());
        note->*field = value;
    }
    xml.OutOfElem();
    return valid;
}

// Each child is one step of the cadence, continuing the cadence's step
// number; each of the step's children sets one of its values and may not be
// empty.
bool CRingerReader::ReadCadence(XML::CMarkup& xml, Utils::CArray<CCadence>& steps, int& step)
{
    bool valid = true;
    xml.IntoElem();
    while (valid && xml.FindElem()) {
        CCadence& current = steps.GetAtGrow(step++);
        xml.IntoElem();
        while (valid && xml.FindElem()) {
            const Utils::CStringW data = xml.GetElemData();
            valid = !data.IsEmpty();
            int32_t CCadence::*field = CadenceField(xml.GetTagName());
            if (valid && field)
                current.*field = data.ToInt();
        }
        xml.OutOfElem();
    }
    xml.OutOfElem();
    return valid;
}

} // namespace

bool ReadRingerDefinition(const Utils::CStringW& text, CRingTone& tone, uint32_t& index)
{
    XML::CMarkup xml;
    if (!xml.SetDoc(text) || !xml.FindElem() || !xml.IntoElem() || !xml.FindElem(L"RingerRec"))
        return false;
    xml.IntoElem();
    CRingerReader reader(tone, index);
    bool any = false;
    while (xml.FindElem()) {
        any = true;
        if (!reader.ReadChild(xml))
            return false;
    }
    return any;
}

void ParseRingerFile(const Utils::CStringW& text, IMessageManager& bus)
{
    Msg::CXmlRingToneParsedEvent event;
    if (!ReadRingerDefinition(text, event.ringTone, event.index)) {
        Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_SCRIPTDATA,
            L"ParseRingerFile: not a valid ringer definition, nothing announced\n");
        return;
    }
    bus.SendMessage(&event, 0);
}

} // namespace Config

#include "manager/config/RingerFile.h"

#include "core/base/TextConversion.h"
#include "testing/TestText.h"
#include "manager/message/IMessageManager.h"
#include "message/AudioMessages.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Config;
using Utils::CStringW;

namespace {

using TestText::Wide;

std::string Ringer(const std::string& children)
{
    return "<Ringers><RingerRec>" + children + "</RingerRec></Ringers>";
}

std::string Steps(const Utils::CArray<CCadence>& steps)
{
    std::string text = "[";
    for (unsigned i = 0; i < steps.GetCount(); ++i) {
        const CCadence* s = steps.GetAt(static_cast<int>(i));
        text += (i ? " " : "") + std::to_string(s->Status) + "/" + std::to_string(s->Duration) + "/" +
                std::to_string(s->NextState) + "/" + std::to_string(s->NextIndex);
    }
    return text + "]";
}

// The tone in one line: the index, name, wave, counts, frequencies with
// their amplitudes, notes (type/mask/time/next) and the four cadences; or
// "invalid".
std::string ReadTone(const std::string& file)
{
    CRingTone tone;
    uint32_t index = 0;
    if (!ReadRingerDefinition(Wide(file), tone, index))
        return "invalid";
    std::string text = std::to_string(index) + " " + Utils::WideToUtf8(tone.name).GetString() + " wave " +
                       std::to_string(tone.waveType) + " freqs " + std::to_string(tone.activeFrequency) + ":";
    for (unsigned i = 0; i < tone.freq.GetCount(); ++i)
        text += " " + std::to_string(*tone.freq.GetAt(static_cast<int>(i))) + "@" +
                std::to_string(*tone.amplitude.GetAt(static_cast<int>(i)));
    text += " notes " + std::to_string(tone.noOfNotes) + ":";
    for (unsigned i = 0; i < tone.notes.GetCount(); ++i) {
        const CNote* n = tone.notes.GetAt(static_cast<int>(i));
        text += " " + std::to_string(n->PulseType) + "/" + std::to_string(n->PulseFreqMask) + "/" +
                std::to_string(n->PulseTime) + "/" + std::to_string(n->PulseNextState);
    }
    return text + " " + Steps(tone.internalCadence) + Steps(tone.externalCadence) + Steps(tone.priorityCadence) +
           Steps(tone.intercomCadence);
}

const std::string kCounts = "<number_of_active_frequencies>4</number_of_active_frequencies>"
                            "<number_of_notes>1</number_of_notes>";

std::string Frequencies(const std::string& values)
{
    return "<frequency_values>" + values + "</frequency_values>";
}

std::string Note(int n, const std::string& values)
{
    std::string tag = "note_" + std::to_string(n);
    return "<" + tag + ">" + values + "</" + tag + ">";
}

struct RingerCase {
    const char* what;
    std::string file;
    std::string expected;
};

TEST(RingerFileTest, ValidityAndValues)
{
    const std::string fullNote = "<pulse_state>1</pulse_state><frequency>0x3</frequency><duration>200</duration>"
                                 "<next_note>2</next_note><comment>x</comment>";
    const std::string step = "<step><state>1</state><duration>2000</duration><next_state>2</next_state>"
                             "<next_index>1</next_index></step>";
    const std::vector<RingerCase> cases = {
        {"a full definition; four frequencies sound at 22656 except the fourth",
         Ringer("<ringer_name>Chirp</ringer_name><ringer_index>3</ringer_index><type_of_wave>1</type_of_wave>" +
                kCounts + Frequencies("<f>440</f><f>480</f><f>0</f><f>3999</f>") + Note(1, fullNote) +
                "<cadence_internal>" + step + "<step><state>0</state></step></cadence_internal>"
                "<cadence_intercom>" + step + "</cadence_intercom><unknown><a><b/></a></unknown>"),
         "2 Chirp wave 1 freqs 4: 440@22656 480@22656 0@22656 3999@0 notes 1: 1/3/200/2 "
         "[1/2000/2/1 0/0/0/0][][][1/2000/2/1]"},
        {"only a name; no index gives 0", Ringer("<ringer_name>n</ringer_name>"),
         "0 n wave 0 freqs 0: notes 0: [][][][]"},
        {"ringer_index 8 is the last", Ringer("<ringer_index>8</ringer_index>"),
         "7  wave 0 freqs 0: notes 0: [][][][]"},
        {"ringer_index 0", Ringer("<ringer_index>0</ringer_index>"), "invalid"},
        {"ringer_index 9", Ringer("<ringer_index>9</ringer_index>"), "invalid"},
        {"ringer_index not a number", Ringer("<ringer_index>one</ringer_index>"), "invalid"},
        {"wave type 2", Ringer("<type_of_wave>2</type_of_wave>"), "invalid"},
        {"0 active frequencies", Ringer("<number_of_active_frequencies>0</number_of_active_frequencies>"),
         "invalid"},
        {"5 active frequencies", Ringer("<number_of_active_frequencies>5</number_of_active_frequencies>"),
         "invalid"},
        {"0 notes", Ringer("<number_of_notes>0</number_of_notes>"), "invalid"},
        {"4 notes", Ringer("<number_of_notes>4</number_of_notes>"), "invalid"},
        {"frequencies before their count", Ringer(Frequencies("<f>440</f>") + kCounts), "invalid"},
        {"more frequencies than the count",
         Ringer("<number_of_active_frequencies>1</number_of_active_frequencies>" +
                Frequencies("<f>440</f><f>480</f>")),
         "invalid"},
        {"frequency 4000", Ringer(kCounts + Frequencies("<f>4000</f>")), "invalid"},
        {"negative frequency", Ringer(kCounts + Frequencies("<f>-5</f>")), "invalid"},
        {"frequency not a number", Ringer(kCounts + Frequencies("<f>high</f>")), "invalid"},
        {"note_2 with one note is accepted",
         Ringer(kCounts + Note(1, fullNote) + Note(2, "<duration>50</duration>")),
         "0  wave 0 freqs 4: notes 1: 1/3/200/2 0/0/50/0 [][][][]"},
        {"note_3 with one note", Ringer(kCounts + Note(3, "<duration>50</duration>")), "invalid"},
        {"a note before the note count", Ringer(Note(2, "<duration>50</duration>") + kCounts), "invalid"},
        {"only note_2: its values go to the first note of the list",
         Ringer(kCounts + Note(2, "<frequency>1</frequency><duration>80</duration>")),
         "0  wave 0 freqs 4: notes 1: 0/1/80/0 [][][][]"},
        {"a note value that is not a number", Ringer(kCounts + Note(1, "<duration>long</duration>")), "invalid"},
        {"an empty cadence state",
         Ringer("<cadence_external><step><state></state><duration>1</duration></step></cadence_external>"),
         "invalid"},
        {"a cadence state that is not a number reads -1",
         Ringer("<cadence_priority><step><state>on</state><duration>1</duration></step></cadence_priority>"),
         "0  wave 0 freqs 0: notes 0: [][][-1/1/0/0][]"},
        {"a cadence given twice continues its steps",
         Ringer("<cadence_internal>" + step + "</cadence_internal><cadence_internal><s><state>5</state></s>"
                "</cadence_internal>"),
         "0  wave 0 freqs 0: notes 0: [1/2000/2/1 5/0/0/0][][][]"},
        {"RingerRec without children", Ringer(""), "invalid"},
        {"no RingerRec", "<Ringers><Other><ringer_name>n</ringer_name></Other></Ringers>", "invalid"},
        {"RingerRec as the root", "<RingerRec><ringer_name>n</ringer_name></RingerRec>", "invalid"},
        {"not XML", "ringer_name=n", "invalid"},
        {"cut off", Ringer("<ringer_name>n</ringer_name>").substr(0, 30), "invalid"},
        {"empty", "", "invalid"},
    };
    for (const RingerCase& c : cases)
        EXPECT_EQ(ReadTone(c.file), c.expected) << c.what;
}

class RecordingBus : public IMessageManager {
public:
    bool PutMessage(const Msg::MessagePtr&, int) override { return true; }
    bool SendMessage(const Msg::CBaseMessage* message, int destination) override
    {
        if (auto* event = dynamic_cast<const Msg::CXmlRingToneParsedEvent*>(message)) {
            if (destination <= 0)
                events.push_back(*event);
        }
        return true;
    }
    bool SendToSender(const Msg::CBaseMessage*) override { return true; }
    std::vector<Msg::CXmlRingToneParsedEvent> events;
};

TEST(RingerFileTest, ValidFilesAreAnnounced)
{
    RecordingBus bus;
    ParseRingerFile(Wide(Ringer("<ringer_name>Bell</ringer_name><ringer_index>2</ringer_index>")), bus);
    ParseRingerFile(Wide(Ringer("<ringer_index>12</ringer_index>")), bus);
    ParseRingerFile(Wide(Ringer("")), bus);
    ASSERT_EQ(bus.events.size(), 1u);
    EXPECT_EQ(bus.events[0].ringTone.name, L"Bell");
    EXPECT_EQ(bus.events[0].index, 1u);
    EXPECT_EQ(bus.events[0].category, 13);
}

// Random damage to a valid file never breaks the reader, and what it
// accepts stays within the file's limits.
TEST(RingerFileTest, DamagedFilesAreReadSafely)
{
    const std::string file = Ringer("<ringer_name>Chirp</ringer_name><ringer_index>3</ringer_index>" + kCounts +
                                    Frequencies("<f>440</f><f>480</f>") + Note(1, "<duration>2</duration>") +
                                    "<cadence_internal><s><state>1</state></s></cadence_internal>");
    const std::string pieces[] = {"<", ">", "/", "</f>", "<f>", "9", "-1", "0x", "&amp;", "<![CDATA[", "\xff", " "};
    std::mt19937 random(501);
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = file;
        for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
            size_t at = random() % (damaged.size() + 1);
            if (random() % 2)
                damaged.erase(at, random() % 8);
            else
                damaged.insert(at, pieces[random() % (sizeof pieces / sizeof pieces[0])]);
        }
        CRingTone tone;
        uint32_t index = 0;
        if (ReadRingerDefinition(Wide(damaged), tone, index)) {
            ASSERT_LE(index, 7u) << damaged;
            ASSERT_LE(tone.freq.GetCount(), 4u) << damaged;
            ASSERT_EQ(tone.amplitude.GetCount(), tone.freq.GetCount()) << damaged;
            ASSERT_LE(tone.notes.GetCount(), 3u) << damaged;
        }
    }
}

} // namespace

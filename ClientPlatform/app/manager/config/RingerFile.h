#pragma once
// Ringer definition files: XML files that the settings scripts name, each
// defining one tone of the tone generator (frequencies, notes and four
// cadences).
//
//   <anyRoot><RingerRec>
//     <ringer_name>Chirp</ringer_name>
//     <ringer_index>1..8</ringer_index>
//     <type_of_wave>1</type_of_wave>
//     <number_of_active_frequencies>1..4</number_of_active_frequencies>
//     <number_of_notes>1..3</number_of_notes>
//     <frequency_values><f>0..3999</f>...</frequency_values>   (after the count)
//     <note_1><pulse_state/><frequency/><duration/><next_note/></note_1>  (note_2, note_3)
//     <cadence_internal><step><state/><duration/><next_state/><next_index/></step>...
//     (cadence_external, cadence_priority, cadence_intercom)
//   </RingerRec></anyRoot>
//
// Children of RingerRec may come in any order; other elements are ignored.
// Integers are decimal, or hexadecimal after "0x"; other texts read as -1.
#include "core/base/StringW.h"
#include "core/data/DeviceRecords.h"

#include <cstdint>

class IMessageManager;

namespace Config {

// Reads a ringer definition into `tone` and `index` (the file's ringer_index
// minus 1, 0 when it gives none). True when RingerRec has at least one child
// and every value is valid; the walk stops at the first invalid value.
bool ReadRingerDefinition(const Utils::CStringW& text, CRingTone& tone, uint32_t& index);

// Reads the file and, when it is valid, announces its tone to every
// interested listener with a Msg::CXmlRingToneParsedEvent.
void ParseRingerFile(const Utils::CStringW& text, IMessageManager& bus);

} // namespace Config

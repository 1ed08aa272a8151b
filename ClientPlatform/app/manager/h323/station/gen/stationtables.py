#!/usr/bin/env python3
"""Emits the H.323 station model's tables from its committed tables.

    stationtables.py <buttontypes.def> <features.def> <settypes.def> <displayfonts.def> <out dir>
        <out>/manager/h323/station/StationTables.h: kButtonKeyWords (the key
        word of every button-type code 0 to 359, "" for none), kFeatures
        (feature id, slot, key word, listing name), kPhoneTypeRules (set type,
        module pattern, phone-type code, module bits, display mode, expansion)
        and the display's character tables kEuroFont and kKanaFont (bytes
        0x80 to 0xFF).

Rows (see each table's head): buttontypes '<code> <key word>' in code
order; features '<id> <slot> "<key word>" "<listing name>"', ids below 446,
slots 0 to 26 but 7, each once; settypes '<set type> <pattern> <code>
[bits=<n>] [mode=3] [expansion] [name=<model>]', set types below 237, a set
type's rows together, matching every presence of the modules and naming the
same model; displayfonts
'euro|kana <first byte> <UTF-16 unit>...' within 0x80 to 0xFF, each byte once,
every byte of euro given. A bad row fails the build.
"""

import re
import sys

from tablerows import TableError, run, split_words, table_lines, write_text

BUTTON_TYPES = 360
FEATURE_IDS = 446
SLOTS = 27
EMPTY_SLOT = 7
SET_TYPES = 237
KEY_WORD = re.compile(r"^[\x21-\x7e]+$")
QUOTED = re.compile(r'^"([^"\\]+)"$')
PATTERN = re.compile(r"^[01.]{3}$")
HEX_UNIT = re.compile(r"^[0-9A-Fa-f]{4}$")
NAME_OPTION = re.compile(r"^name=[A-Za-z0-9-]+$")
OUT = "manager/h323/station/StationTables.h"


def number(line, text, limit, what):
    if not text.isdigit() or int(text) >= limit:
        raise line.error("%r is not a %s below %d" % (text, what, limit))
    return int(text)


def read_button_types(path):
    """{code: key word}."""
    words = {}
    last = -1
    for line in table_lines(path):
        fields = split_words(line.text)
        if len(fields) != 2 or not KEY_WORD.match(fields[1]):
            raise line.error("not a '<code> <key word>' row")
        code = number(line, fields[0], BUTTON_TYPES, "button-type code")
        if code <= last:
            raise line.error("code %d out of order" % code)
        words[code] = fields[1]
        last = code
    if not words:
        raise TableError("%s: no button types" % path)
    return words


def read_features(path):
    """[(id, slot, key word, listing name)] in the table's order."""
    rows, ids, slots = [], set(), set()
    for line in table_lines(path):
        fields = split_words(line.text)
        quoted = [QUOTED.match(f) for f in fields[2:]]
        if len(fields) != 4 or not all(quoted):
            raise line.error('not a \'<id> <slot> "<key word>" "<name>"\' row')
        feature = number(line, fields[0], FEATURE_IDS, "feature id")
        slot = number(line, fields[1], SLOTS, "slot")
        if feature == 0 or slot == EMPTY_SLOT:
            raise line.error("feature id 0 and slot %d stay empty" % EMPTY_SLOT)
        if feature in ids or slot in slots:
            raise line.error("feature id or slot given twice")
        ids.add(feature)
        slots.add(slot)
        rows.append((feature, slot, quoted[0].group(1), quoted[1].group(1)))
    if not rows:
        raise TableError("%s: no features" % path)
    return rows


def read_set_types(path):
    """[(set type, pattern, code, bits, mode, expansion, name)] in the table's order."""
    rows = []
    for line in table_lines(path):
        fields = split_words(line.text)
        if len(fields) < 3 or not PATTERN.match(fields[1]) or not fields[2].isdigit():
            raise line.error("not a '<set type> <pattern> <code> [options]' row")
        set_type = number(line, fields[0], SET_TYPES, "set type")
        if rows and rows[-1][0] != set_type and set_type in {r[0] for r in rows}:
            raise line.error("set type %d: its rows apart" % set_type)
        bits, mode, expansion, name = 0, 2, False, ""
        for option in fields[3:]:
            if option.startswith("bits=") and option[5:].isdigit():
                bits = int(option[5:])
            elif option == "mode=3":
                mode = 3
            elif option == "expansion":
                expansion = True
            elif NAME_OPTION.match(option):
                name = option[5:]
            else:
                raise line.error("unknown option %r" % option)
        rows.append((set_type, fields[1], int(fields[2]), bits, mode, expansion, name))
    named = {}
    for row in rows:
        if row[0] in named and named[row[0]] != row[6]:
            raise TableError("%s: set type %d: its rows name it differently" % (path, row[0]))
        named[row[0]] = row[6]
    uncovered = sorted({r[0] for r in rows if not covers([p[1] for p in rows if p[0] == r[0]])})
    if uncovered:
        raise TableError("%s: set types whose patterns leave modules out: %s" % (path, uncovered))
    return rows


def covers(patterns):
    """Whether some pattern matches every presence of the three modules."""
    return all(any(all(p[i] in (".", "1" if (present >> i) & 1 else "0") for i in range(3)) for p in patterns)
               for present in range(8))


def read_fonts(path):
    """{"euro": [128 units], "kana": [128 units, 0xFFFF where not given]}."""
    fonts = {"euro": [None] * 128, "kana": [None] * 128}
    for line in table_lines(path):
        fields = split_words(line.text)
        if len(fields) < 3 or fields[0] not in fonts or not re.match(r"^[0-9a-f]{2}$", fields[1]):
            raise line.error("not a 'euro|kana <first byte> <unit>...' row")
        first = int(fields[1], 16)
        for i, unit in enumerate(fields[2:]):
            byte = first + i
            if not HEX_UNIT.match(unit) or not 0x80 <= byte <= 0xFF:
                raise line.error("%r at byte 0x%x is not a unit of 0x80 to 0xFF" % (unit, byte))
            if fonts[fields[0]][byte - 0x80] is not None:
                raise line.error("byte 0x%x given twice" % byte)
            fonts[fields[0]][byte - 0x80] = int(unit, 16)
    if None in fonts["euro"]:
        raise TableError("%s: the euro table lacks bytes" % path)
    fonts["kana"] = [0xFFFF if u is None else u for u in fonts["kana"]]
    return fonts


def units(values):
    return ",\n".join("    " + ", ".join("0x%04X" % v for v in values[i:i + 8]) for i in range(0, len(values), 8))


def emit(button_types, features, set_types, fonts):
    out = ["// Generated by gen/stationtables.py from defs/*.def. Do not edit.", "#pragma once", "",
           "#include <cstdint>", "", "namespace H323Control {", "namespace StationTables {", "",
           "constexpr const char* kButtonKeyWords[%d] = {" % BUTTON_TYPES]
    out += ['    "%s",' % button_types.get(code, "") for code in range(BUTTON_TYPES)]
    out += ["};", "", "struct FeatureRow {", "    int featureId;", "    int slot;", "    const wchar_t* keyWord;",
            "    const wchar_t* listingName;", "};", "", "constexpr FeatureRow kFeatures[] = {"]
    out += ['    {%d, %d, L"%s", L"%s"},' % row for row in features]
    out += ["};", "", "// A module pattern: 1 present, 0 absent, -1 either (modules A, B, C).",
            "struct PhoneTypeRule {", "    int setType;", "    int8_t pattern[3];", "    int phoneType;",
            "    uint32_t moduleBits;", "    int displayMode;", "    bool expansion;",
            "    const wchar_t* name; // the set type's model name, empty when it has none", "};", "",
            "constexpr PhoneTypeRule kPhoneTypeRules[] = {"]
    for set_type, pattern, code, bits, mode, expansion, name in set_types:
        marks = ", ".join({"1": "1", "0": "0", ".": "-1"}[c] for c in pattern)
        out.append('    {%d, {%s}, %d, %du, %d, %s, L"%s"},' % (set_type, marks, code, bits, mode,
                                                              "true" if expansion else "false", name))
    out += ["};", "", "constexpr uint16_t kEuroFont[128] = {", units(fonts["euro"]), "};", "",
            "constexpr uint16_t kKanaFont[128] = {", units(fonts["kana"]), "};", "",
            "} // namespace StationTables", "} // namespace H323Control", ""]
    return "\n".join(out)


def generate(button_types, features, set_types, fonts, out_dir):
    write_text(out_dir, OUT, emit(read_button_types(button_types), read_features(features),
                                  read_set_types(set_types), read_fonts(fonts)))


def main(argv):
    return run(generate, argv, 5, "usage: stationtables.py <buttontypes.def> <features.def> <settypes.def> "
                                  "<displayfonts.def> <out dir>")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Writes the browser's dial-code table from the phone-number library's data.

    tools/dialcode_rules.py > BrowserExtension/data/GetResource/data_tables/dialcode_rules.txt

Run by hand when the data should be renewed (Debian's python3-phonenumbers);
the output is committed and the build does not need Python.

Each line is "<country code>:<international prefix>:<rule>", the rule a
JavaScript pattern over the national number (the digits after the country
code), whose optional group "local" takes the trunk prefix. A rule holds no
":" (the reader splits at the first two), so its groups are plain ones.
Four rows are our own: 1 lists the valid area codes, 44 and 7 spell their
trunk prefix, and 353 names the numbers that need none (group "special").
"""

import itertools
import re
import sys

import phonenumbers
from phonenumbers import PhoneMetadata
from phonenumbers.phonenumberutil import COUNTRY_CODE_TO_REGION_CODE

GIVEN = {
    44: ("00", "(^(?<local>[0]{1}){0,1}[1-9]{1}[0-9]{8,10}$)"),
    7: ("810", None),
    353: ("00", None),
}
# Non-geographic codes have no prefix of their own: the ITU's usual one.
DEFAULT_PREFIX = "00"


def metadata(code):
    """The metadata of every region (or the one entity) sharing the code."""
    regions = COUNTRY_CODE_TO_REGION_CODE[code]
    found = []
    for region in regions:
        md = PhoneMetadata.metadata_for_region_or_calling_code(code, region)
        if md is not None:
            found.append(md)
    return found


def plain(pattern):
    return pattern.replace("(?:", "(")


def national_pattern(mds):
    parts = []
    for md in mds:
        pattern = md.general_desc.national_number_pattern
        if pattern and pattern not in parts:
            parts.append(pattern)
    return plain("|".join("(%s)" % p for p in parts)) if len(parts) > 1 else plain(parts[0])


def literal_prefix(pattern):
    """The shortest, lowest digit string the prefix pattern accepts."""
    if re.fullmatch(r"[0-9]+", pattern):
        return pattern
    compiled = re.compile(pattern)
    for length in range(1, 6):
        for digits in itertools.product("0123456789", repeat=length):
            text = "".join(digits)
            if compiled.fullmatch(text):
                return text
    raise ValueError("no literal prefix for %r" % pattern)


def international_prefix(md):
    preferred = (md.preferred_international_prefix or "").replace("~", "")
    if re.fullmatch(r"[0-9]+", preferred):
        return preferred
    if md.international_prefix:
        return literal_prefix(md.international_prefix)
    return DEFAULT_PREFIX


def trunk_prefix(mds):
    for md in mds:
        if md.national_prefix and re.fullmatch(r"[0-9]+", md.national_prefix):
            return md.national_prefix
    return None


def rule(trunk, pattern):
    local = "(?<local>%s){0,1}" % trunk if trunk else ""
    return "(^%s(%s)$)" % (local, pattern)


def nanp_area_codes():
    """Three-digit area codes with a valid number in some region of code 1."""
    codes = []
    for area in range(200, 1000):
        for exchange in range(200, 1000):
            number = phonenumbers.parse("+1%03d%03d1234" % (area, exchange))
            if phonenumbers.is_valid_number(number):
                codes.append("%03d" % area)
                break
    return codes


def row(code):
    mds = metadata(code)
    if code == 1:
        return "011", "(^(?<local>1){0,1}(%s)[0-9]{7}$)" % "|".join(nanp_area_codes())
    if code == 353:
        special = "(^(?<special>18[059]0[0-9]{6}|15[0-9]{8})$)"
        return "00", special + "|" + rule("0", national_pattern(mds))
    if code in GIVEN and GIVEN[code][1]:
        return GIVEN[code]
    prefix = GIVEN[code][0] if code in GIVEN else international_prefix(mds[0])
    return prefix, rule(trunk_prefix(mds), national_pattern(mds))


def main():
    for code in sorted(COUNTRY_CODE_TO_REGION_CODE):
        prefix, pattern = row(code)
        if ":" in pattern or ":" in prefix:
            raise ValueError("code %d: a ':' would cut the rule" % code)
        sys.stdout.write("%d:%s:%s\n" % (code, prefix, pattern))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the audio adaptor's sound files from defs/sounds.def.

    sounds.py <sounds.def> <out dir>
        <out>/share/<file name> for every row: 16 kHz 16-bit mono WAV files
        of sums of sines and silences, in the row's cadence

See defs/sounds.def for the rows; a bad row fails the build.
"""

import math
import os
import re
import struct
import sys
import wave

from tablerows import TableError, run, split_words, table_lines

RATE = 16000
# -16 dBFS per sine, so that a dual tone stays well below full scale.
AMPLITUDE = 32767 * 10 ** (-16 / 20)
NAME = re.compile(r"^[a-z0-9_]+\.wav$")
SEGMENT = re.compile(r"^(off|[0-9]+(?:\+[0-9]+)*):([0-9]+)$")
MAX_MS = 60000


def parse_segment(line, word):
    """(frequencies, ms) of one segment; no frequencies for silence."""
    match = SEGMENT.match(word)
    if not match:
        raise line.error("%r is not a '<frequencies>:<ms>' or 'off:<ms>' segment" % word)
    ms = int(match.group(2))
    if not 1 <= ms <= MAX_MS:
        raise line.error("%r lasts outside 1 to %d ms" % (word, MAX_MS))
    if match.group(1) == "off":
        return [], ms
    frequencies = [int(f) for f in match.group(1).split("+")]
    for frequency in frequencies:
        if not 20 <= frequency < RATE // 2:
            raise line.error("%d Hz is outside 20 Hz to %d Hz" % (frequency, RATE // 2 - 1))
    return frequencies, ms


def read_table(path):
    """The (file name, [(frequencies, ms)...]) rows in the table's order."""
    rows, names = [], set()
    for line in table_lines(path):
        words = split_words(line.text)
        if len(words) < 2:
            raise line.error("not a '<file name> <segment>...' row")
        name = words[0]
        if not NAME.match(name):
            raise line.error("%r is not a lower-case .wav file name" % name)
        if name in names:
            raise line.error("%s is defined twice" % name)
        names.add(name)
        segments = [parse_segment(line, word) for word in words[1:]]
        if not any(frequencies for frequencies, _ in segments):
            raise line.error("%s holds no tone" % name)
        rows.append((name, segments))
    if not rows:
        raise TableError("%s: the table holds no row" % path)
    return rows


def render(segments):
    """The 16-bit samples of the segments, one after the other. Each tone
    segment starts its sines at phase 0."""
    samples = []
    for frequencies, ms in segments:
        for n in range(RATE * ms // 1000):
            value = sum(math.sin(2 * math.pi * f * n / RATE) for f in frequencies)
            samples.append(int(round(AMPLITUDE * value)))
    return samples


def write_wav(path, samples):
    with wave.open(path + ".tmp", "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(samples), *samples))
    os.replace(path + ".tmp", path)


def generate(table, out_dir):
    rows = read_table(table)
    share = os.path.join(out_dir, "share")
    os.makedirs(share, exist_ok=True)
    for name, segments in rows:
        write_wav(os.path.join(share, name), render(segments))


if __name__ == "__main__":
    sys.exit(run(generate, sys.argv[1:], 2, "usage: sounds.py <sounds.def> <out dir>"))

"""Checks the reading of the sound table and the samples it gives."""

import os
import tempfile
import unittest

import sounds
from tablerows import TableError


class SoundTableTest(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "sounds.def")
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(text)
            return sounds.read_table(path)

    def test_reads_segments(self):
        rows = self.read("# comment\nbusy.wav 480+620:500 off:500\n")
        self.assertEqual(rows, [("busy.wav", [([480, 620], 500), ([], 500)])])

    def test_refuses_broken_tables(self):
        for text in ["busy.wav\n",                         # no segment
                     "busy.wav 480:0\n",                   # no length
                     "busy.wav 480\n",                     # no ':'
                     "busy.wav 9000:100\n",                # above half the rate
                     "busy.wav off:100\n",                 # no tone
                     "Busy.wav 480:100\n",                 # not lower case
                     "../busy.wav 480:100\n",              # not a bare name
                     "a.wav 480:100\na.wav 620:100\n",     # twice
                     ""]:                                  # no row
            with self.subTest(text=text), self.assertRaises(TableError):
                self.read(text)

    def test_samples_follow_the_cadence(self):
        samples = sounds.render([([1000], 10), ([], 5)])
        self.assertEqual(len(samples), 240)
        self.assertTrue(any(samples[:160]))
        self.assertFalse(any(samples[160:]))
        # Two sines at -16 dBFS each never clip.
        self.assertLess(max(abs(s) for s in sounds.render([([697, 1209], 100)])), 32767)

    def test_the_committed_table_reads(self):
        here = os.path.dirname(os.path.abspath(__file__))
        rows = sounds.read_table(os.path.join(here, "..", "defs", "sounds.def"))
        self.assertIn("dtmfpound.wav", [name for name, _ in rows])

"""Checks the reading of the codec table."""

import os
import tempfile
import unittest

import codectables
from tablerows import TableError

GOOD = ('codec 2 3 "G.711 A-Law"\nprofile 0 66 "Baseline"\n'
        'level 0 10 "1" 1485 99 148 64 175\n')


class CodecTableTest(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "codecs.def")
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(text)
            return codectables.read_tables(path)

    def test_reads_each_kind_of_row(self):
        self.assertEqual(self.read(GOOD),
                         ([(2, "G.711 A-Law"), (3, "G.711 A-Law")], [(66, "Baseline")],
                          [(10, "1", 1485, 99, 148, 64, 175)]))

    def test_levels_travel_in_the_elements_order(self):
        text = codectables.emit(*self.read(GOOD))
        # MaxMBPS, MaxFS, MaxDPB, MaxCPB, MaxBR after the leading 0.
        self.assertIn('{10, L"1", {0, 1485, 99, 148, 175, 64}}', text)

    def test_refuses_broken_tables(self):
        broken = [
            GOOD + 'codec 3 "Again"\n',                        # id named twice
            GOOD + 'profile 2 77 "Main"\n',                    # index gap
            GOOD + 'level 1 11 "1.1" 3000 396 337 192\n',      # a limit missing
            GOOD + 'level 1 11 1.1 3000 396 337 192 500\n',    # name not quoted
            GOOD + 'codec x "Name"\n',                         # not a number
            GOOD + 'tone 1 "x"\n',                             # unknown row
            'codec 2 "G.711 A-Law"\nprofile 0 66 "Baseline"\n',  # no level
        ]
        for text in broken:
            with self.subTest(text=text):
                with self.assertRaises(TableError):
                    self.read(text)


if __name__ == "__main__":
    unittest.main()

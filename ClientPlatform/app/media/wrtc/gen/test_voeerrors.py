"""Checks the reading of the engine's error-name table."""

import os
import tempfile
import unittest

import voeerrors
from tablerows import TableError


class VoEErrorTableTest(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "voeerrors.def")
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(text)
            return voeerrors.read_table(path)

    def test_reads_rows_and_emits_them(self):
        rows = self.read("# comment\n8001 VE_PORT_NOT_DEFINED\n8039 VE_ENABLE_IPV_FAILED\n")
        self.assertEqual(rows, [(8001, "VE_PORT_NOT_DEFINED"), (8039, "VE_ENABLE_IPV_FAILED")])
        self.assertIn('{8039, "VE_ENABLE_IPV_FAILED"},', voeerrors.emit(rows))

    def test_refuses_broken_tables(self):
        for text in ["8001\n",                                  # no name
                     "8001 VE_A\n8001 VE_B\n",                  # code twice
                     "8002 VE_A\n8001 VE_B\n",                  # out of order
                     "x VE_A\n",                                # not a number
                     "8001 ve_lower\n",                         # not a symbol
                     "8001 VE_A extra\n",                       # extra word
                     ""]:                                       # no row
            with self.subTest(text=text), self.assertRaises(TableError):
                self.read(text)

    def test_the_committed_table_reads(self):
        here = os.path.dirname(os.path.abspath(__file__))
        rows = voeerrors.read_table(os.path.join(here, "..", "defs", "voeerrors.def"))
        self.assertEqual(len(rows), 137)


if __name__ == "__main__":
    unittest.main()

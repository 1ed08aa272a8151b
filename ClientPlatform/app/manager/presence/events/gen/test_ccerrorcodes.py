"""Checks the reading of the contact-centre error response code table."""

import os
import tempfile
import unittest

import ccerrorcodes
from tablerows import TableError


class CCErrorCodeTableTest(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "ccerrorcodes.def")
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(text)
            return ccerrorcodes.read_table(path)

    def test_reads_rows_and_emits_them(self):
        names = self.read("# comment\n0 failedGeneric\n1 failedTemporary\n")
        self.assertEqual(names, ["failedGeneric", "failedTemporary"])
        text = ccerrorcodes.emit(names)
        self.assertIn('    L"failedTemporary",\n', text)
        self.assertIn("kCCErrorCodeCount = 2;", text)

    def test_refuses_broken_tables(self):
        for text in ["0\n",                          # no name
                     "1 failedGeneric\n",            # code not the position
                     "0 a\n0 b\n",                   # code twice
                     "0 a\n1 a\n",                   # name twice
                     "0 bad-name\n",                 # not a plain name
                     "0 a extra\n",                  # extra word
                     "# only a comment\n"]:          # no row
            with self.subTest(text=text), self.assertRaises(TableError):
                self.read(text)


if __name__ == "__main__":
    unittest.main()

"""Checks the reading of the device-services parameter table and what the
generator emits from it."""

import os
import tempfile
import unittest

import korpparameters
from tablerows import TableError

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "parameters.txt")


def read(text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "t.txt")
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(text)
        return korpparameters.read_table(path)


class TableTest(unittest.TestCase):
    def test_committed_table(self):
        rows = korpparameters.read_table(TABLE)
        self.assertEqual(153, len(rows))
        by_name = {name: (number, setting) for number, name, setting in rows}
        self.assertEqual((7, 1), by_name["H323_SIGNALING"])
        self.assertEqual((13, korpparameters.NONE), by_name["SIPSECURE"])
        self.assertEqual((15, korpparameters.SPECIAL), by_name["SIPPASSWORD"])
        self.assertEqual((158, 845), by_name["BLOCK_SSL_ERROR"])

    def test_bad_rows_name_their_line(self):
        cases = {
            "two words": "1 A_B\n",
            "a lower-case name": "1 Abc 5\n",
            "a number out of order": "2 A 1\n1 B 2\n",
            "a name twice": "1 A 1\n2 A 2\n",
            "a bad setting": "1 A x\n",
            "a zero number": "0 A 1\n",
        }
        for what, text in cases.items():
            with self.subTest(what), self.assertRaisesRegex(TableError, r"t\.txt:\d+: "):
                read(text)

    def test_emitted_rows(self):
        text = korpparameters.emit([(7, "H323_SIGNALING", 1), (15, "SIPPASSWORD", korpparameters.SPECIAL),
                                    (13, "SIPSECURE", korpparameters.NONE)])
        self.assertIn('{7, L"H323_SIGNALING", 1},', text)
        self.assertIn('{15, L"SIPPASSWORD", kSpecial},', text)
        self.assertIn('{13, L"SIPSECURE", kNoSetting},', text)


if __name__ == "__main__":
    unittest.main()

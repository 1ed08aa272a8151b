"""Checks the reading of the legacy control-name table and what the
generator emits from it."""

import os
import tempfile
import unittest

import legacynames
from tablerows import TableError

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "legacynames.txt")


def read(text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "t.txt")
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(text)
        return legacynames.read_table(path)


class TableTest(unittest.TestCase):
    def test_committed_table(self):
        rows = legacynames.read_table(TABLE)
        self.assertEqual(112, len(rows))
        self.assertEqual(("ConfigurationDialog_ServerTab_SIPRadioBtn",
                          "ConfigurationDialog_SettingsTab_ServerSettings_Signaling"), rows[0])
        self.assertEqual(("ConfigurationDialog_SettingsTab_Common_StayInTrayButton",
                          "ConfigurationDialog_SettingsTab_Common_MainWindowXPreferences"), rows[-1])

    def test_bad_rows_name_their_line(self):
        cases = {
            "one word": "A\n",
            "three words": "A B C\n",
            "a name with a dot": "A.b C\n",
            "a continued row": "A B\n  C D\n",
        }
        for what, text in cases.items():
            with self.subTest(what):
                with self.assertRaisesRegex(TableError, r"t\.txt:\d+: "):
                    read(text)

    def test_emitted_rows_keep_their_order(self):
        text = legacynames.emit([("Old_A", "New"), ("Old_B", "New")])
        self.assertLess(text.index('{"Old_A", "New"},'), text.index('{"Old_B", "New"},'))


if __name__ == "__main__":
    unittest.main()

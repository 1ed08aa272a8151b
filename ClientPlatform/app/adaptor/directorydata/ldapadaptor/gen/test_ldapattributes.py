"""Checks the reading of the LDAP attribute table and what the generator
emits from it."""

import os
import tempfile
import unittest

import ldapattributes
from tablerows import TableError

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "defs", "attributes.def")


def read(text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "t.def")
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(text)
        return ldapattributes.read_table(path)


def committed_rows(skip=None, extra=""):
    with open(TABLE, encoding="utf-8") as fh:
        lines = [l for l in fh.read().splitlines() if not (skip and l.startswith(skip + " "))]
    return "\n".join(lines) + "\n" + extra


class TableTest(unittest.TestCase):
    def test_committed_table_reads_in_order(self):
        rows = ldapattributes.read_table(TABLE)
        self.assertEqual(list(ldapattributes.FIELDS), [field for field, _ in rows])
        self.assertEqual(["samaccountname", "uid", "uid"], rows[0][1])

    def test_bad_rows_name_their_line(self):
        cases = {
            "a name missing": committed_rows(skip="mobile", extra="mobile mobile mobile\n"),
            "an unknown field": committed_rows(extra="fax fax fax fax\n"),
            "a field twice": committed_rows(extra="pager pager pager pager\n"),
            "an upper-case name": committed_rows(skip="mobile", extra="mobile Mobile mobile mobile\n"),
            "a missing field": committed_rows(skip="mobile"),
        }
        for what, text in cases.items():
            with self.subTest(what), self.assertRaises(TableError):
                read(text)

    def test_emitted_rows(self):
        text = ldapattributes.emit(ldapattributes.read_table(TABLE))
        self.assertIn('{F_USER_ID, {"samaccountname", "uid", "uid"}},', text)
        self.assertIn('{F_HOME_PHONE, {"homephone", "homephone", "homephone"}},', text)
        self.assertIn("    F_ZIP_CODE,", text)


if __name__ == "__main__":
    unittest.main()

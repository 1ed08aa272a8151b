"""Checks the reading of the message-type table and what the generator
emits from it."""

import os
import tempfile
import unittest

import messagetypes
from tablerows import TableError

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "defs", "messagetypes.def")


def read(text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "t.def")
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(text)
        return messagetypes.read_table(path)


def committed(extra="", drop=None):
    with open(TABLE, encoding="utf-8") as fh:
        lines = [l for l in fh.read().splitlines() if not (drop and drop in l)]
    return "\n".join(lines) + "\n" + extra


class TableTest(unittest.TestCase):
    def test_committed_table_gives_every_kind_in_three_versions(self):
        versions, rows = messagetypes.read_table(TABLE)
        self.assertEqual(["v1", "v1.1", "v1.2"], versions)
        self.assertEqual(29, len(rows))
        self.assertEqual(list(range(1, 30)), sorted(row["code"] for row in rows))
        text = messagetypes.emit(versions, rows)
        self.assertEqual(87, text.count("SHAPE_", text.index("kEntries")))
        self.assertIn('{"vnd.qelto.clientresources.call.HoldRequest.v1.1", '
                      '"vnd.qelto.clientresources.call.HoldResponse.v1.1"},', text)
        self.assertIn('{"vnd.qelto.clientresources.RegisterRequest.v1.2", '
                      '"vnd.qelto.clientresources.device.ActiveAudioDeviceChangedEvent.v1.2"},', text)

    def test_bad_rows_name_their_line(self):
        cases = {
            "a code twice": committed("4 Other request CExternalAppRequest\n"),
            "a kind twice": committed("40 RegisterRequest request CExternalAppRequest\n"),
            "an unknown shape": committed("40 Other square CExternalAppRequest\n"),
            "a class of another family": committed("40 Other request CRequest\n"),
            "a second error role": committed("40 Other error CExternalAppError role=error\n"),
            "an unknown option": committed("40 Other request CExternalAppRequest colour=red\n"),
            "a response without a row": committed("40 OtherRequest request CExternalAppRequest response=Nope\n"),
            "no versions": committed(drop="versions v1"),
            "a missing role": committed(drop="role=disconnect"),
        }
        for what, text in cases.items():
            with self.subTest(what), self.assertRaises(TableError):
                read(text)


if __name__ == "__main__":
    unittest.main()

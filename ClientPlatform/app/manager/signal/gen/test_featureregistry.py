"""Checks the reading of the feature registry's table."""

import os
import tempfile
import unittest

import featureregistry
from tablerows import TableError


class FeatureRegistryTableTest(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "featureregistry.def")
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(text)
            return featureregistry.read_table(path)

    def test_reads_rows_and_emits_them(self):
        rows = self.read('# c\nmct "active call" basic 7 no no\n'
                         'agent-login standalone complex 15 no yes qelto-zq-agent-id qelto-zq-agent-password\n')
        self.assertEqual(rows[0].category, "active call")
        self.assertEqual(rows[1].required, ["qelto-zq-agent-id", "qelto-zq-agent-password"])
        self.assertTrue(rows[1].per_session)
        text = featureregistry.emit(rows)
        self.assertIn('{L"mct", L"active call", L"basic", 7, false, false, nullptr, 0},', text)
        self.assertIn('kRequired1[] = {L"qelto-zq-agent-id", L"qelto-zq-agent-password"};', text)
        self.assertIn("kFeatureRegistryRowCount = 2;", text)

    def test_refuses_broken_tables(self):
        for text in ["mct basic 7 no no\n",            # a column missing
                     "Mct x basic 7 no no\n",           # not a feature name
                     "mct x basic seven no no\n",       # priority not a number
                     "mct x basic 7 maybe no\n",        # flag neither yes nor no
                     "mct x basic 7 no no Bad_Name\n",  # attribute name
                     "mct x b 7 no no\nmct x b 8 no no\n",  # name twice
                     "# nothing\n"]:                    # no row
            with self.subTest(text=text), self.assertRaises(TableError):
                self.read(text)


if __name__ == "__main__":
    unittest.main()

"""Checks the reading of the conference description extension's table and
what is emitted from it."""

import os
import tempfile
import unittest

import descriptionext
from tablerows import TableError


class DescriptionExtTableTest(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "descriptionext.def")
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(text)
            return descriptionext.read_table(path)

    def test_reads_rows_and_emits_members_and_table(self):
        fields, vocabularies = self.read("# comment\nattended boolean\nentry-tone-code enumeration tone=OFF,TONE\n"
                                         "exit-tone-code enumeration tone\norganization-name text\n"
                                         "passcode-duration integer\n")
        self.assertEqual([f.element for f in fields],
                         ["attended", "entry-tone-code", "exit-tone-code", "organization-name", "passcode-duration"])
        self.assertEqual(vocabularies, {"tone": ["OFF", "TONE"]})
        header = descriptionext.emit_header(fields, vocabularies)
        self.assertIn("    int32_t entryToneCode = -1;\n    bool entryToneCodePresent = false;\n", header)
        self.assertIn("    Utils::CStringW organizationName;\n    int32_t passcodeDuration", header)
        self.assertIn("extern const CVocabulary kToneVocabulary;", header)
        source = descriptionext.emit_source(fields, vocabularies)
        self.assertIn('const wchar_t* const kToneTexts[] = {L"OFF", L"TONE"};', source)
        self.assertIn('{L"exit-tone-code", CDescriptionExtField::ENUMERATION, nullptr, &Ext::exitToneCode, '
                      'nullptr, &Ext::exitToneCodePresent, &kToneVocabulary},', source)
        self.assertIn('{L"organization-name", CDescriptionExtField::TEXT, nullptr, nullptr, '
                      '&Ext::organizationName, nullptr, nullptr},', source)
        self.assertIn("kDescriptionExtFieldCount = 5;", source)

    def test_refuses_broken_tables(self):
        for text in ["attended\n",                              # no kind
                     "attended flag\n",                         # unknown kind
                     "Attended boolean\n",                      # not a lower-case name
                     "a boolean\na integer\n",                  # name twice
                     "a enumeration\n",                         # no vocabulary
                     "a enumeration tone\n",                    # vocabulary without texts
                     "a enumeration t=X\nb enumeration t=Y\n",  # vocabulary given twice
                     "a enumeration t=X,X\n",                   # a text twice
                     "a enumeration t=x\n",                     # not an upper-case text
                     "a boolean t\n",                           # vocabulary on a boolean
                     "# only a comment\n"]:                     # no row
            with self.subTest(text=text), self.assertRaises(TableError):
                self.read(text)


if __name__ == "__main__":
    unittest.main()

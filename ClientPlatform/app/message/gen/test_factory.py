"""Checks the reading of the secret-field list."""

import os
import tempfile
import unittest

import catalogue
import factory


class SecretListTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.write("enumerations.map", "")
        self.write("records.map", "")
        self.write("x.def", "ARequest 1 request category=7\n    user text\n    userPassword text\n"
                            "AResponse 2 response category=7\n    password text\n")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.dir.name, name), "w", encoding="utf-8") as fh:
            fh.write(text)

    def secrets(self, text):
        self.write("secrets.map", text)
        table = catalogue.Catalogue(self.dir.name, "x")
        return factory.load_secrets(table, os.path.join(self.dir.name, "secrets.map"))

    def test_lists_the_named_fields_by_type_id(self):
        self.assertEqual(self.secrets("# comment\nAResponse password\nARequest userPassword\n"),
                         [(1, "userPassword"), (2, "password")])

    def test_refuses_broken_lists(self):
        broken = [
            "ARequest userPassword\n",                                        # password of 2 missing
            "ARequest userPassword\nAResponse password\nARequest nope\n",     # no such field
            "ARequest userPassword\nAResponse password\nBRequest user\n",     # no such message
            "ARequest userPassword\nAResponse password\nAResponse password\n",
            "ARequest userPassword extra\nAResponse password\n",
        ]
        for text in broken:
            with self.subTest(text=text):
                with self.assertRaises(catalogue.TableError):
                    self.secrets(text)

    def test_conference_codes_must_be_listed(self):
        self.write("x.def", "ARequest 1 request category=7\n    pinCode text\n    moderatorCode text\n")
        with self.assertRaises(catalogue.TableError):
            self.secrets("ARequest pinCode\n")
        self.assertEqual(self.secrets("ARequest pinCode\nARequest moderatorCode\n"),
                         [(1, "moderatorCode"), (1, "pinCode")])


if __name__ == "__main__":
    unittest.main()

"""Tests of the generators' shared table reader."""
import contextlib
import io
import os
import tempfile
import unittest

from tablerows import TableError, report, split_fields, split_words, table_lines


class TableLinesTest(unittest.TestCase):
    def table(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".def", delete=False, encoding="utf-8", newline="") as fh:
            fh.write(text)
        self.addCleanup(os.remove, fh.name)
        return fh.name

    def test_rows_comments_and_continued_lines(self):
        path = self.table("# heading\n\n   \t\nFirst a b\r\n  more c  \n\t# indented comment\n"
                          "Second \"x\" # not a comment here\n")
        self.assertEqual([("%s:4" % path, "First a b", False), ("%s:5" % path, "more c", True),
                          ("%s:7" % path, 'Second "x" # not a comment here', False)],
                         list(table_lines(path)))

    def test_comment_marks(self):
        cases = [
            ("trailing comments", "a b # note\n# all\n  # indented\nc#d\n", {"trailing_comments": True},
             [(1, "a b"), (4, "c")]),
            ("another mark", "// note\n#define X\nY // kept\n", {"comment": "//"},
             [(2, "#define X"), (3, "Y // kept")]),
        ]
        for name, text, options, expected in cases:
            with self.subTest(name):
                path = self.table(text)
                self.assertEqual([("%s:%d" % (path, number), row) for number, row in expected],
                                 [(line.where, line.text) for line in table_lines(path, **options)])

    def test_a_lone_carriage_return_stays_in_its_row(self):
        path = self.table("a\rb\nc\n")
        self.assertEqual(["a\rb", "c"], [line.text for line in table_lines(path)])

    def test_errors_name_file_and_line(self):
        path = self.table("# only\nbad row\n")
        line = next(table_lines(path))
        self.assertEqual("%s:2: no good" % path, str(line.error("no good")))
        self.assertIsInstance(line.error("x"), TableError)

    def test_report_prints_the_error_and_fails(self):
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            status = report(TableError("t.def:3: bad kind 'x'"))
        self.assertEqual(1, status)
        self.assertEqual("t.def:3: bad kind 'x'\n", err.getvalue())


class SplitTest(unittest.TestCase):
    def test_words(self):
        cases = [
            ("a  b\tc", ["a", "b", "c"]),
            ('key="a b" c', ['key="a b"', "c"]),
            ('= "two words"', ["=", '"two words"']),
            ('x=""', ['x=""']),
            ("", []),
        ]
        for text, words in cases:
            with self.subTest(text):
                self.assertEqual(words, split_words(text))

    def test_fields(self):
        cases = [
            ("a|b|", ["a", "b", ""]),
            (" a | b", [" a ", " b"]),
            ("a\\|b|c\\\\", ["a|b", "c\\"]),
            ("a\\x", None),
            ("a\\", None),
        ]
        for text, fields in cases:
            with self.subTest(text):
                self.assertEqual(fields, split_fields(text, "|"))


if __name__ == "__main__":
    unittest.main()

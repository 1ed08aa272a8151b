"""Tests of paramspec.py: table errors name their file and line, the document,
the parameter numbers and the parameter facts follow the rows, and the log
category names come from the logger's category table."""
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

from cppout import facts_source, numbers_header
from logcategories import read_log_categories
from spectext import document_text
from table import TableError, read_tables

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "tests", "fixtures", "bad-parameter-table.def")
DEFS = os.path.join(HERE, "..", "defs")
LOG_CATEGORIES = os.path.join(HERE, "..", "..", "..", "core", "base", "LogCategories.def")
GOOD = "0|GroupAllocation|GROUP|int|0..999|0|reboot|466|v|CR|-|D0 X5|-|-|-|\n"


class ParamSpecTest(unittest.TestCase):
    def table(self, text):
        fh = tempfile.NamedTemporaryFile("w", suffix=".def", delete=False, encoding="utf-8")
        fh.write(text)
        fh.close()
        self.addCleanup(os.unlink, fh.name)
        return fh.name

    def run_generator(self, out, table):
        """Runs paramspec.py asking for every output; returns the result and
        the paths of the outputs."""
        paths = {name: os.path.join(out, name) for name in ("document.xml", "document.cpp", "facts.cpp", "numbers.h")}
        result = subprocess.run(
            [sys.executable, "-B", os.path.join(HERE, "paramspec.py"), "--log-categories", LOG_CATEGORIES,
             "--xml", paths["document.xml"], "--cpp", paths["document.cpp"], "--facts", paths["facts.cpp"],
             "--numbers", paths["numbers.h"], table],
            capture_output=True, text=True)
        return result, paths

    def test_bad_table_fails_the_build_with_its_line_and_writes_nothing(self):
        bad_update = self.table(GOOD + "1|B|B|int|0..1|0|none|466|s|CR|-|D0|-|40|-|\n")
        for table, message in [(FIXTURE, "bad-parameter-table.def:6: integer default 2 is outside 0..1"),
                               (bad_update, "%s:2: update category '40'" % bad_update)]:
            with self.subTest(table), tempfile.TemporaryDirectory() as out:
                result, paths = self.run_generator(out, table)
                self.assertNotEqual(0, result.returncode)
                self.assertIn(message, result.stderr)
                self.assertEqual([], [name for name, path in paths.items() if os.path.exists(path)])

    def test_generated_files(self):
        path = self.table(GOOD + "1|SipServerList|SIPSRVR|list|||none|466|s|CR|-|D0|list|26|immediate|\n"
                          "2|OwnAddress|IPADD|text|||none|466|s|CR|-|D0|one|17|-|\n")
        with tempfile.TemporaryDirectory() as out:
            result, paths = self.run_generator(out, path)
            self.assertEqual(0, result.returncode, result.stderr)
            with open(paths["numbers.h"], encoding="utf-8") as fh:
                numbers = fh.read()
            with open(paths["facts.cpp"], encoding="utf-8") as fh:
                facts = fh.read()
        self.assertIn("namespace Config {", numbers)
        self.assertIn("constexpr int32_t kParameterCount = 3;", numbers)
        self.assertEqual(["GroupAllocation = 0", "SipServerList = 1", "OwnAddress = 2"],
                         re.findall(r"constexpr int32_t (\w+ = \d+);", numbers.split("namespace Param {")[1]))
        self.assertEqual([("ADDRESS_CHECK_NONE", "-1", "false", "0"), ("ADDRESS_CHECK_LIST", "26", "true", "1"),
                          ("ADDRESS_CHECK_ONE", "17", "false", "2")],
                         re.findall(r"\{(ADDRESS_CHECK_\w+), (-?\d+), (\w+)\},  // (\d+)", facts))

    def test_row_errors(self):
        cases = [
            ("old thirteen fields", "0|A|A|int|0..1|0|none|466|s|CR|-|D0|\n", "13 fields instead of 16"),
            ("gap", GOOD + "2|B|B|int|0..1|0|none|466|s|CR|-|D0|-|-|-|\n", "parameter number 2 where 1 comes next"),
            ("not from 0", "1|A|A|int|0..1|0|none|466|s|CR|-|D0|-|-|-|\n", "parameter number 1 where 0 comes next"),
            ("beyond 719", "720|A|A|int|0..1|0|none|466|s|CR|-|D0|-|-|-|\n", "not a number from 0 to 719"),
            ("unknown type", "0|A|A|bool|0..1|0|none|466|s|CR|-|D0|-|-|-|\n", "type 'bool'"),
            ("range", "0|A|A|int|1|0|none|466|s|CR|-|D0|-|-|-|\n", "is not min..max"),
            ("reversed range", "0|A|A|int|5..1|3|none|466|s|CR|-|D0|-|-|-|\n", "minimum above its maximum"),
            ("text default", "0|A|A|int|0..1|x|none|466|s|CR|-|D0|-|-|-|\n", "integer default 'x' is not a number"),
            ("gap in options", "0|A|A|sel|0,2|0|none|466|s|CR|-|D0|-|-|-|\n", "not consecutive"),
            ("descending options", "0|A|A|sel|1,0|0|none|466|s|CR|-|D0|-|-|-|\n", "not consecutive"),
            ("unknown pattern", "0|A|A|text|Digits||none|466|s|CR|-|D0|-|-|-|\n", "string pattern 'Digits'"),
            ("action", "0|A|A|text|||later|466|s|CR|-|D0|-|-|-|\n", "action 'later'"),
            ("permission 7", "0|A|A|text|||none|476|s|CR|-|D0|-|-|-|\n", "permission '476'"),
            ("permission length", "0|A|A|text|||none|46|s|CR|-|D0|-|-|-|\n", "permission '46'"),
            ("category", "0|A|A|text|||none|466|x|CR|-|D0|-|-|-|\n", "unknown data category 'x'"),
            ("clear/reset", "0|A|A|text|||none|466|s|RC|-|D0|-|-|-|\n", "clear/reset 'RC'"),
            ("secure", "0|A|A|text|||none|466|s|CR|yes|D0|-|-|-|\n", "secure flag 'yes'"),
            ("precedence order", "0|A|A|text|||none|466|s|CR|-|D0 S5 X5|-|-|-|\n", "not in the order"),
            ("no default source", "0|A|A|text|||none|466|s|CR|-|X5|-|-|-|\n", "does not start with the default"),
            ("empty cell", "0|A|A|text|||none|466|s|CR|-|D0 X-|-|-|-|\n", "only the default source"),
            ("two blanks", "0|A|A|text|||none|466|s|CR|-|D0  X5|-|-|-|\n", "precedence cell ''"),
            ("chosen", "0|A|A|text|||none|466|s|CR|-|D0|-|-|-|colour\n", "unknown field 'colour'"),
            ("C++ keyword", "0|int|A|int|0..1|0|none|466|s|CR|-|D0|-|-|-|\n", "name 'int' is a C++ keyword"),
            ("address check", "0|A|A|text|||none|466|s|CR|-|D0|address|-|-|\n", "address check 'address'"),
            ("update category", "0|A|A|text|||none|466|s|CR|-|D0|-|34|-|\n", "update category '34'"),
            ("update text", "0|A|A|text|||none|466|s|CR|-|D0|-|x|-|\n", "update category 'x'"),
            ("announcement", "0|A|A|text|||none|466|s|CR|-|D0|-|13|now|\n", "announcement 'now'"),
            ("immediate alone", "0|A|A|text|||none|466|s|CR|-|D0|-|-|immediate|\n",
             "an immediate announcement needs an update category"),
            ("stray backslash", "0|A|A\\x|text|||none|466|s|CR|-|D0|-|-|-|\n", "a backslash escapes"),
            ("duplicate name", GOOD + "1|GroupAllocation|B|int|0..1|0|none|466|s|CR|-|D0|-|-|-|\n",
             "name GroupAllocation is also the name of parameter 0"),
            ("duplicate script", GOOD + "1|B|GROUP|int|0..1|0|none|466|s|CR|-|D0|-|-|-|\n",
             "script name 'GROUP' is also that of parameter 0"),
            ("tab", "0|A|A|text||\t|none|466|s|CR|-|D0|-|-|-|\n", "control character"),
        ]
        for name, text, message in cases:
            with self.subTest(name):
                path = self.table("# comment\n" + text)
                with self.assertRaises(TableError) as caught:
                    read_tables([path])
                line = text.count("\n") + 1
                self.assertIn("%s:%d: " % (path, line), str(caught.exception))
                self.assertIn(message, str(caught.exception))

    def test_rows_continue_across_tables_and_shared_script_name(self):
        first = self.table(GOOD + "1|B|VIDEO_H264_PAYLOAD|int|0..1|0|none|466|s|CR|-|D0|-|-|-|\n")
        second = self.table("2|C|VIDEO_H264_PAYLOAD|int|0..1|0|none|466|s|CR|-|D0|-|-|-|\n")
        rows = read_tables([first, second])
        self.assertEqual([0, 1, 2], [row.number for row in rows])
        with self.assertRaises(TableError):
            read_tables([second, first])

    def test_escapes_and_blanks_reach_the_document(self):
        path = self.table('0|Odd|A\\|B\\\\C |text||x<&"y|none|466|-|-|secure|D-|-|-|-|\n'
                     "1|Choice|CHOICE|sel||3|takeEffect|666|p,a|R|-|D0 Q6 I9|-|-|-|default\n")
        root = ET.fromstring(document_text(read_tables([path]), ["CONFIG"]))
        odd, choice = root.findall("parameter")
        self.assertEqual(["name", "parameterID", "string", "defaultPermissionLevel", "actionRequiredOnChange",
                          "setToDefaultOnCLEAR", "setToDefaultOnRESET", "dataCategory", "secure",
                          "precedence"], [child.tag for child in odd])
        self.assertEqual({"name": "A|B\\C ", "pattern": "", "maxLength": "255", "default": 'x<&"y'},
                         odd.find("string").attrib)
        self.assertEqual("true", odd.findtext("secure"))
        self.assertEqual(["false"] * 8, [c.text for c in odd.find("dataCategory")])
        self.assertEqual([("default", None)], [(c.tag, c.text) for c in odd.find("precedence")])
        self.assertEqual({"name": "CHOICE", "default": "3"}, choice.find("select").attrib)
        self.assertEqual([], list(choice.find("select")))
        self.assertEqual(["false", "true"], [choice.findtext("setToDefaultOnCLEAR"),
                                             choice.findtext("setToDefaultOnRESET")])
        self.assertEqual(["userPreference", "account"],
                         [c.tag for c in choice.find("dataCategory") if c.text == "true"])
        self.assertEqual([("default", "0"), ("QPR", "6"), ("internalSWproc", "9")],
                         [(c.tag, c.text) for c in choice.find("precedence")])

    def test_table_document_expands_its_patterns_and_defaults_fit_them(self):
        text = document_text(read_tables([os.path.join(DEFS, "parameters.def")]),
                             read_log_categories(LOG_CATEGORIES))
        root = ET.fromstring(text)  # expat expands the entities of the internal subset
        patterns = {p.get("name"): re.compile(p.findtext("pattern")) for p in root.findall("stringPattern")}
        self.assertTrue(patterns["LogCategoryString"].fullmatch("ZTL,SHRD_CONTROL,QPRMessage,8021x,"))
        self.assertTrue(patterns["AddressPortTransport"].fullmatch("10.0.0.5:5070;transport=TCP"))
        self.assertFalse(patterns["IPv4Address"].fullmatch("10.0.0.256"))
        for parameter in root.findall("parameter"):
            element = parameter[2]
            name = element.get("pattern")
            if not name:
                continue
            items = [element.get("default")]
            if element.tag == "stringList":
                items = re.split("[,;]", items[0])
            for item in items:
                self.assertTrue(patterns[name].fullmatch(item),
                                "%s: default %r does not fit %s" % (parameter.findtext("name"), item, name))

    def test_log_category_table(self):
        names = read_log_categories(LOG_CATEGORIES)
        self.assertEqual(["MSGMGR", "THREADWDOG"], names[:2])
        self.assertIn("8021X", names)
        self.assertEqual("SHRD_CONTROL", names[-1])
        cases = [
            ("stray text", "QELTO_LOG_CATEGORY(1, CORE)\nint x;\n", 2, "neither a comment nor"),
            ("lower case", "QELTO_LOG_CATEGORY(1, core)\n", 1, "neither a comment nor"),
            ("descending", "QELTO_LOG_CATEGORY(2, A)\nQELTO_LOG_CATEGORY(2, B)\n", 2, "does not ascend"),
            ("twice", "QELTO_LOG_CATEGORY(1, A)\nQELTO_LOG_CATEGORY(2, A)\n", 2, "listed twice"),
            ("alias first", "// names\nQELTO_LOG_ALIAS(B, A)\nQELTO_LOG_CATEGORY(1, A)\n", 2, "names no category"),
            ("empty", "// nothing\n", None, "holds no category"),
        ]
        for name, text, line, message in cases:
            with self.subTest(name):
                path = self.table(text)
                with self.assertRaises(TableError) as caught:
                    read_log_categories(path)
                where = "%s:%d" % (path, line) if line else path
                self.assertTrue(str(caught.exception).startswith(where + ": "), str(caught.exception))
                self.assertIn(message, str(caught.exception))


if __name__ == "__main__":
    unittest.main()

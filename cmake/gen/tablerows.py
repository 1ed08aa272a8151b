"""Reading the rows of the committed tables that the build's generators turn
into sources, and reporting a bad row.

A table is UTF-8 text, one row per line; a line ends at "\\n", and a "\\r"
before it is no part of the row. Lines that hold only blanks are passed
over, and so are comment lines: their first character after any blanks is
the table's comment mark ("#" unless the table says otherwise). With
trailing comments, a row also ends at the first comment mark in it. A line
that starts with a blank is marked as continuing the row above it; what
that means is the table's own affair.

A bad row stops the generator: TableError's text is "<file>:<line>: <what
is wrong>" ("<file>: ..." for the table as a whole), and report() prints it
and gives the exit status 1.

The generators find this module on PYTHONPATH, which the build sets
(cmake/Qelto.cmake); run by hand, set PYTHONPATH=<top>/cmake/gen.
Standard library only.
"""
import os
import sys
from collections import namedtuple

BLANKS = " \t"


class TableError(Exception):
    """A bad row or table; its text names the file and line."""


class Line(namedtuple("Line", "where text continued")):
    """One row's line: where it is ("<file>:<line>"), its text without the
    blanks around it, and whether it continues the row above it."""

    __slots__ = ()

    def error(self, message):
        return TableError(f"{self.where}: {message}")


def table_lines(path, comment="#", trailing_comments=False):
    """The lines of the table that hold a row, in order."""
    with open(path, encoding="utf-8", newline="") as table:
        lines = table.read().split("\n")
    for number, text in enumerate(lines, 1):
        if text.endswith("\r"):
            text = text[:-1]
        if trailing_comments:
            text = text.split(comment, 1)[0]
        row = text.strip(BLANKS)
        if not row or row.startswith(comment):
            continue
        yield Line(f"{path}:{number}", row, text[0] in BLANKS)


def split_words(text):
    """The blank-separated words of a row; a word may hold blanks between
    double quotes (key="a b"), which stay part of it."""
    words, word, quoted = [], [], False
    for ch in text:
        if ch == '"':
            quoted = not quoted
        elif ch in BLANKS and not quoted:
            if word:
                words.append("".join(word))
                word = []
            continue
        word.append(ch)
    if word:
        words.append("".join(word))
    return words


def split_fields(text, separator):
    """The fields of a row between separators, blanks included; a backslash
    takes the separator or a backslash literally. None when a backslash
    escapes anything else."""
    fields, field, i = [], [], 0
    while i < len(text):
        ch = text[i]
        if ch == "\\":
            if i + 1 >= len(text) or text[i + 1] not in (separator, "\\"):
                return None
            field.append(text[i + 1])
            i += 2
            continue
        if ch == separator:
            fields.append("".join(field))
            field = []
        else:
            field.append(ch)
        i += 1
    fields.append("".join(field))
    return fields


def write_text(out_dir, relative, text):
    """Writes a generated source to out_dir/relative (folders made as
    needed) through a temporary file, so that a build never compiles half
    a file; the path written."""
    path = os.path.join(out_dir, *relative.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "w", encoding="utf-8") as fh:
        fh.write(text)
    os.replace(path + ".tmp", path)
    return path


def report(error):
    """Prints a bad table's error (or the file error that stopped the
    reading) on stderr; the generator's exit status."""
    print(error, file=sys.stderr)
    return 1


def run(generate, argv, count, usage):
    """Runs a generator's generate(*argv) as its command: the exit status,
    2 with the usage line when argv does not hold count arguments, 1 with
    the error when a table is bad or a file cannot be read or written."""
    if len(argv) != count:
        print(usage, file=sys.stderr)
        return 2
    try:
        generate(*argv)
    except (TableError, OSError) as error:
        return report(error)
    return 0

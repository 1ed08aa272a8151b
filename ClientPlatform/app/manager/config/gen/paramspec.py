#!/usr/bin/env python3
"""Builds the files generated from the parameter tables.

    paramspec.py [--log-categories <LogCategories.def> --xml <out.xml> --cpp <out.cpp>]
                 [--facts <out.cpp>] [--numbers <out.h>] <table>...

The tables (defs/*.def) are read in the order given, one row per parameter;
their format is described at the top of defs/parameters.def. A table error
stops the build with "file:line: what is wrong" (tablerows) and writes
nothing. The
outputs, each written only when asked for:
  --xml, --cpp  the document ConfigParameterSpec.xml and the C++ source that
                embeds it (Config::ParameterSpecDocument); the log category
                pattern takes its names from the logger's category table
                (core/base/LogCategories.def)
  --facts       the C++ source of Config::FindParameterFacts
                (manager/config/ParameterFacts.h)
  --numbers     the header of the parameter numbers (Config::Param::<name>)
A file is rewritten only when its text changes.
"""

import argparse
import os
import sys

from cppout import document_source, facts_source, numbers_header
from logcategories import read_log_categories
from spectext import document_text
from table import read_tables
from tablerows import TableError, report


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8", newline="") as fh:
            if fh.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path + ".tmp", "w", encoding="utf-8", newline="") as fh:
        fh.write(text)
    os.replace(path + ".tmp", path)


def outputs(args):
    """The files to write, path to text; raises TableError."""
    rows = read_tables(args.tables)
    files = {}
    if args.xml:
        text = document_text(rows, read_log_categories(args.log_categories))
        files[args.xml] = text
        files[args.cpp] = document_source(text)
    if args.facts:
        files[args.facts] = facts_source(rows)
    if args.numbers:
        files[args.numbers] = numbers_header(rows)
    return files


def main(argv):
    parser = argparse.ArgumentParser(description="Builds the files generated from the parameter tables.")
    parser.add_argument("--log-categories", help="the logger's category table, for the document")
    parser.add_argument("--xml", help="the document to write")
    parser.add_argument("--cpp", help="the C++ source embedding the document")
    parser.add_argument("--facts", help="the C++ source of the parameter facts to write")
    parser.add_argument("--numbers", help="the header of the parameter numbers to write")
    parser.add_argument("tables", nargs="+", help="parameter tables, in row order")
    args = parser.parse_args(argv)
    if bool(args.xml) != bool(args.cpp) or bool(args.xml) != bool(args.log_categories):
        parser.error("--xml, --cpp and --log-categories go together")
    if not (args.xml or args.facts or args.numbers):
        parser.error("nothing to write")
    try:
        files = outputs(args)
    except (TableError, OSError) as error:
        return report(error)
    for path, text in files.items():
        write_if_changed(path, text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

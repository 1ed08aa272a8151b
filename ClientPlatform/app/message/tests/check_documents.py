#!/usr/bin/env python3
"""Checks written message documents with Python's own XML parser.

    check_documents.py <folder> <namespace>

Every file <Name>-<variant>.xml in the folder must be a well-formed UTF-8
document without an XML declaration, whose root element is <Name> in the
given namespace and whose elements each end with CR LF, with nothing else
between elements. Prints one line per fault; exits 1 when there was any.
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

# Between two tags only a line break may stand: no indentation, no stray text.
BETWEEN_TAGS = re.compile(r">([^<]*)<")
TAG_END = re.compile(r"(</[^>]+>|<[^>]+/>)(.?.?)", re.DOTALL)


def check(path, namespace):
    raw = open(path, "rb").read()
    text = raw.decode("utf-8")
    root_name = os.path.basename(path).rsplit("-", 1)[0]
    faults = []
    try:
        root = ET.fromstring(raw)
    except ET.ParseError as error:
        return ["not well-formed: %s" % error]
    if root.tag != "{%s}%s" % (namespace, root_name):
        faults.append("root is %s" % root.tag)
    if text.startswith("<?"):
        faults.append("has an XML declaration")
    for end, after in TAG_END.findall(text):
        if after != "\r\n":
            faults.append("%s not followed by CR LF" % end)
            break
    for gap in BETWEEN_TAGS.findall(text):
        if gap.strip() == "" and gap != "\r\n":
            faults.append("white space %r between tags" % gap)
            break
    return faults


def main():
    folder, namespace = sys.argv[1], sys.argv[2]
    names = sorted(n for n in os.listdir(folder) if n.endswith(".xml"))
    failed = 0
    for name in names:
        for fault in check(os.path.join(folder, name), namespace):
            print("%s: %s" % (name, fault))
            failed += 1
    print("%d documents checked, %d faults" % (len(names), failed))
    return 1 if failed or not names else 0


if __name__ == "__main__":
    sys.exit(main())

"""Reading the logger's category table (core/base/LogCategories.def).

Every line is empty, a "//" comment, QELTO_LOG_CATEGORY(<index>, <NAME>) with
ascending indices from 1, or QELTO_LOG_ALIAS(<ALIAS>, <NAME>) naming a
category listed above it. Anything else is an error at its line.
"""

import re

from table import TableError

CATEGORY = re.compile(r"QELTO_LOG_CATEGORY\((\d+), ([A-Z0-9_]+)\)\Z")
ALIAS = re.compile(r"QELTO_LOG_ALIAS\(([A-Z0-9_]+), ([A-Z0-9_]+)\)\Z")


def read_log_categories(path):
    """The category names in index order, then the aliases, as the category
    lists of the log settings accept them."""
    with open(path, encoding="utf-8") as fh:
        lines = fh.read().split("\n")
    names, aliases, last = [], [], 0
    for number, text in enumerate(lines, 1):
        text = text.strip()
        if text == "" or text.startswith("//"):
            continue
        category, alias = CATEGORY.match(text), ALIAS.match(text)
        if category:
            index = int(category.group(1))
            if index <= last:
                raise TableError(path, number, "category index %d does not ascend from %d" % (index, last))
            if category.group(2) in names:
                raise TableError(path, number, "category %s is listed twice" % category.group(2))
            last = index
            names.append(category.group(2))
        elif alias:
            if alias.group(2) not in names:
                raise TableError(path, number, "alias %s names no category listed above it" % alias.group(1))
            aliases.append(alias.group(1))
        else:
            raise TableError(path, number, "neither a comment nor a QELTO_LOG_CATEGORY or QELTO_LOG_ALIAS line")
    if not names:
        raise TableError(path, 0, "the table holds no category")
    return list(dict.fromkeys(names + aliases))

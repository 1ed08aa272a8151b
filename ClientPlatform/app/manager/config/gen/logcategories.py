"""Reading the logger's category table (core/base/LogCategories.def).

Every line is empty, a "//" comment, QELTO_LOG_CATEGORY(<index>, <NAME>) with
ascending indices from 1, or QELTO_LOG_ALIAS(<ALIAS>, <NAME>) naming a
category listed above it. Anything else is an error at its line.
"""

import re

from tablerows import TableError, table_lines

CATEGORY = re.compile(r"QELTO_LOG_CATEGORY\((\d+), ([A-Z0-9_]+)\)\Z")
ALIAS = re.compile(r"QELTO_LOG_ALIAS\(([A-Z0-9_]+), ([A-Z0-9_]+)\)\Z")


def read_log_categories(path):
    """The category names in index order, then the aliases, as the category
    lists of the log settings accept them."""
    names, aliases, last = [], [], 0
    for line in table_lines(path, comment="//"):
        category, alias = CATEGORY.match(line.text), ALIAS.match(line.text)
        if category:
            index = int(category.group(1))
            if index <= last:
                raise line.error("category index %d does not ascend from %d" % (index, last))
            if category.group(2) in names:
                raise line.error("category %s is listed twice" % category.group(2))
            last = index
            names.append(category.group(2))
        elif alias:
            if alias.group(2) not in names:
                raise line.error("alias %s names no category listed above it" % alias.group(1))
            aliases.append(alias.group(1))
        else:
            raise line.error("neither a comment nor a QELTO_LOG_CATEGORY or QELTO_LOG_ALIAS line")
    if not names:
        raise TableError("%s: the table holds no category" % path)
    return list(dict.fromkeys(names + aliases))

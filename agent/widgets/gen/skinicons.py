#!/usr/bin/env python3
"""Draws the skin's images from an icon theme's SVG files.

    skinicons.py <skinicons.txt> <theme's scalable folder> <out dir>
        <out>/skinicons/<image>.svg for every image of the table,
        <out>/skinicons.css with the style rules of the buttons that show
        them, and <out>/skinicons.qrc naming the images (relative to itself)
        under ":/Icons/Resources/skins/default/icons/" and the rules as
        ":/Icons/Resources/skins/default/skinicons.css".

A row "palette <name> <normal> <hover> <pressed> <disabled>" names four
colours (#rrggbb). A row "<image> <theme icon> <colour or palette>
[rotate=<degrees>] [button=<name>]..." draws <theme icon>.svg of the theme: the ink of the
theme's symbolic icons (its dark greys) becomes the colour, other colours
stay, and the drawing turns by the degrees about its centre. With a palette
the image comes in four files, <image>.svg, -hover, -pressed and -disabled,
one per colour. Each button=<name> gives the tool buttons of that "name"
property the image, in each state of a palette (:hover, :pressed,
:disabled). A bad row, a palette used before it is named, an image
named twice or a theme icon that is missing or not SVG fails the build.
"""

import re
import sys
from xml.sax.saxutils import escape

from tablerows import TableError, run, split_words, table_lines, write_text

SKIN = "/Icons/Resources/skins/default"
PREFIX = SKIN + "/icons"
STATES = ("", "-hover", "-pressed", "-disabled")
COLOUR = re.compile(r"^#[0-9a-fA-F]{6}$")
IMAGE = re.compile(r"^[A-Za-z0-9_-]+(/[A-Za-z0-9_-]+)*$")
ROTATE = re.compile(r"^rotate=(-?[0-9]+)$")
BUTTON = re.compile(r"^button=([A-Za-z0-9_-]+)$")
PSEUDO = {"": "", "-hover": ":hover", "-pressed": ":pressed", "-disabled": ":disabled"}
# The ink of the theme's symbolic icons, as attribute or style value.
INK = re.compile(r"#2e343[46]|#474747|rgb\(18\.039216%,\s*20\.392157%,\s*2[01]\.[0-9]+%\)", re.IGNORECASE)
ROOT = re.compile(r"<svg\b([^>]*)>(.*)</svg>", re.DOTALL)
VIEW_BOX = re.compile(r'viewBox="([^"]+)"')
SIZE = re.compile(r'\b(width|height)="([0-9.]+)(?:px)?"')


class Image:
    """One image of the table: its path under icons/ (without ".svg"), the
    theme icon, the colours (one, or the four states'), the turn and the
    "name"s of the buttons that show it."""

    def __init__(self, path, icon, colours, rotate, buttons=()):
        self.path, self.icon, self.colours, self.rotate = path, icon, colours, rotate
        self.buttons = tuple(buttons)

    def files(self):
        """(file under icons/, colour) of every file the image makes."""
        if len(self.colours) == 1:
            return [(self.path + ".svg", self.colours[0])]
        return [(self.path + state + ".svg", colour) for state, colour in zip(STATES, self.colours)]

    def rules(self):
        """The style rules of its buttons, one per button and state."""
        states = STATES if len(self.colours) > 1 else ("",)
        return ['QToolButton[name="%s"]%s { image: url(:%s/%s%s.svg); }' % (button, PSEUDO[state], PREFIX, self.path, state)
                for button in self.buttons for state in states]


def read_table(path):
    """The table's images in order."""
    palettes, images, seen, buttons_seen = {}, [], set(), set()
    for line in table_lines(path):
        words = split_words(line.text)
        if line.continued:
            raise line.error("a row does not continue")
        if words[0] == "palette":
            if len(words) != 6 or not all(COLOUR.match(w) for w in words[2:]):
                raise line.error("not a 'palette <name> <normal> <hover> <pressed> <disabled>' row")
            palettes[words[1]] = tuple(words[2:])
            continue
        if len(words) < 3 or not IMAGE.match(words[0]) or not IMAGE.match(words[1]):
            raise line.error("not an '<image> <theme icon> <colour or palette> [rotate=<degrees>] [button=<name>]...' row")
        if COLOUR.match(words[2]):
            colours = (words[2],)
        elif words[2] in palettes:
            colours = palettes[words[2]]
        else:
            raise line.error("%r is neither a colour nor a palette named above" % words[2])
        rotate, buttons = 0, []
        for word in words[3:]:
            turn, button = ROTATE.match(word), BUTTON.match(word)
            if turn:
                rotate = int(turn.group(1))
            elif button and button.group(1) not in buttons_seen:
                buttons.append(button.group(1))
                buttons_seen.add(button.group(1))
            elif button:
                raise line.error("the button %r is named twice" % button.group(1))
            else:
                raise line.error("%r is neither 'rotate=<degrees>' nor 'button=<name>'" % word)
        image = Image(words[0], words[1], colours, rotate, buttons)
        for name, _ in image.files():
            if name in seen:
                raise line.error("the image %r is named twice" % name)
            seen.add(name)
        images.append(image)
    return images


def draw(source, colour, rotate, where):
    """The SVG text of the theme icon's text source in the colour, turned;
    where(message) is the error of a source that is no drawing."""
    match = ROOT.search(source)
    if not match:
        raise where("is not an SVG drawing")
    box = VIEW_BOX.search(match.group(1))
    size = dict(SIZE.findall(match.group(1)))
    if box:
        x, y, width, height = (float(v) for v in box.group(1).replace(",", " ").split())
    elif "width" in size and "height" in size:
        x, y, width, height = 0.0, 0.0, float(size["width"]), float(size["height"])
    else:
        raise where("is an SVG drawing without a size")
    turn = ""
    if rotate:
        turn = ' transform="rotate(%d %g %g)"' % (rotate, x + width / 2, y + height / 2)
    body = INK.sub(colour, match.group(2)).strip()
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%g" height="%g" viewBox="%s">\n<g fill="%s"%s>\n%s\n</g>\n</svg>\n'
            % (width, height, "%g %g %g %g" % (x, y, width, height), colour, turn, body))


def generate(table, theme, out_dir):
    images = read_table(table)
    entries = []
    for image in images:
        source_path = "%s/%s.svg" % (theme, image.icon)
        where = lambda message, icon=image.icon: TableError("%s: the theme icon %r %s" % (table, icon, message))
        try:
            with open(source_path, encoding="utf-8") as fh:
                source = fh.read()
        except FileNotFoundError:
            raise where("is not in %s" % theme) from None
        for name, colour in image.files():
            write_text(out_dir, "skinicons/" + name, draw(source, colour, image.rotate, where))
            entries.append('  <file alias="%s">skinicons/%s</file>' % (escape(name), escape(name)))
    rules = ["/* Generated by gen/skinicons.py from skinicons.txt. Do not edit. */"]
    rules += [rule for image in images for rule in image.rules()]
    write_text(out_dir, "skinicons.css", "\n".join(rules) + "\n")
    qrc = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="%s">' % PREFIX]
    qrc += entries + ["</qresource>", '<qresource prefix="%s">' % SKIN, "  <file>skinicons.css</file>",
                      "</qresource>", "</RCC>", ""]
    write_text(out_dir, "skinicons.qrc", "\n".join(qrc))


def main(argv):
    return run(generate, argv, 3, "usage: skinicons.py <skinicons.txt> <theme's scalable folder> <out dir>")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""Checks the reading of the skin's image table and the images the generator
draws from a theme."""

import os
import re
import tempfile
import unittest

import skinicons
from tablerows import TableError

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "skinicons.txt")
THEME_ICON = ('<?xml version="1.0" encoding="UTF-8"?>\n'
              '<svg height="16px" viewBox="0 0 16 16" width="16px" xmlns="http://www.w3.org/2000/svg">\n'
              '<path d="m 1 1 h 14 v 14 z" fill="#2e3436"/><path d="m 2 2 h 1 z" style="fill:#e01b24"/>\n'
              '</svg>\n')


def write(folder, name, text):
    path = os.path.join(folder, *name.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text)
    return path


class TableTest(unittest.TestCase):
    def test_committed_table(self):
        images = skinicons.read_table(TABLE)
        files = dict(f for image in images for f in image.files())
        for name in ("buttons/Contacts.svg", "buttons/Contacts-hover.svg", "buttons/Contacts-pressed.svg",
                     "buttons/Contacts-disabled.svg", "other/tray-ready-ring.svg", "other/tray-spinner-7.svg",
                     "browser/Refresh-d.svg", "logo/tumk-logo.svg"):
            self.assertIn(name, files)
        self.assertEqual("#1473e6", files["buttons/Contacts-hover.svg"])
        rules = [rule for image in images for rule in image.rules()]
        self.assertIn('QToolButton[name="CancelCWC"]:pressed { image: url('
                      ':/Icons/Resources/skins/default/icons/buttons/CancelBox-pressed.svg); }', rules)

    def test_bad_rows_name_their_line(self):
        cases = {
            "two words": "a/b actions/x\n",
            "an unknown palette": "a/b actions/x dark\n",
            "a palette named after its use": "a/b actions/x p\npalette p #000000 #111111 #222222 #333333\n",
            "a palette of three colours": "palette p #000000 #111111 #222222\n",
            "a bad colour": "a/b actions/x #12345\n",
            "a bad turn": "a/b actions/x #123456 turn=4\n",
            "a bad button": "a/b actions/x #123456 button=a.b\n",
            "a button twice": "a/b actions/x #123456 button=B\na/c actions/y #123456 button=B\n",
            "a path with a dot": "a/b.svg actions/x #123456\n",
            "an image twice": "a/b actions/x #123456\na/b actions/y #123456\n",
            "a state's image twice": "palette p #000000 #111111 #222222 #333333\n"
                                     "a/b actions/x p\na/b-hover actions/y #123456\n",
            "a continued row": "a/b actions/x\n  #123456\n",
        }
        for what, text in cases.items():
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                path = write(folder, "t.txt", text)
                with self.assertRaisesRegex(TableError, re.escape(path) + r":\d+: "):
                    skinicons.read_table(path)


class DrawTest(unittest.TestCase):
    def generate(self, table, icons):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        theme = os.path.join(folder.name, "theme")
        for name, text in icons.items():
            write(theme, name + ".svg", text)
        out = os.path.join(folder.name, "out")
        skinicons.generate(write(folder.name, "t.txt", table), theme, out)
        return out

    def read(self, out, name):
        with open(os.path.join(out, *name.split("/")), encoding="utf-8") as fh:
            return fh.read()

    def test_palette_writes_the_four_states_and_their_buttons_rules(self):
        out = self.generate("palette p #000001 #000002 #000003 #000004\nbuttons/Call actions/call p button=Call\n"
                            "other/mark actions/call #000005 button=Mark\nother/plain actions/call #000006\n",
                            {"actions/call": THEME_ICON})
        for state, colour in (("", "#000001"), ("-hover", "#000002"), ("-pressed", "#000003"),
                              ("-disabled", "#000004")):
            text = self.read(out, "skinicons/buttons/Call%s.svg" % state)
            self.assertIn('fill="%s"' % colour, text)
            self.assertNotIn("#2e3436", text)
            self.assertIn("fill:#e01b24", text, "a colour other than the ink stays")
            self.assertNotIn("<?xml", text)
        qrc = self.read(out, "skinicons.qrc")
        self.assertIn('<qresource prefix="/Icons/Resources/skins/default/icons">', qrc)
        self.assertIn('<file alias="buttons/Call-pressed.svg">skinicons/buttons/Call-pressed.svg</file>', qrc)
        self.assertIn('<qresource prefix="/Icons/Resources/skins/default">\n  <file>skinicons.css</file>', qrc)
        url = "url(:/Icons/Resources/skins/default/icons/"
        self.assertEqual(self.read(out, "skinicons.css").splitlines()[1:], [
            'QToolButton[name="Call"] { image: %sbuttons/Call.svg); }' % url,
            'QToolButton[name="Call"]:hover { image: %sbuttons/Call-hover.svg); }' % url,
            'QToolButton[name="Call"]:pressed { image: %sbuttons/Call-pressed.svg); }' % url,
            'QToolButton[name="Call"]:disabled { image: %sbuttons/Call-disabled.svg); }' % url,
            'QToolButton[name="Mark"] { image: %sother/mark.svg); }' % url])

    def test_turn_about_the_centre_and_size_without_view_box(self):
        icon = '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="24"><path fill="#474747"/></svg>'
        out = self.generate("s/spin actions/s #abcdef rotate=45\n", {"actions/s": icon})
        text = self.read(out, "skinicons/s/spin.svg")
        self.assertIn('viewBox="0 0 16 24"', text)
        self.assertIn('transform="rotate(45 8 12)"', text)
        self.assertIn('<path fill="#abcdef"/>', text)

    def test_missing_or_broken_theme_icon_fails(self):
        for what, icons in {"missing": {}, "not SVG": {"actions/x": "PNG"},
                            "no size": {"actions/x": '<svg xmlns="http://www.w3.org/2000/svg"></svg>'}}.items():
            with self.subTest(what), self.assertRaisesRegex(TableError, "the theme icon 'actions/x'"):
                self.generate("a/b actions/x #123456\n", icons)


if __name__ == "__main__":
    unittest.main()

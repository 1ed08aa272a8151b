#!/usr/bin/env python3
"""Fails when a library includes a header of a library above it.

Reads the order from cmake/layers.txt (or the file given with --layers) and
every quoted #include of the C++ files under the listed folders. An include
names a library by the folder it resolves to: beside the including file, or
under one of the include roots. Headers generated into the build tree resolve
by their path alone ("message/CallSessionMessages.h" is the message
library's). Prints one line per offence and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ROOTS = ("ClientPlatform/app", "ClientPlatform/lib", "platform", "")
SOURCES = (".h", ".hpp", ".cpp", ".cc")


class Layer:
    def __init__(self, rank, name, folder, tests_only):
        self.rank, self.name, self.folder, self.tests_only = rank, name, folder, tests_only


def read_layers(path):
    layers = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) not in (2, 3) or (len(words) == 3 and words[2] != "tests-only"):
                raise SystemExit(f"{path}:{number}: expected 'name folder [tests-only]'")
            layers.append(Layer(len(layers), words[0], words[1].rstrip("/"), len(words) == 3))
    return layers


def owner(layers, relpath):
    """The layer whose folder holds relpath (the deepest one), or None."""
    best = None
    for layer in layers:
        if relpath == layer.folder or relpath.startswith(layer.folder + "/"):
            if best is None or len(layer.folder) > len(best.folder):
                best = layer
    return best


def resolve(layers, top, source_dir, include):
    """The layer an include names, or None when it names no library."""
    beside = os.path.normpath(os.path.join(source_dir, include))
    if os.path.exists(os.path.join(top, beside)):
        return owner(layers, beside)
    for root in ROOTS:
        candidate = os.path.normpath(os.path.join(root, include))
        if os.path.exists(os.path.join(top, candidate)):
            return owner(layers, candidate)
    for root in ROOTS:
        layer = owner(layers, os.path.normpath(os.path.join(root, include)))
        if layer:
            return layer
    return None


def in_tests(relpath):
    parts = relpath.split("/")
    return "tests" in parts or "fuzz" in parts


def check(top, layers):
    offences = []
    for layer in layers:
        base = os.path.join(top, layer.folder)
        for folder, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                relpath = os.path.relpath(os.path.join(folder, name), top)
                if owner(layers, relpath) is not layer:
                    continue  # a nested library's file, checked as its own
                with open(os.path.join(top, relpath), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for include in INCLUDE.findall(text):
                    target = resolve(layers, top, os.path.dirname(relpath), include)
                    if target is None:
                        offences.append(f'{relpath}: "{include}" names no listed library')
                    elif target.tests_only and not (in_tests(relpath) or layer.tests_only):
                        offences.append(f'{relpath}: "{include}" is for tests only')
                    elif target.rank > layer.rank and not target.tests_only and not layer.tests_only:
                        offences.append(f'{relpath}: {layer.name} includes "{include}" of '
                                        f'{target.name}, which is above it')
    return offences


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--top", default=os.path.dirname(here))
    parser.add_argument("--layers")
    args = parser.parse_args(argv)
    layers_path = args.layers or os.path.join(args.top, "cmake", "layers.txt")
    layers = read_layers(layers_path)
    offences = check(args.top, layers)
    for line in offences:
        print(line)
    if offences:
        print(f"{len(offences)} include(s) break the order of {layers_path}")
        return 1
    print(f"layers: {len(layers)} libraries in order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

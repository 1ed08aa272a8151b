#!/usr/bin/env python3
"""Fails when a file the installation holds is not in the staged tree.

The staged tree (<build>/stage) is the installation's layout in the build
folder, where scripts/run.sh and the tests run the program. This installs the
build into a temporary folder (cmake --install, after the build), compares
the installed files with the staged ones by their paths below the two roots,
and removes the folder again. An installed file that the stage lacks is an
offence, named with the place where a file of its name is staged instead when
there is one. Prints one line per offence and exits 1 when there is any.
"""
import argparse
import os
import subprocess
import sys
import tempfile


def files(root):
    """The paths of the files (and links) below root, relative to it."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def compare(installed, staged):
    """One line per installed path that is not staged at the same place."""
    by_name = {}
    for path in staged:
        by_name.setdefault(os.path.basename(path), []).append(path)
    offences = []
    for path in sorted(installed - staged):
        elsewhere = sorted(by_name.get(os.path.basename(path), []))
        if elsewhere:
            offences.append(f"{path}: staged as {', '.join(elsewhere)}")
        else:
            offences.append(f"{path}: not staged")
    return offences


def install(cmake, build, prefix):
    """Installs the build into prefix; raises SystemExit with the reason."""
    result = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        raise SystemExit(f"cmake --install {build} failed (is the build complete?):\n{result.stdout[-4000:]}")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--stage", help="the staged tree (default: <build>/stage)")
    parser.add_argument("--cmake", default="cmake", help="the cmake program")
    args = parser.parse_args(argv)
    stage = args.stage or os.path.join(args.build, "stage")
    if not os.path.isdir(stage):
        raise SystemExit(f"no staged tree at {stage}")
    # Beside the build, on its file system (not a memory-backed /tmp).
    with tempfile.TemporaryDirectory(prefix="install-check-", dir=args.build) as prefix:
        install(args.cmake, args.build, prefix)
        offences = compare(files(prefix), files(stage))
    for offence in offences:
        print(offence)
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

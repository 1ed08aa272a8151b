#!/usr/bin/env python3
"""Writes cmake/hot-functions.txt, the order in which the optimised build lays
out the functions that a call's start runs (cmake/CompileOptions.cmake).

The list comes from two runs of the release build's call_setup_bench under
callgrind:
  1. what the session manager runs for a create-session request (the path
     from the request to the INVITE on the wire, and what follows it on
     that thread), most instructions first;
  2. after those, everything else the process runs while the calls go on
     (from the first call's request to the last one's: the other threads'
     share of the calls, the answers, the ends), most instructions first.
Start-up and shut-down are left out, and so are the functions' cold parts
(".cold"), which the compiler keeps apart on purpose.

Run it as root (the benchmark captures kamailio's port on the loopback) after
changes that rename or add functions on a call's path: the linker passes
over names that a program no longer has, so a stale list lays out less but
breaks nothing.

  scripts/hot-functions.py
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "build", "release", "bench", "call_setup_bench")
OUTPUT = os.path.join(ROOT, "cmake", "hot-functions.txt")
# CSessionManager::OnRequestCreateSession(const CCreateSessionRequest&)
REQUEST_PREFIX = "_ZN7Control15CSessionManager22OnRequestCreateSession"
# One function of callgrind_annotate's listing: "<cost> (<share>)
# <file>:<function> [<object>]", the function's name not demangled.
LISTED = re.compile(r"^\s*([\d,]+) \([^)]*\)\s+\S*?:(\S+) \[(.+)\]$")

HEADER = """\
# The functions that a call's start runs, in the order the optimised build
# lays them out (one per line, as the linker names them): written by
# scripts/hot-functions.py from a profile of bench/call_setup_bench; do not
# edit by hand.
"""


def run(command, **kwargs):
    done = subprocess.run(command, **kwargs)
    if done.returncode != 0:
        sys.exit(f"failed ({done.returncode}): {' '.join(command)}")
    return done


def request_symbol():
    """The linker's name of the session manager's create-session handler."""
    listing = run(["nm", BENCH], capture_output=True, text=True).stdout
    for line in listing.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] == "T" and parts[2].startswith(REQUEST_PREFIX):
            return parts[2]
    sys.exit(f"{BENCH} has no {REQUEST_PREFIX}...")


def profile(folder, name, options):
    """Runs the benchmark once under callgrind; the output files' prefix."""
    out = os.path.join(folder, name)
    run(["valgrind", "--tool=callgrind", "--demangle=no", f"--callgrind-out-file={out}", *options,
         BENCH, "--benchmark_repetitions=1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return out


def costs(files):
    """Instructions per function of the benchmark's own code, summed over the
    profiles, most first."""
    total = {}
    for path in files:
        listing = run(["callgrind_annotate", "--threshold=100", path], capture_output=True, text=True).stdout
        for line in listing.splitlines():
            found = LISTED.match(line)
            if not found or found.group(3) != BENCH or found.group(2).endswith(".cold"):
                continue
            name = found.group(2)
            total[name] = total.get(name, 0) + int(found.group(1).replace(",", ""))
    return [name for name, _ in sorted(total.items(), key=lambda item: (-item[1], item[0]))]


def main():
    run([os.path.join(ROOT, "scripts", "build.sh"), "--keep-tests", "release", "call_setup_bench"])
    request = request_symbol()
    with tempfile.TemporaryDirectory() as folder:
        path = profile(folder, "path", ["--collect-atstart=no", f"--toggle-collect={request}"])
        calls = profile(folder, "calls", [f"--dump-before={request}"])
        # calls.1 runs up to the first request; the last part (no number)
        # holds the last call and the shut-down.
        parts = [os.path.join(folder, f) for f in os.listdir(folder)
                 if re.fullmatch(r"calls\.\d+", f) and f != "calls.1"]
        if not parts:
            sys.exit("the benchmark made no calls under callgrind")
        first = costs([path])
        seen = set(first)
        rest = [name for name in costs(parts) if name not in seen]
    with open(OUTPUT, "w", encoding="utf-8") as out:
        out.write(HEADER)
        out.write("".join(name + "\n" for name in first + rest))
    print(f"{OUTPUT}: {len(first)} functions of the request's path, {len(rest)} more of the calls")


if __name__ == "__main__":
    main()

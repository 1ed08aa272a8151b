#!/usr/bin/env python3
"""Checks that a program's code is laid out in the order of the layout list
(cmake/hot-functions.txt): the listed functions that the program has must
lie at rising addresses, in the list's order, side by side (all within the
list's own span, not spread over the program's code).

  scripts/check-hot-layout.py --list cmake/hot-functions.txt PROGRAM...

Prints one line per program that is not laid out so and exits with 1.
"""
import argparse
import subprocess
import sys

# Functions of the list that a program must have for the check to mean
# anything (the program's start-up alone pulls in far more than these).
MIN_PRESENT = 50


def listed(path):
    with open(path, encoding="utf-8") as text:
        return [line.strip() for line in text if line.strip() and not line.lstrip().startswith("#")]


def code_addresses(program):
    """Address and size of each function the program defines."""
    out = subprocess.run(["nm", "--defined-only", "--print-size", program], capture_output=True, text=True,
                         check=True).stdout
    found = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in "tTW":
            found.setdefault(parts[3], (int(parts[0], 16), int(parts[1], 16)))
    return found


def problem(names, program):
    """What is wrong with the program's layout; None when nothing is."""
    code = code_addresses(program)
    present = [(name, code[name]) for name in names if name in code]
    if len(present) < MIN_PRESENT:
        return f"only {len(present)} of the list's functions are in it"
    for (before, (low, _)), (name, (address, _)) in zip(present, present[1:]):
        # Aliases (a constructor's complete and base forms) share an address.
        if address < low:
            return f"{name} lies before {before}, which the list puts first"
    span = present[-1][1][0] + present[-1][1][1] - present[0][1][0]
    size = sum(length for _, (_, length) in present)
    # Alignment padding between the functions, and code of theirs that the
    # list does not name (a function's parts split off), stay well within it.
    if span > 2 * size:
        return f"the list's {len(present)} functions ({size} bytes) are spread over {span} bytes"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", required=True)
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    names = listed(args.list)
    failed = False
    for program in args.programs:
        wrong = problem(names, program)
        if wrong:
            print(f"{program}: not laid out by {args.list}: {wrong}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

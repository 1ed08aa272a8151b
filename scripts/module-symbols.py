#!/usr/bin/env python3
"""The symbols a module takes from the program that loads it.

A module built to take the program's own code from the program finds at
load time only what the program exports, and of that only what the
program's link kept: a function of a library that the program itself never
calls is missing, and the load fails.

    module-symbols.py list MODULE OUT
        writes the linker's dynamic list of the module's undefined symbols
        (the program exports only these: -Wl,--dynamic-list=OUT)
    module-symbols.py check PROGRAM MODULE
        looks each undefined symbol of the module up in the program's
        dynamic symbols and in the shared libraries the module needs (ldd);
        prints the missing ones and exits 1 when there is any
"""
import subprocess
import sys


def dynamic_symbols(path, defined):
    flag = "--defined-only" if defined else "--undefined-only"
    out = subprocess.run(["nm", "-D", flag, path], capture_output=True, text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        words = line.split()
        if not words:
            continue
        kind, name = words[-2], words[-1]
        # Weak references may stay unresolved.
        if not defined and kind in ("w", "v"):
            continue
        names.add(name.split("@")[0])
    return names


def needed_libraries(module):
    out = subprocess.run(["ldd", module], capture_output=True, text=True, check=True).stdout
    libraries = []
    for line in out.splitlines():
        if "=>" in line:
            path = line.split("=>")[1].split("(")[0].strip()
            if path.startswith("/"):
                libraries.append(path)
    return libraries


def write_list(module, out):
    names = sorted(dynamic_symbols(module, False))
    text = "{\n" + "".join(f"  {name};\n" for name in names) + "};\n"
    # Unchanged content keeps its time, so the program is not linked again.
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


def check(program, module):
    available = dynamic_symbols(program, True)
    for library in needed_libraries(module):
        available |= dynamic_symbols(library, True)
    missing = sorted(dynamic_symbols(module, False) - available)
    if missing:
        names = subprocess.run(["c++filt"], input="\n".join(missing), capture_output=True, text=True).stdout
        for name in names.splitlines():
            print(f"{module}: {name} is in neither {program} nor a library the module needs")
        return 1
    print(f"{module}: every symbol resolves")
    return 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "list":
        return write_list(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 4 and sys.argv[1] == "check":
        return check(sys.argv[2], sys.argv[3])
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Checks that a shared object exports exactly the given names.

usage: check_exports.py FILE NAME[,NAME...]

Reads the defined dynamic symbols with `nm -D --defined-only` and reports
every name missing from them and every defined name not in the list (the
linker's own section markers aside).  Exit 0 when they match, else 1.
"""
import subprocess
import sys

LINKER_MARKERS = {"_init", "_fini", "_edata", "_end", "__bss_start"}


def defined_symbols(path):
    out = subprocess.run(["nm", "-D", "--defined-only", path], check=True,
                         capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 2:
            name = fields[-1].split("@")[0]
            if name not in LINKER_MARKERS:
                names.add(name)
    return names


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 1
    expected = {n for n in argv[2].split(",") if n}
    actual = defined_symbols(argv[1])
    missing = sorted(expected - actual)
    extra = sorted(actual - expected)
    for name in missing:
        print(f"missing export: {name}")
    for name in extra:
        print(f"unexpected export: {name}")
    return 0 if not missing and not extra else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Checks that no file includes a header of a floor above its own.

The folders are floors, ground first: base, then surface, then the codec and the GIF decoder,
then what stands on them. A file may include headers of its own folder and of the floors
below it, as the table says; the programs, tests, benchmarks and fuzz targets on top may use
everything but each other. Prints every include that breaks the rule and exits 1 when there
is one.
"""
import pathlib
import re
import sys

LIBRARIES = {"base", "surface", "codec", "gif", "formats", "qtimage"}
ALLOWED = {
    "base": {"base"},
    "surface": {"base", "surface"},
    "codec": {"base", "surface", "codec"},
    "gif": {"base", "surface", "gif"},
    "formats": {"base", "surface", "codec", "gif", "formats"},
    "qtimage": {"base", "surface", "qtimage"},
    "app": LIBRARIES | {"app"},
    # Guests and programs: the libraries, never the viewer's windows or commands.
    "picconv": LIBRARIES | {"picconv"},
    "plugins": LIBRARIES | {"plugins"},
    "web": LIBRARIES | {"web"},
    # qavconv is the viewer's headless twin: it runs the viewer's own commands.
    "tools": LIBRARIES | {"app", "tools"},
    "tests": LIBRARIES | {"app", "tools", "plugins", "picconv", "web", "tests", "bench"},
    "bench": LIBRARIES | {"app", "tools", "plugins", "tests", "bench"},
    "fuzz": LIBRARIES | {"app", "plugins", "fuzz"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"', re.M)
SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}


def faults(top):
    for path in sorted(top.rglob("*")):
        relative = path.relative_to(top)
        if path.suffix not in SOURCE_SUFFIXES or relative.parts[0].startswith(("build", ".")):
            continue
        floor = relative.parts[0]
        allowed = ALLOWED.get(floor)
        if allowed is None:
            yield f"{relative}: the folder {floor}/ has no place among the floors"
            continue
        for match in INCLUDE.finditer(path.read_text(errors="replace")):
            included = match.group(1)
            if included in ALLOWED and included not in allowed:
                yield f"{relative}: includes {match.group(0).strip()} from {included}/ above it"


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(faults(top))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

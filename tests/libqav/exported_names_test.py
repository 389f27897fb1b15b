#!/usr/bin/env python3
"""The shared library exports its qav_* functions and nothing else, under a soname that
carries the major version.

    exported_names_test.py LIBRARY
"""
import re
import subprocess
import sys


def output(argv):
    return subprocess.run(argv, capture_output=True, text=True, check=True).stdout


def main():
    library = sys.argv[1]
    faults = []
    names = []
    for line in output(["nm", "-D", "--defined-only", library]).splitlines():
        address, kind, name = line.split()[:3]
        name = name.split("@")[0]
        # The version node of the version script is an absolute symbol of its own.
        if kind == "A" and re.fullmatch(r"QAV_\d+", name):
            continue
        names.append(name)
        if not name.startswith("qav_") or kind not in "T":
            faults.append(f"{name} ({kind}) is exported but is not one of the qav_ functions")
    for needed in ["qav_decode_rgba", "qav_read_info", "qav_image_free", "qav_strerror",
                   "qav_version_string", "qav_decode_options_init"]:
        if needed not in names:
            faults.append(f"{needed} is not exported")
    soname = re.search(r"SONAME.*\[(.*)\]", output(["readelf", "-d", library]))
    if not soname or not re.fullmatch(r"libqav\.so\.\d+", soname.group(1)):
        faults.append(f"the soname is {soname.group(1) if soname else 'missing'}, "
                      "not libqav.so.MAJOR")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Checks of the library as `cmake --install` leaves it for programmers: its files, the
example built against the installed tree alone (with pkg-config, and with find_package in a
CMake project of its own) and held to qavconv, the manual page, and the Python module's tests.
Runs with Debian's Python, whose Pillow the comparisons and the module use.

    installed_library_test.py --prefix DIR --samples DIR --source DIR CHECK
"""

import argparse
import glob
import gzip
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

SAMPLES = ["coffee-rle-8bit.qav", "chelsea-rle-1bit.qav", "coffee-huffman.qav",
           "astronaut-fractal-4px.qav", "astronaut-fractal-8px.qav"]


class Failure(Exception):
    pass


def expect(condition, sentence):
    if not condition:
        raise Failure(sentence)


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, check=False, **kwargs)


def library_dir(prefix):
    found = glob.glob(os.path.join(prefix, "lib*", "**", "libqav.so.1"), recursive=True)
    expect(len(found) == 1, f"libqav.so.1 is installed {len(found)} times under {prefix}.")
    return os.path.dirname(found[0])


def check_files(options):
    libraries = library_dir(options.prefix)
    expect(os.path.realpath(os.path.join(libraries, "libqav.so")) ==
           os.path.realpath(os.path.join(libraries, "libqav.so.1")),
           "libqav.so, the development link, does not lead to libqav.so.1.")
    for name in ["include/qav/qav.h", "share/doc/libqav-dev/examples/qav2ppm.c",
                 "lib/python3/dist-packages/qav/__init__.py"]:
        expect(os.path.isfile(os.path.join(options.prefix, name)), f"{name} is not installed.")
    for name in ["pkgconfig/qav.pc", "cmake/qav/qavConfig.cmake",
                 "cmake/qav/qavConfigVersion.cmake", "cmake/qav/qavTargets.cmake"]:
        expect(os.path.isfile(os.path.join(libraries, name)), f"{name} is not installed.")


def pkg_config(options, *arguments):
    # Only the installed tree's own package, never one of the system's.
    environment = dict(os.environ, PKG_CONFIG_LIBDIR=os.path.join(library_dir(options.prefix),
                                                                  "pkgconfig"))
    result = run(["pkg-config", *arguments, "qav"], env=environment, text=True)
    expect(result.returncode == 0, "pkg-config does not know qav: " + result.stderr)
    return result.stdout.split()


def ppm_pixels(data):
    """The size and RGB bytes of a binary PPM."""
    fields = data.split(maxsplit=4)
    expect(fields[0] == b"P6" and fields[3] == b"255", "qav2ppm does not write a binary PPM.")
    return (int(fields[1]), int(fields[2])), fields[4]


def expect_as_qavconv(options, program, work, environment):
    """The example's pictures are those qavconv writes, for every sample and for passes."""
    qavconv = os.path.join(options.prefix, "bin", "qavconv")
    cases = [(name, []) for name in SAMPLES] + [("astronaut-fractal-8px.qav", ["-p", "3"])]
    for name, arguments in cases:
        sample = os.path.join(options.samples, name)
        made = run([program, *arguments, sample], env=environment)
        expect(made.returncode == 0, f"qav2ppm fails on {name}: {made.stderr.decode()}")
        size, pixels = ppm_pixels(made.stdout)
        reference = os.path.join(work, "reference.bmp")
        passes = ["--iterations", arguments[1]] if arguments else []
        converted = run([qavconv, *passes, sample, reference])
        expect(converted.returncode == 0, f"qavconv fails on {name}")
        with Image.open(reference) as bitmap:
            rgb = bitmap.convert("RGB")
            expect(rgb.size == size and rgb.tobytes() == pixels,
                   f"qav2ppm {' '.join(arguments)} and qavconv disagree on {name}.")
    refused = run([program, os.path.join(options.source, "README.md")], env=environment)
    expect(refused.returncode == 1 and b"does not start with \"QAV\"" in refused.stderr,
           "qav2ppm does not tell why a file that is not QAV cannot be shown.")


def check_example(options):
    """The installed example builds as C99 with pkg-config's flags alone, and runs."""
    source = os.path.join(options.prefix, "share/doc/libqav-dev/examples/qav2ppm.c")
    with tempfile.TemporaryDirectory() as work:
        program = os.path.join(work, "qav2ppm")
        built = run(["cc", "-std=c99", "-Wall", "-Wextra", "-Werror", "-pedantic", source,
                     "-o", program, *pkg_config(options, "--cflags", "--libs")], text=True)
        expect(built.returncode == 0, "The example does not build with pkg-config's flags:\n" +
               built.stderr)
        environment = dict(os.environ, LD_LIBRARY_PATH=library_dir(options.prefix))
        expect_as_qavconv(options, program, work, environment)


def check_cmake(options):
    """A CMake project of someone else's finds the library with find_package(qav)."""
    source = os.path.join(options.prefix, "share/doc/libqav-dev/examples/qav2ppm.c")
    with tempfile.TemporaryDirectory() as work:
        build = os.path.join(work, "build")
        configured = run(["cmake", "-S", os.path.join(options.source, "tests/libqav/consumer"),
                          "-B", build, f"-DCMAKE_PREFIX_PATH={options.prefix}",
                          f"-DQAV_EXAMPLE={source}"], text=True)
        expect(configured.returncode == 0, "find_package(qav) fails:\n" + configured.stdout +
               configured.stderr)
        built = run(["cmake", "--build", build], text=True)
        expect(built.returncode == 0, "The example does not build with qav::qav:\n" +
               built.stdout + built.stderr)
        # The imported target carries the library's place: no search path is needed.
        expect_as_qavconv(options, os.path.join(build, "qav2ppm"), work, dict(os.environ))


def check_manual(options):
    page = os.path.join(options.prefix, "share/man/man3/qav.3.gz")
    expect(os.path.isfile(page), "The manual page qav(3) is not installed.")
    with gzip.open(page, "rt", encoding="utf-8") as file:
        source = file.read()
    rendered = run(["groff", "-man", "-t", "-ww", "-z"], input=source, text=True)
    expect(rendered.returncode == 0 and not rendered.stderr,
           "groff warns about qav(3):\n" + rendered.stderr)
    with open(os.path.join(options.prefix, "include/qav/qav.h"), encoding="utf-8") as header:
        functions = set(re.findall(r"QAV_API [^;(]*?\b(qav_\w+)\(", header.read()))
    missing = sorted(name for name in functions if name not in source)
    expect(not missing, f"qav(3) leaves out {', '.join(missing)}.")


def check_python(options):
    """The module's tests, with the module found under the prefix only."""
    environment = dict(os.environ, PYTHONPATH=os.path.join(options.prefix,
                                                           "lib/python3/dist-packages"),
                       QAV_SAMPLES=options.samples, PYTHONDONTWRITEBYTECODE="1",
                       QAVCONV=os.path.join(options.prefix, "bin", "qavconv"))
    environment.pop("LD_LIBRARY_PATH", None)
    result = run([sys.executable, "-m", "unittest", "-v", "python_module_test"],
                 cwd=os.path.dirname(os.path.abspath(__file__)), env=environment, text=True)
    sys.stderr.write(result.stderr)
    expect(result.returncode == 0, "The Python module's tests fail.")


CHECKS = {"files": check_files, "example": check_example, "cmake": check_cmake,
          "manual": check_manual, "python": check_python}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("check", choices=sorted(CHECKS))
    options = parser.parse_args()
    for folder in ("prefix", "samples", "source"):
        setattr(options, folder, os.path.abspath(getattr(options, folder)))
    try:
        CHECKS[options.check](options)
    except Failure as failure:
        print(failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

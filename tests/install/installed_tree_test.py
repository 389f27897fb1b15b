#!/usr/bin/env python3
"""Checks of the tree that `cmake --install` makes: where every file lands, that the installed
programs work from there, that the desktop files are what the desktop tools accept, and that
the library is there for programmers: its example builds against the installed tree alone
(with pkg-config, and with find_package in a CMake project of its own) and the Python module's
tests pass there.

    installed_tree_test.py --build DIR --prefix DIR --samples DIR --gui ON|OFF CHECK

CHECK is one of: install, layout, gif, desktop, metainfo, mime, man, library, example, cmake,
python. `install` makes the tree (the fixture of the others); each other check reads it and
fails with a sentence saying what is wrong. example, cmake and python read pictures with
Pillow, so they run with Debian's own Python, which sees Debian's python3-pil."""

import argparse
import glob
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

APP_ID = "io.github.qavshow.QavShow"
HERE = os.path.dirname(os.path.abspath(__file__))
# The pictures the library's example is held to qavconv on: every storage method.
LIBRARY_SAMPLES = ["coffee-rle-8bit.qav", "chelsea-rle-1bit.qav", "coffee-huffman.qav",
                   "astronaut-fractal-4px.qav", "astronaut-fractal-8px.qav"]
PROGRAMS = ["qavconv", "qavenc"]
CONVERTER = "libexec/qavshow/picconv"


class Failure(Exception):
    pass


def expect(condition, sentence):
    if not condition:
        raise Failure(sentence)


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, check=False, **kwargs)


def programs(options):
    return PROGRAMS + (["qavshow"] if options.gui else [])


def check_install(options):
    shutil.rmtree(options.prefix, ignore_errors=True)
    result = run(["cmake", "--install", options.build, "--prefix", options.prefix])
    expect(result.returncode == 0, "cmake --install failed:\n" + result.stdout + result.stderr)


def png_size(path):
    with open(path, "rb") as file:
        header = file.read(24)
    expect(header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG file.")
    return struct.unpack(">II", header[16:24])


def check_layout(options):
    prefix = options.prefix
    for name in [f"bin/{program}" for program in programs(options)] + [CONVERTER]:
        expect(os.access(os.path.join(prefix, name), os.X_OK), f"{name} is missing or cannot run.")
    expect(not os.path.exists(os.path.join(prefix, "bin", "picconv")),
           "picconv is a helper and must not be installed among the commands in bin/.")
    files = ["share/mime/packages/qavshow.xml", "share/doc/qavshow/copyright",
             "share/doc/qavshow/changelog.gz"]
    files += [f"share/man/man1/{program}.1.gz" for program in programs(options)]
    if options.gui:
        files += [f"share/applications/{APP_ID}.desktop",
                  f"share/metainfo/{APP_ID}.metainfo.xml",
                  f"share/icons/hicolor/scalable/apps/{APP_ID}.svg"]
    for name in files:
        expect(os.path.isfile(os.path.join(prefix, name)), f"{name} is not installed.")
    for name in [n for n in files if n.endswith(".gz")]:
        with gzip.open(os.path.join(prefix, name)) as file:
            expect(len(file.read()) > 0, f"{name} is not a gzip file with content.")
    # The image plugins go where Qt and gdk-pixbuf look for them under the prefix.
    plugins = ["lib/*/gdk-pixbuf-2.0/*/loaders/libpixbufloader-qav.so"]
    if options.gui:
        plugins += [f"lib/*/{qt}/plugins/imageformats/libqavimageformat.so" for qt in ("qt6", "qt5")]
    for pattern in plugins:
        expect(len(glob.glob(os.path.join(prefix, pattern))) == 1, f"{pattern} is not installed.")
    expect(os.path.isfile(os.path.join(prefix, "share/thumbnailers/qav.thumbnailer")),
           "share/thumbnailers/qav.thumbnailer is not installed.")
    if options.gui:
        for side in (48, 256):
            icon = os.path.join(prefix, f"share/icons/hicolor/{side}x{side}/apps/{APP_ID}.png")
            expect(os.path.isfile(icon), f"The {side} pixel icon is not installed.")
            expect(png_size(icon) == (side, side), f"The {side} pixel icon has the wrong size.")


def check_gif(options):
    """The installed qavconv finds the installed converter, not one in the build tree or on PATH,
    and makes of a GIF image exactly what the build tree's qavconv makes of it."""
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(options.samples, "gradient.gif"), work)
        environment = dict(os.environ, PATH="/usr/bin:/bin")
        installed = run([os.path.join(options.prefix, "bin", "qavconv"), "gradient.gif",
                         "installed.bmp"], cwd=work, env=environment)
        expect(installed.returncode == 0,
               "The installed qavconv cannot convert a GIF image: " + installed.stderr)
        built = run([os.path.join(options.build, "bin", "qavconv"), "gradient.gif", "built.bmp"],
                    cwd=work, env=environment)
        expect(built.returncode == 0, "The built qavconv cannot convert a GIF image: " + built.stderr)
        with open(os.path.join(work, "installed.bmp"), "rb") as a, \
                open(os.path.join(work, "built.bmp"), "rb") as b:
            expect(a.read() == b.read(), "The installed and the built qavconv disagree on a GIF.")


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as file:
        for line in file:
            key, equals, value = line.strip().partition("=")
            if equals:
                entry[key] = value
    return entry


def check_desktop(options):
    path = os.path.join(options.prefix, "share/applications", APP_ID + ".desktop")
    result = run(["desktop-file-validate", path])
    expect(result.returncode == 0 and not result.stdout.strip(),
           "desktop-file-validate finds fault with the menu entry:\n" + result.stdout)
    entry = desktop_entry(path)
    program = entry.get("Exec", "").split()[0]
    expect(os.access(os.path.join(options.prefix, "bin", program), os.X_OK),
           f"The menu entry starts {program}, which is not installed.")
    expect(entry.get("Icon") == APP_ID, "The menu entry's icon is not the installed icon.")
    expect("image/x-qav" in entry.get("MimeType", "").split(";"),
           "The menu entry does not offer the viewer for QAV files.")
    # Under X11, Qt names the window's class instance after the program file.
    expect(entry.get("StartupWMClass") == program,
           f"The menu entry's StartupWMClass is not {program}, the class of the viewer's window, "
           "so docks do not group the window with its launcher.")
    check_default_openers(path, os.path.join(options.prefix, "bin"))


# An image viewer that was there before ours, as Eye of GNOME's menu entry claims its types.
OTHER_VIEWER = """[Desktop Entry]
Type=Application
Name=Other viewer
Exec=true %U
MimeType=image/bmp;image/gif;
"""


def default_opener(data, mime_type, binaries):
    # The menu entry counts only where its TryExec program is on the PATH.
    environment = dict(os.environ, PATH=binaries + os.pathsep + os.environ.get("PATH", ""),
                       XDG_DATA_DIRS=data, XDG_DATA_HOME=os.path.join(data, "home"),
                       XDG_CONFIG_HOME=os.path.join(data, "config"),
                       XDG_CONFIG_DIRS=os.path.join(data, "config"))
    environment.pop("XDG_CURRENT_DESKTOP", None)
    result = run(["gio", "mime", mime_type], env=environment)
    expect(result.returncode == 0, f"gio cannot tell what opens {mime_type}: {result.stderr}")
    match = re.search(r"Default application for .*: (\S+)", result.stdout)
    return match.group(1) if match else None


def check_default_openers(entry_path, binaries):
    """Where no default is set, the first entry in the MIME cache that claims a type opens it,
    and the viewer's ID sorts before most viewers' (Eye of GNOME's org.gnome.eog): installing
    the viewer makes it the opener of QAV files and leaves BMP and GIF files where they were."""
    with tempfile.TemporaryDirectory() as data:
        applications = os.path.join(data, "applications")
        os.makedirs(applications)
        shutil.copy(entry_path, applications)
        with open(os.path.join(applications, "org.gnome.eog.desktop"), "w", encoding="utf-8") as file:
            file.write(OTHER_VIEWER)
        result = run(["update-desktop-database", applications])
        expect(result.returncode == 0, "update-desktop-database fails: " + result.stderr)
        for mime_type, wanted in (("image/x-qav", APP_ID + ".desktop"),
                                  ("image/bmp", "org.gnome.eog.desktop"),
                                  ("image/gif", "org.gnome.eog.desktop")):
            found = default_opener(data, mime_type, binaries)
            expect(found == wanted, f"Beside another viewer, {mime_type} files open in {found}, "
                   f"not in {wanted}.")


def check_metainfo(options):
    """The metainfo passes AppStream's check of the installed tree (which also finds its menu
    entry) with no issue beyond pedantic hints, and its newest release is the installed
    viewer's version."""
    result = run(["appstreamcli", "validate-tree", "--no-net", "--strict", options.prefix])
    expect(result.returncode == 0, "appstreamcli finds fault with the metainfo:\n" + result.stdout +
           result.stderr)
    path = os.path.join(options.prefix, "share/metainfo", APP_ID + ".metainfo.xml")
    component = ElementTree.parse(path).getroot()
    expect(component.findtext("id") == APP_ID, f"The metainfo's ID is not {APP_ID}.")
    releases = component.findall("releases/release")
    expect(releases, "The metainfo names no release.")
    version = run([os.path.join(options.prefix, "bin", "qavshow"), "--version"]).stdout.split()
    expect(version[1:] == [releases[0].get("version")],
           f"The metainfo's newest release is {releases[0].get('version')}, but the installed "
           f"viewer says {' '.join(version)}.")


def content_type(path, data_home):
    environment = dict(os.environ, XDG_DATA_HOME=os.path.join(data_home, "home"),
                       XDG_DATA_DIRS=f"{data_home}:/usr/share")
    result = run(["gio", "info", "--attributes=standard::content-type", path], env=environment)
    expect(result.returncode == 0, f"gio cannot tell the type of {path}: {result.stderr}")
    match = re.search(r"standard::content-type: (\S+)", result.stdout)
    expect(match is not None, f"gio gives no content type for {path}.")
    return match.group(1)


def check_mime(options):
    """The installed MIME package, and only it, makes QAV files image/x-qav by name (either case)
    and by content; a file of another kind without an extension keeps its own type."""
    qav = os.path.join(options.samples, "coffee-huffman.qav")
    bmp = os.path.join(options.samples, "coffee-8bit.bmp")
    with tempfile.TemporaryDirectory() as data:
        packages = os.path.join(data, "mime", "packages")
        os.makedirs(packages)
        shutil.copy(os.path.join(options.prefix, "share/mime/packages/qavshow.xml"), packages)
        result = run(["update-mime-database", os.path.join(data, "mime")])
        expect(result.returncode == 0, "update-mime-database refuses the package: " + result.stderr)
        cases = [("picture.qav", qav, "image/x-qav"), ("PICTURE.QAV", qav, "image/x-qav"),
                 ("picture", qav, "image/x-qav"), ("bitmap", bmp, "image/bmp")]
        for name, source, wanted in cases:
            path = os.path.join(data, name)
            shutil.copy(source, path)
            found = content_type(path, data)
            expect(found == wanted, f"{name} is taken for {found}, not {wanted}.")


def options_named(text):
    """Every option a text names: --long ones, and -x ones that stand as words."""
    return set(re.findall(r"--[a-z][a-z0-9-]*", text)) | \
        set(re.findall(r"(?<![\w-])-[a-zA-Z](?![\w-])", text))


def read_man_page(options, name):
    """The page's source; it must render without a warning."""
    page = os.path.join(options.prefix, "share/man", f"man{name[-1]}", f"{name}.gz")
    expect(os.path.isfile(page), f"The manual page {name} is not installed.")
    with gzip.open(page, "rt", encoding="utf-8") as file:
        source = file.read()
    rendered = run(["groff", "-man", "-t", "-ww", "-z"], input=source)
    expect(rendered.returncode == 0 and not rendered.stderr,
           f"groff warns about {name}:\n" + rendered.stderr)
    return source


def check_man(options):
    """Every page renders without a warning; a program's page names exactly the options its
    --help names, so the two are kept in step, and the library's page every function of its
    header."""
    library_page = read_man_page(options, "qav.3")
    with open(os.path.join(options.prefix, "include/qav/qav.h"), encoding="utf-8") as header:
        functions = set(re.findall(r"QAV_API [^;(]*?\b(qav_\w+)\(", header.read()))
    missing = sorted(name for name in functions if name not in library_page)
    expect(not missing, f"qav(3) leaves out {', '.join(missing)}.")
    for program in programs(options):
        source = read_man_page(options, f"{program}.1")
        helped = run([os.path.join(options.prefix, "bin", program), "--help"], timeout=60)
        expect(helped.returncode == 0, f"{program} --help fails.")
        in_help = options_named(helped.stdout)
        in_page = options_named(source.replace("\\-", "-"))
        expect(in_help <= in_page,
               f"{program}(1) leaves out {', '.join(sorted(in_help - in_page))} of --help.")
        expect(in_page <= in_help,
               f"{program}(1) names {', '.join(sorted(in_page - in_help))}, unknown to --help.")


def library_dir(prefix):
    found = glob.glob(os.path.join(prefix, "lib*", "**", "libqav.so.1"), recursive=True)
    expect(len(found) == 1, f"libqav.so.1 is installed {len(found)} times under {prefix}.")
    return os.path.dirname(found[0])


def check_library(options):
    """The library, its development files and the Python module are installed."""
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
    result = run(["pkg-config", *arguments, "qav"], env=environment)
    expect(result.returncode == 0, "pkg-config does not know qav: " + result.stderr)
    return result.stdout.split()


def ppm_pixels(data):
    """The size and RGB bytes of a binary PPM."""
    fields = data.split(maxsplit=4)
    expect(fields[0] == b"P6" and fields[3] == b"255", "qav2ppm does not write a binary PPM.")
    return (int(fields[1]), int(fields[2])), fields[4]


def expect_as_qavconv(options, program, work, environment):
    """The example's pictures are those qavconv writes, for every sample and for passes."""
    from PIL import Image  # Debian's Pillow: these checks run with Debian's Python

    qavconv = os.path.join(options.prefix, "bin", "qavconv")
    cases = [(name, []) for name in LIBRARY_SAMPLES] + [("astronaut-fractal-8px.qav", ["-p", "3"])]
    for name, arguments in cases:
        sample = os.path.join(options.samples, name)
        made = subprocess.run([program, *arguments, sample], capture_output=True, env=environment,
                              check=False)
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
    refused = run([program, os.path.join(HERE, "installed_tree_test.py")], env=environment)
    expect(refused.returncode == 1 and "does not start with \"QAV\"" in refused.stderr,
           "qav2ppm does not tell why a file that is not QAV cannot be shown.")


def check_example(options):
    """The installed example builds as C99 with pkg-config's flags alone, and runs."""
    source = os.path.join(options.prefix, "share/doc/libqav-dev/examples/qav2ppm.c")
    with tempfile.TemporaryDirectory() as work:
        program = os.path.join(work, "qav2ppm")
        built = run(["cc", "-std=c99", "-Wall", "-Wextra", "-Werror", "-pedantic", source,
                     "-o", program, *pkg_config(options, "--cflags", "--libs")])
        expect(built.returncode == 0, "The example does not build with pkg-config's flags:\n" +
               built.stderr)
        environment = dict(os.environ, LD_LIBRARY_PATH=library_dir(options.prefix))
        expect_as_qavconv(options, program, work, environment)


def check_cmake(options):
    """A CMake project of someone else's finds the library with find_package(qav)."""
    source = os.path.join(options.prefix, "share/doc/libqav-dev/examples/qav2ppm.c")
    with tempfile.TemporaryDirectory() as work:
        build = os.path.join(work, "build")
        configured = run(["cmake", "-S", os.path.join(HERE, "consumer"),
                          "-B", build, f"-DCMAKE_PREFIX_PATH={options.prefix}",
                          f"-DQAV_EXAMPLE={source}"])
        expect(configured.returncode == 0, "find_package(qav) fails:\n" + configured.stdout +
               configured.stderr)
        built = run(["cmake", "--build", build])
        expect(built.returncode == 0, "The example does not build with qav::qav:\n" +
               built.stdout + built.stderr)
        # The imported target carries the library's place: no search path is needed.
        expect_as_qavconv(options, os.path.join(build, "qav2ppm"), work, dict(os.environ))


def check_python(options):
    """The module's tests, with the module found under the prefix only."""
    environment = dict(os.environ, PYTHONPATH=os.path.join(options.prefix,
                                                           "lib/python3/dist-packages"),
                       QAV_SAMPLES=options.samples, PYTHONDONTWRITEBYTECODE="1",
                       QAVCONV=os.path.join(options.prefix, "bin", "qavconv"))
    environment.pop("LD_LIBRARY_PATH", None)
    result = run([sys.executable, "-m", "unittest", "-v", "python_module_test"],
                 cwd=HERE, env=environment)
    sys.stderr.write(result.stderr)
    expect(result.returncode == 0, "The Python module's tests fail.")


CHECKS = {"install": check_install, "layout": check_layout, "gif": check_gif,
          "desktop": check_desktop, "metainfo": check_metainfo, "mime": check_mime,
          "man": check_man, "library": check_library, "example": check_example,
          "cmake": check_cmake, "python": check_python}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--gui", required=True, choices=["ON", "OFF"])
    parser.add_argument("check", choices=sorted(CHECKS))
    options = parser.parse_args()
    options.gui = options.gui == "ON"
    for folder in ("build", "prefix", "samples"):
        setattr(options, folder, os.path.abspath(getattr(options, folder)))
    try:
        CHECKS[options.check](options)
    except Failure as failure:
        print(failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

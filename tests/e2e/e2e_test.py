#!/usr/bin/env python3
"""Works the real qavshow in a real X window as a person would: menus by keyboard, names typed
into the file dialogs, screenshots compared pixel for pixel with what qavconv makes of the same
files. Waits on conditions (windows by title, files), never on fixed sleeps."""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

CONVERT = "/usr/bin/convert"  # ImageMagick's own, not a stand-in earlier on the PATH
IMPORT = "/usr/bin/import"
TIMEOUT = 60.0
STARTED = time.monotonic()


class Failure(Exception):
    pass


def wait_for(what, condition, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


def run(*argv, check=True, text=True, **kwargs):
    return subprocess.run(argv, check=check, capture_output=True, text=text, **kwargs)


class Display:
    """A private X server, with a window manager so that focus follows new windows."""

    def __init__(self):
        self.number = self._free_display()
        self.name = ":%d" % self.number
        self.server = subprocess.Popen(
            ["Xvfb", self.name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = self.name
        wait_for("the X server", lambda: run("xdpyinfo", check=False).returncode == 0)
        self.manager = None
        if shutil.which("openbox"):
            self.manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            try:
                wait_for("the window manager", lambda: "_NET_SUPPORTING_WM_CHECK" in
                         run("xprop", "-root", check=False).stdout, timeout=15)
            except Failure:
                print("note: no window manager came up; focus is set by xdotool alone")

    @staticmethod
    def _free_display():
        for number in range(90, 190):
            if not os.path.exists("/tmp/.X11-unix/X%d" % number) and \
                    not os.path.exists("/tmp/.X%d-lock" % number):
                return number
        raise Failure("no free X display number")

    def close(self):
        for process in (self.manager, self.server):
            if process:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()


def windows_named(title):
    result = run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title, check=False)
    return [int(w) for w in result.stdout.split()]


def wait_window(title, exclude=()):
    return wait_for("window '%s'" % title,
                    lambda: next((w for w in windows_named(title) if w not in exclude), None))


def wait_window_gone(window):
    def gone():
        info = run("xwininfo", "-id", str(window), check=False)
        return info.returncode != 0 or "IsViewable" not in info.stdout
    wait_for("window %d to close" % window, gone)


def focus(window):
    run("xdotool", "windowactivate", "--sync", str(window), check=False)
    run("xdotool", "windowfocus", "--sync", str(window), check=False)


def keys(*names):
    run("xdotool", "key", "--clearmodifiers", "--delay", "40", *names)


def type_text(text):
    run("xdotool", "type", "--clearmodifiers", "--delay", "10", text)


def client_geometry(window):
    """The window's client area on the screen: x, y, width, height."""
    info = run("xwininfo", "-id", str(window)).stdout
    field = lambda name: int(info.split(name + ":")[1].split()[0])
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height"))


def client_origin(window):
    return client_geometry(window)[:2]


def read_ppm(path_or_bytes):
    data = path_or_bytes if isinstance(path_or_bytes, bytes) else open(path_or_bytes, "rb").read()
    fields, position = [], 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    assert fields[0] == b"P6" and fields[3] == b"255"
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[position + 1:position + 1 + width * height * 3]


def image_pixels(path):
    """Any image file as (width, height, RGB bytes), through ImageMagick."""
    return read_ppm(run(CONVERT, path, "-depth", "8", "ppm:-", text=False).stdout)


def as_shown(path, enlarged=1):
    """A picture as the viewer shows it with its first settings: every pixel as an enlarged x
    enlarged block, and transparent pixels over the checkerboard of white and light grey
    squares of 8 screen pixels from the picture's top-left corner."""
    width, height, rgb = enlarge(image_pixels(path), enlarged)
    opacity = run(CONVERT, path, "-alpha", "extract", "-depth", "8", "gray:-", text=False).stdout
    _, _, opacity = enlarge((width // enlarged, height // enlarged,
                             bytes(b for value in opacity for b in (value, value, value))), enlarged)
    shown = bytearray(rgb)
    for y in range(height):
        for x in range(width):
            if opacity[(y * width + x) * 3] == 0:
                grey = 0xFF if (x // 8 + y // 8) % 2 == 0 else 0xCC
                shown[(y * width + x) * 3:(y * width + x) * 3 + 3] = bytes([grey] * 3)
    return width, height, bytes(shown)


def screenshot(directory):
    path = os.path.join(directory, "screen.png")
    run(IMPORT, "-window", "root", path)
    return image_pixels(path), path


def crop(picture, width, height):
    pw, ph, ppx = picture
    width, height = min(width, pw), min(height, ph)
    return width, height, b"".join(ppx[r * pw * 3:(r * pw + width) * 3] for r in range(height))


def enlarge(picture, factor):
    """Every pixel as a factor x factor block, as the viewer enlarges."""
    if factor == 1:
        return picture
    width, height, pixels = picture
    rows = []
    for r in range(height):
        row = pixels[r * width * 3:(r + 1) * width * 3]
        wide = b"".join(row[x * 3:x * 3 + 3] * factor for x in range(width))
        rows.extend([wide] * factor)
    return width * factor, height * factor, b"".join(rows)


def pixel(picture, x, y):
    width, _, pixels = picture
    start = (y * width + x) * 3
    return pixels[start:start + 3]


def region(picture, x, y, width, height):
    """A part of a picture, as (width, height, RGB bytes)."""
    pw, _, ppx = picture
    return width, height, b"".join(ppx[((y + r) * pw + x) * 3:((y + r) * pw + x + width) * 3]
                                   for r in range(height))


def mean_difference(a, b):
    return sum(abs(p - q) for p, q in zip(a[2], b[2])) / max(1, len(a[2]))


def stable_screenshot(directory):
    """A screenshot once two in a row agree: the window has finished painting."""
    last = [None]
    def settled():
        screen, _ = screenshot(directory)
        same = screen == last[0]
        last[0] = screen
        return screen if same else None
    return wait_for("the screen to settle", settled)


def drag(start, end, steps=8):
    """Holds the left button from start to end through points between, as a hand would."""
    run("xdotool", "mousemove", str(start[0]), str(start[1]), "mousedown", "1")
    for i in range(1, steps + 1):
        run("xdotool", "mousemove", str(start[0] + (end[0] - start[0]) * i // steps),
            str(start[1] + (end[1] - start[1]) * i // steps))
    run("xdotool", "mouseup", "1")


def picture_in_screen(screen, picture, origin, max_offset=(16, 80)):
    """Finds the picture's top-left pixel in the screenshot near the window's client origin and
    checks every pixel of the part that the scroll box shows at its start size."""
    sw, sh, spx = screen
    pw, ph, ppx = crop(picture, 380, 180)
    ox, oy = origin
    first_row = ppx[:pw * 3]
    for dy in range(max_offset[1]):
        for dx in range(max_offset[0]):
            x, y = ox + dx, oy + dy
            if x + pw > sw or y + ph > sh:
                continue
            start = (y * sw + x) * 3
            if spx[start:start + min(pw, 32) * 3] != first_row[:min(pw, 32) * 3]:
                continue
            if all(spx[((y + r) * sw + x) * 3:((y + r) * sw + x + pw) * 3] ==
                   ppx[r * pw * 3:(r + 1) * pw * 3] for r in range(ph)):
                return (dx, dy)
    return None


class Viewer:
    def __init__(self, binaries, working_directory, arguments=(), environment=None):
        self.binaries = binaries
        self.process = subprocess.Popen([os.path.join(binaries, "qavshow"), *arguments],
                                        cwd=working_directory, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, env=environment)
        self.window = wait_window("QAV simple view")
        wait_for("the main window to be mapped",
                 lambda: "IsViewable" in run("xwininfo", "-id", str(self.window)).stdout)

    def menu(self, menu_letter, item_letter):
        focus(self.window)
        keys("alt+" + menu_letter)
        keys(item_letter)

    def file_dialog(self, title, path):
        dialog = wait_window(title)
        focus(dialog)
        keys("ctrl+a")
        type_text(path)
        keys("Return")
        wait_window_gone(dialog)

    def open(self, path):
        self.menu("f", "o")
        self.file_dialog("Open", path)

    def save(self, path):
        self.menu("f", "s")
        self.file_dialog("Save As", path)

    def dismiss_error_box(self):
        """Waits for an error box (a second window captioned with the program's title), checks
        that OK, the default button, closes it, and that the main window is still there."""
        box = wait_window("QAV simple view", exclude=[self.window])
        focus(box)
        keys("Return")
        wait_window_gone(box)
        check(self.process.poll() is None and self.window in windows_named("QAV simple view"),
              "the error box closed with Enter and the program goes on")

    def shows(self, picture_path, directory, enlarged=1):
        picture = as_shown(picture_path, enlarged)
        # 1:1 from the top-left corner; any other zoom centres a picture smaller than the view.
        reach = (16, 80) if enlarged == 1 else client_geometry(self.window)[2:]
        def found():
            screen, _ = screenshot(directory)
            return picture_in_screen(screen, picture, client_origin(self.window), reach)
        return wait_for("the picture of %s on the screen" % os.path.basename(picture_path), found,
                        timeout=20)

    def press(self, *names):
        focus(self.window)
        keys(*names)

    def exit(self):
        self.menu("f", "x")
        return self.process.wait(30)

    def quit(self):
        self.press("ctrl+q")
        check(self.process.wait(30) == 0, "Ctrl+Q ends the viewer with status 0")

    # "with Viewer(...) as viewer:" ends a viewer that a failed check left running.
    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.process.poll() is None:
            self.process.kill()


def qavconv(binaries, source, target, *options):
    result = run(os.path.join(binaries, "qavconv"), *options, source, target, check=False,
                 cwd=os.path.dirname(target))
    if result.returncode != 0:
        raise Failure("qavconv %s failed: %s" % (source, result.stderr))
    return target


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok: %s (%.1f s)" % (message, time.monotonic() - STARTED), flush=True)


ICON_THEME_INDEX = """[Icon Theme]
Name=Hicolor
Directories=48x48/apps,256x256/apps

[48x48/apps]
Size=48

[256x256/apps]
Size=256
"""


def environment_with_installed_icon(icons, app_id, work):
    """The environment of a desktop where the viewer's icon is installed in the icon theme: the
    bitmap sizes the build draws (ICONS/<side>x<side>/APP_ID.png) in a theme folder of WORK."""
    theme = os.path.join(work, "share", "icons", "hicolor")
    for side in (48, 256):
        folder = os.path.join(theme, "%dx%d" % (side, side), "apps")
        os.makedirs(folder)
        shutil.copy(os.path.join(icons, "%dx%d" % (side, side), app_id + ".png"), folder)
    with open(os.path.join(theme, "index.theme"), "w", encoding="utf-8") as file:
        file.write(ICON_THEME_INDEX)
    system = os.environ.get("XDG_DATA_DIRS") or "/usr/local/share:/usr/share"
    return dict(os.environ, XDG_DATA_DIRS=os.path.join(work, "share") + os.pathsep + system)


def test_window_identity(viewer, desktop_entry):
    """X11 docks group a window with the menu entry whose StartupWMClass is the window's class
    (its instance or its class name). The window's icon keeps the drawn 16 and 32 pixel images
    of the title bar and takes the installed icon's larger size for task bars."""
    with open(desktop_entry, encoding="utf-8") as file:
        wanted = next((line.strip().split("=", 1)[1] for line in file
                       if line.startswith("StartupWMClass=")), None)
    check(wanted, "the menu entry names the window's class as StartupWMClass")
    names = run("xprop", "-id", str(viewer.window), "WM_CLASS").stdout.split("=", 1)[1]
    check(wanted in [name.strip().strip('"') for name in names.split(",")],
          "the window's WM_CLASS (%s) holds the menu entry's StartupWMClass %s"
          % (names.strip(), wanted))
    icons = run("xprop", "-id", str(viewer.window), "_NET_WM_ICON").stdout
    sizes = sorted(int(side) for side in re.findall(r"Icon \((\d+) x \1\)", icons))
    check({16, 32, 48} <= set(sizes), "the window's icon has the sizes %s" % sizes)


def test_bitmaps(viewer, binaries, samples, work):
    bitmaps = sorted(f for f in os.listdir(samples) if f.lower().endswith(".bmp"))
    check(bitmaps, "the samples folder holds bitmaps")
    for name in bitmaps:
        source = os.path.join(samples, name)
        viewer.open(source)
        viewer.shows(source, work)
        check(True, "%s is shown 1:1 at the top-left of the scroll box" % name)
    saved = os.path.join(work, "saved copy.bmp")
    viewer.save(saved)
    wait_for("the saved file", lambda: os.path.exists(saved) and os.path.getsize(saved) > 0)
    check(image_pixels(saved) == image_pixels(os.path.join(samples, bitmaps[-1])),
          "File > Save wrote the pixels of the shown picture")

    missing = os.path.join(work, "no such picture.bmp")
    viewer.open(missing)
    viewer.dismiss_error_box()
    check(True, "a missing file gives an error box")


def samples_named(samples, ending):
    return sorted(os.path.join(samples, f) for f in os.listdir(samples) if f.lower().endswith(ending))


def storage_method(path):
    with open(path, "rb") as file:
        header = file.read(6)
    return header[5] if len(header) == 6 and header[:3] == b"QAV" else None


def test_qav_samples(viewer, binaries, samples, work):
    files = samples_named(samples, ".qav")
    check(files, "the samples folder holds QAV files")
    methods = set()
    for path in files:
        reference = qavconv(binaries, path, os.path.join(work, "reference.bmp"))
        viewer.open(path)
        viewer.shows(reference, work)
        methods.add(storage_method(path))
        check(True, "%s (storage method %s) is shown as qavconv decodes it"
              % (os.path.basename(path), storage_method(path)))
    check({0, 1, 2} <= methods, "samples of all three storage methods were shown")


def test_refused_qav(viewer, work):
    refused = os.path.join(work, "not really.qav")
    with open(refused, "wb") as file:
        file.write(b"qav\0\x31\0")
    viewer.open(refused)
    viewer.dismiss_error_box()
    check(True, "a refused QAV file gives an error box")


def properties_lines(viewer):
    viewer.menu("f", "p")
    window = wait_window("Properties")
    focus(window)
    # xclip stays behind to serve the selection: it must not hold our pipes.
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input="(cleared)", text=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    keys("ctrl+a", "ctrl+c")
    text = wait_for("the properties text on the clipboard", lambda: (lambda t: t if t and
                    t != "(cleared)" else None)(run("xclip", "-o", "-selection", "clipboard",
                                                    check=False).stdout))
    keys("Escape")
    wait_window_gone(window)
    return text.split("\n")


def test_properties(viewer, samples, work):
    bitmap = samples_named(samples, ".bmp")[0]
    viewer.open(bitmap)
    viewer.shows(bitmap, work)
    width, height, _ = image_pixels(bitmap)
    lines = properties_lines(viewer)
    check(lines[:5] == ["-" * 30, "Memory storage: Windows Bitmap", "-" * 30,
                        "X size (pixels):  %d" % width, "Y size         :  %d" % height]
          and lines[5].startswith("Format         :  ") and len(lines) == 6,
          "Properties shows the six lines of a bitmap: %r" % lines)
    fractal = next(p for p in samples_named(samples, ".qav") if storage_method(p) == 2)
    viewer.open(fractal)
    lines = properties_lines(viewer)
    check(lines[1] == "Memory storage: QAV class 1   " and
          lines[5] == "Format         :  24 bit, RGB TrueColor",
          "Properties shows QAV storage of a fractal image: %r" % lines)


def reiterate(viewer, count):
    viewer.menu("e", "r")
    dialog = wait_window("Reiterate...")
    focus(dialog)
    keys("Tab", "Tab", "ctrl+a")
    type_text(str(count))
    keys("Return")
    wait_window_gone(dialog)


def stored_iterations(path):
    with open(path, "rb") as file:
        header = file.read(26)
    return struct.unpack_from("<I", header, 22)[0]


def test_reiterate(viewer, binaries, samples, work):
    # A fractal sample decoded at load with 8 passes (it stores 0 or 8).
    fractal = next(p for p in samples_named(samples, ".qav")
                   if storage_method(p) == 2 and stored_iterations(p) in (0, 8))
    loaded = qavconv(binaries, fractal, os.path.join(work, "loaded.bmp"))
    one_pass = qavconv(binaries, fractal, os.path.join(work, "one.bmp"), "--iterations", "1")
    eight = qavconv(binaries, fractal, os.path.join(work, "eight.bmp"), "--iterations", "8")
    check(image_pixels(one_pass) != image_pixels(loaded), "one pass differs from the load")
    viewer.open(fractal)
    viewer.shows(loaded, work)
    reiterate(viewer, 1)
    viewer.shows(one_pass, work)
    check(True, "Reiterate with 1 shows the flat first stage")
    reiterate(viewer, 8)
    viewer.shows(eight, work)
    check(image_pixels(eight) == image_pixels(loaded),
          "Reiterate with 8 restores the pixels of the load")


def test_gif_samples(viewer, binaries, samples, work):
    """Every still GIF sample shows as qavconv converts it, its transparent pixels over the
    checkerboard; the converter's files never land in the working directory."""
    files = [path for path in samples_named(samples, ".gif") if "animated" not in path]
    check(files, "the samples folder holds GIF images")
    for path in files:
        reference = qavconv(binaries, path, os.path.join(work, "reference.png"))
        viewer.open(path)
        viewer.shows(reference, work)
        check(not any(name.startswith("picconv") for name in os.listdir(work)),
              "%s is shown through the converter, which wrote nothing into the working directory"
              % os.path.basename(path))


def test_animation(viewer, samples, work):
    """The animated sample plays as soon as it opens (three frames of 0.2 s, looping): the
    screenshots of a while show more than one of its frames as ImageMagick composes them;
    Space holds one of them, and Space again plays on."""
    path = os.path.join(samples, "animated.gif")
    run(CONVERT, path, "-coalesce", os.path.join(work, "frame-%d.png"))
    frames = [image_pixels(os.path.join(work, "frame-%d.png" % n)) for n in range(3)]

    def frame_shown():
        screen, _ = screenshot(work)
        origin = client_origin(viewer.window)
        return next((n for n, frame in enumerate(frames)
                     if picture_in_screen(screen, frame, origin)), None)

    def frames_seen(shots):
        # Spaced so that they do not keep step with the loop of 0.6 s.
        seen = []
        for _ in range(shots):
            seen.append(frame_shown())
            time.sleep(0.13)
        return seen

    viewer.open(path)
    wait_for("a frame of the animation on the screen", lambda: frame_shown() is not None)
    playing = frames_seen(8)
    check(len(set(playing) - {None}) >= 2,
          "screenshots a while apart show different frames: %s" % playing)
    viewer.press("space")
    time.sleep(0.3)
    held = frames_seen(5)
    check(len(set(held)) == 1 and held[0] is not None,
          "Space holds frame %s of the animation" % held[0])
    viewer.press("space")
    check(len(set(frames_seen(8)) - {None}) >= 2, "Space again plays on")


def test_keys(binaries, samples, work):
    """qavshow FILE in a folder of three small pictures, worked by its keys alone."""
    folder = os.path.join(work, "keys")
    os.mkdir(folder)
    gifs = [os.path.join(samples, name) for name in
            ("transparent.gif", "gradient.gif", "interlaced.gif")]
    pictures = {}
    for name, gif in zip(("a1.bmp", "a2.bmp", "a10.bmp"), gifs):
        # Converted outside the folder, which is to hold only the three pictures.
        pictures[name] = os.path.join(folder, name)
        shutil.copy(qavconv(binaries, gif, os.path.join(work, "converted.bmp")), pictures[name])
    viewer = Viewer(binaries, folder, ["a1.bmp"])
    try:
        viewer.shows(pictures["a1.bmp"], work)
        check(True, "qavshow a1.bmp shows the file")
        for key, name in (("Next", "a2.bmp"), ("Next", "a10.bmp"), ("Prior", "a2.bmp")):
            viewer.press(key)
            viewer.shows(pictures[name], work)
            check(True, "%s shows %s (natural order)" % (key, name))
        # Three steps of about 1.26 times each double the scale.
        viewer.press("ctrl+plus", "ctrl+plus", "ctrl+plus")
        viewer.shows(pictures["a2.bmp"], work, enlarged=2)
        check(True, "Ctrl++ three times shows every pixel as a 2 x 2 block")
        viewer.press("ctrl+0")
        viewer.shows(pictures["a2.bmp"], work)
        check(True, "Ctrl+0 shows the actual size again")
        viewer.press("ctrl+o")
        dialog = wait_window("Open")
        focus(dialog)
        keys("Escape")
        wait_window_gone(dialog)
        check(True, "Ctrl+O brings up the Open dialog")
        viewer.press("ctrl+q")
        status = viewer.process.wait(30)
        check(status == 0, "Ctrl+Q ends the program with status 0")
        viewer = None
    finally:
        if viewer:
            viewer.process.kill()


def fitted_picture(screen, geometry):
    """The rows of the client area that are mostly picture, as (top, width, height) of the
    picture a fitted view shows: wider than the view is tall, it spans the view's width between
    rows of the window's own colour."""
    x, y, width, height = geometry
    client = region(screen, x, y, width, height)
    background = pixel(client, 4, height - 4)  # inside the scroll box's frame
    rows = [r for r in range(height)
            if sum(pixel(client, c, r) != background for c in range(0, width, 4)) > width // 8]
    runs, start = [], None
    for r in range(height + 1):
        if r in rows and start is None:
            start = r
        elif r not in rows and start is not None:
            runs.append((start, r - start))
            start = None
    top, rows_high = max(runs, key=lambda run_: run_[1])
    middle = region(client, 0, top + rows_high // 2, width, 1)
    columns = [c for c in range(width) if pixel(middle, c, 0) != background]
    return x + columns[0], y + top, columns[-1] - columns[0] + 1, rows_high


def test_view(binaries, samples, work):
    """Fit to Window at a scale that is no power of two, full screen, a zoomed view dragged, and
    the picture copied to the clipboard, in the real window."""
    wide = os.path.join(work, "wide.bmp")
    run(CONVERT, os.path.join(samples, "astronaut-24bit.bmp"), "-resize", "1000x300!",
        "-type", "TrueColor", "BMP3:" + wide)
    with Viewer(binaries, work, [wide]) as viewer:
        viewer.shows(wide, work)
        viewer.press("ctrl+f")
        geometry = client_geometry(viewer.window)
        def fitted():
            found = fitted_picture(stable_screenshot(work), geometry)
            return found if found[2] < 500 else None  # no longer the 1:1 picture
        left, top, width, height = wait_for("the fitted picture", fitted)
        scale = width / 1000
        check(0.25 < scale < 0.5 and abs(height - 300 * scale) <= 1.5,
              "Ctrl+F fits the 1000 x 300 picture at %.1f %% (%d x %d)"
              % (100 * scale, width, height))
        reference = os.path.join(work, "fitted.ppm")
        run(CONVERT, wide, "-filter", "box", "-resize", "%dx%d!" % (width, height), reference)
        shown = region(stable_screenshot(work), left, top, width, height)
        difference = mean_difference(shown, image_pixels(reference))
        check(difference < 8, "the fitted view averages the picture (mean difference %.1f)"
              % difference)

        viewer.press("F11")
        wait_for("full screen", lambda: client_geometry(viewer.window)[2:] == (1280, 1024))
        screen = stable_screenshot(work)
        check(pixel(screen, 3, 3) == b"\0\0\0" and pixel(screen, 640, 512) != b"\0\0\0",
              "F11 shows the picture full screen, centred on black")
        viewer.press("Escape")
        wait_for("the window again", lambda: client_geometry(viewer.window)[2] < 1000)
        check(True, "Esc leaves full screen")

        viewer.press("ctrl+0", *["ctrl+plus"] * 6)
        x, y, width, height = client_geometry(viewer.window)
        grip = (x + width // 2, y + height // 2)
        before = stable_screenshot(work)
        drag(grip, (grip[0] - 60, grip[1] - 40))
        patch = (grip[0] - 100, grip[1] - 60, 80, 50)
        wait_for("the dragged view", lambda: region(screenshot(work)[0], *patch) == region(
            before, patch[0] + 60, patch[1] + 40, patch[2], patch[3]))
        check(True, "a left-button drag moves the 400 % view with the pointer")

        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input="(cleared)", text=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        viewer.press("ctrl+c")
        copied = os.path.join(work, "copied.png")
        def png_on_clipboard():
            result = run("xclip", "-o", "-selection", "clipboard", "-t", "image/png",
                         check=False, text=False)
            if result.returncode != 0 or not result.stdout.startswith(b"\x89PNG"):
                return None
            with open(copied, "wb") as file:
                file.write(result.stdout)
            return True
        wait_for("a PNG image on the clipboard", png_on_clipboard)
        check(image_pixels(copied) == image_pixels(wide),
              "Ctrl+C puts the picture on the clipboard as image/png")
        viewer.quit()


def test_files(binaries, samples, work):
    """A QAV file without extension from the command line, and Save onto an existing file: the
    question comes before anything is written, and No keeps the file."""
    folder = os.path.join(work, "files")
    os.mkdir(folder)
    plain = os.path.join(folder, "coffee")
    shutil.copy(os.path.join(samples, "coffee-rle-8bit.qav"), plain)
    existing = os.path.join(folder, "existing.bmp")
    shutil.copy(os.path.join(samples, "chelsea-1bit.bmp"), existing)
    with open(existing, "rb") as file:
        kept = file.read()
    reference = qavconv(binaries, plain, os.path.join(work, "coffee.bmp"))
    with Viewer(binaries, folder, [plain]) as viewer:
        viewer.shows(reference, work)
        check(True, "qavshow FILE shows a QAV file that has no extension")
        for answer in ("n", "y"):
            viewer.menu("f", "s")
            dialog = wait_window("Save As")
            focus(dialog)
            keys("ctrl+a")
            type_text(existing)
            keys("Return")
            question = wait_window("Save As", exclude=[dialog])
            with open(existing, "rb") as file:
                check(file.read() == kept, "the question comes before the file is touched")
            focus(question)
            keys(answer)
            wait_window_gone(question)
            if answer == "n":
                check(dialog in windows_named("Save As"),
                      "No leaves the dialog up for another name")
                focus(dialog)
                keys("Escape")
                wait_window_gone(dialog)
                with open(existing, "rb") as file:
                    check(file.read() == kept, "No keeps the existing file as it was")
            else:
                wait_window_gone(dialog)
                wait_for("the replaced file",
                         lambda: image_pixels(existing) == image_pixels(reference))
                check(True, "Yes replaces the file with the shown picture")
        viewer.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--desktop-entry", required=True)
    parser.add_argument("--icons", required=True)
    arguments = parser.parse_args()
    binaries = os.path.abspath(arguments.bin)
    samples = os.path.abspath(arguments.samples)
    display = Display()
    work = tempfile.mkdtemp(prefix="qavshow-e2e-")
    # Every run starts as a first start does: no settings file from an earlier run.
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    viewer = None
    try:
        app_id = os.path.basename(arguments.desktop_entry)[:-len(".desktop")]
        viewer = Viewer(binaries, work,
                        environment=environment_with_installed_icon(arguments.icons, app_id, work))
        test_window_identity(viewer, arguments.desktop_entry)
        test_bitmaps(viewer, binaries, samples, work)
        test_gif_samples(viewer, binaries, samples, work)
        test_animation(viewer, samples, work)
        test_qav_samples(viewer, binaries, samples, work)
        test_refused_qav(viewer, work)
        test_properties(viewer, samples, work)
        test_reiterate(viewer, binaries, samples, work)
        status = viewer.exit()
        check(status == 0, "File > Exit ends the program with status 0")
        viewer = None
        test_keys(binaries, samples, work)
        test_view(binaries, samples, work)
        test_files(binaries, samples, work)
        return 0
    except Failure as failure:
        print("FAILED:", failure)
        try:
            _, path = screenshot(work)
            kept = os.path.join(tempfile.gettempdir(), "qavshow-e2e-failure.png")
            shutil.copy(path, kept)
            print("screenshot of the failure:", kept)
        except Exception:  # noqa: BLE001 - the screenshot is only a help
            pass
        return 1
    finally:
        if viewer:
            viewer.process.kill()
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

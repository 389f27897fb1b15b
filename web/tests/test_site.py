"""The web site in a real browser (headless Chromium through chromedriver), held to qavconv.

qavconv opens files exactly as the viewer's File > Open does, so every picture the page decodes
must give qavconv's pixels, its Windows bitmap byte for byte, and for a refused file its words.

Environment: QAV_SITE (the built site, default build-web/site), QAVCONV (default
build/bin/qavconv), both relative to the checkout when not absolute.
"""

import base64
import glob
import hashlib
import io
import json
import os
import pathlib
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

from PIL import Image
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from browser import PAGE_HELPERS, StaticServer, run_async, start_chromium

TOP = pathlib.Path(__file__).resolve().parents[2]


def checkout_path(variable, default):
    path = pathlib.Path(os.environ.get(variable, default))
    return path if path.is_absolute() else TOP / path


SITE = checkout_path("QAV_SITE", "build-web/site")
QAVCONV = checkout_path("QAVCONV", "build/bin/qavconv")

# Every sample and every fuzz seed and past finding whose target reads whole files (the
# pixbuf target's seeds carry a chunk length in front; the Qt handler's are whole files).
PICTURES = sorted(
    path
    for pattern in ("samples/*", "fuzz/qav/*/*", "fuzz/picconv/*/*", "fuzz/bitmap/*/*",
                    "fuzz/plugins/seeds/qt_image_handler/*")
    for path in map(pathlib.Path, glob.glob(str(TOP / pattern)))
    if path.is_file() and path.suffix not in (".md", ".sh"))
FRACTAL_SAMPLES = sorted(TOP.glob("samples/*fractal*.qav"))

def base64_of(path):
    return base64.b64encode(pathlib.Path(path).read_bytes()).decode()


def rgba_sha(png_path):
    with Image.open(png_path) as image:
        rgba = image.convert("RGBA")
        return rgba.size, hashlib.sha256(rgba.tobytes()).hexdigest()


class Qavconv:
    """qavconv's answer for a file, run in the file's folder so that messages name it alone."""

    def __init__(self, path, work, iterations=None):
        self.path = pathlib.Path(path)
        stem = f"{self.path.parent.name}-{self.path.name}-{iterations or 'stored'}"
        self.png = pathlib.Path(work) / f"{stem}.png"
        self.bmp = pathlib.Path(work) / f"{stem}.bmp"
        options = ["--iterations", str(iterations)] if iterations else []
        runs = [self._run(options + [self.path.name, str(output)]) for output in (self.png, self.bmp)]
        self.shown = runs[0].returncode == 0
        self.message = runs[0].stderr.strip()

    def _run(self, arguments):
        return subprocess.run([str(QAVCONV)] + arguments, cwd=self.path.parent, capture_output=True,
                              text=True, timeout=120, check=False)


class AnswerChecks:
    def assert_same_answer(self, answer, expected, bitmap=True):
        """The page's answer is qavconv's: the same pixels and bitmap, or the same words."""
        if not expected.shown:
            self.assertEqual(answer.get("error"), "QavError", answer)
            self.assertEqual(f"{answer['title']}\n{answer['message']}", expected.message)
            return
        self.assertNotIn("error", answer, answer)
        size, sha = rgba_sha(expected.png)
        self.assertEqual((answer["width"], answer["height"]), size)
        self.assertEqual(answer["sha"], sha, "the pixels differ from qavconv's")
        self.assertEqual(len(answer["properties"]), 6)
        if bitmap:
            self.assertEqual(base64.b64decode(answer["bitmap"]), expected.bmp.read_bytes(),
                             "the bitmap file differs from qavconv's")


class SiteTest(AnswerChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not (SITE / "index.html").is_file():
            raise unittest.SkipTest(f"no site at {SITE}: run scripts/web.sh first")
        cls.work = pathlib.Path(tempfile.mkdtemp(prefix="qav-web-test-"))
        cls.downloads = cls.work / "downloads"
        cls.downloads.mkdir()
        cls.server = StaticServer(SITE)
        cls.driver = start_chromium(cls.downloads)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.close()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.driver.get(self.server.url)
        self.driver.execute_script(PAGE_HELPERS)

    def tearDown(self):
        # The browser console shows no error: no failed request, no exception, no policy breach.
        errors = [entry["message"] for entry in self.driver.get_log("browser")
                  if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [])

    def decode(self, path, name=None, **options):
        return run_async(self.driver, "return helpers.decode(...arguments);", base64_of(path),
                         name or pathlib.Path(path).name, options)

    def test_every_sample_and_seed_decodes_as_qavconv_converts_it(self):
        self.assertGreater(len(PICTURES), 30)
        for path in PICTURES:
            with self.subTest(path=str(path.relative_to(TOP))):
                self.assert_same_answer(self.decode(path, bitmap=True), Qavconv(path, self.work))

    def test_refused_files_reject_with_the_viewers_words(self):
        crafted = self.work / "crafted"
        crafted.mkdir()
        fractal = (TOP / "samples/astronaut-fractal-8px.qav").read_bytes()
        huge_bitmap = (b"BM" + struct.pack("<IHHI", 54, 0, 0, 54) +
                       struct.pack("<IiiHHIIiiII", 40, 65535, 65535, 1, 24, 0, 0, 0, 0, 0, 0))
        cases = {
            "cut-short.qav": fractal[:100],
            # Sizes over the pixel limit, refused from the headers before anything is allocated.
            "too-many-pixels.qav": b"QAV\0\x31\0\xff\x7f\xff\x7f",
            "too-many-pixels.bmp": huge_bitmap,
            "too-many-pixels.gif": b"GIF89a\xff\xff\xff\xff\0\0\0;",
            "newer-version.qav": b"QAV\0\x32\0\x04\0\x04\0",
            "not-a-qav.qav": b"GIF89a",
            "cut-short.gif": (TOP / "samples/animated.gif").read_bytes()[:50],
            "cut-short.bmp": (TOP / "samples/coffee-8bit.bmp").read_bytes()[:50],
            "picture.png": b"\x89PNG\r\n\x1a\n",
        }
        for name, content in cases.items():
            with self.subTest(name=name):
                (crafted / name).write_bytes(content)
                expected = Qavconv(crafted / name, self.work)
                self.assertFalse(expected.shown)
                self.assert_same_answer(self.decode(crafted / name), expected)

    def test_the_loader_follows_the_content_before_the_name(self):
        fractal = TOP / "samples/astronaut-fractal-8px.qav"
        bitmap = TOP / "samples/coffee-8bit.bmp"
        cases = {  # the name the page gets: the file's content
            "old.bmp files/photo.qav": fractal,
            "photo": fractal,
            "photo.bmp": fractal,
            "coffee.gif": bitmap,
        }
        for name, source in cases.items():
            with self.subTest(name=name):
                path = self.work / "by-content" / name
                path.parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(source, path)
                expected = Qavconv(path, self.work)
                self.assertTrue(expected.shown, expected.message)
                self.assert_same_answer(self.decode(path, name=name, bitmap=True), expected)

    def test_a_file_over_the_size_limit_is_refused_unread(self):
        mebibytes = 286  # the limit is a 64 Mi-pixel picture of 4 bytes a pixel, and 1 MiB
        huge = self.work / "huge.bmp"
        with open(huge, "wb") as file:
            file.truncate(mebibytes << 20)
        answer = run_async(self.driver, """
            const part = new Uint8Array(1 << 20);
            const blob = new Blob(Array.from({length: arguments[0]}, () => part));
            return helpers.decodeBlob(blob, 'huge.bmp');""", mebibytes)
        self.assertEqual(f"{answer['title']}\n{answer['message']}", Qavconv(huge, self.work).message)

    def test_passes_decode_as_qavconv_iterations(self):
        for path in FRACTAL_SAMPLES:
            for passes in (1, 3, 32):
                with self.subTest(path=path.name, passes=passes):
                    answer = self.decode(path, passes=passes, bitmap=True)
                    self.assertEqual(answer["passes"], passes)
                    self.assert_same_answer(answer, Qavconv(path, self.work, passes))
        refused = run_async(self.driver, """
            try { await helpers.qav.decodeImage(new Uint8Array(4), 'a.qav', {passes: 33}); }
            catch (error) { return error.name; }""")
        self.assertEqual(refused, "RangeError")

    def test_watch_decode_frames_equal_fresh_decodes(self):
        path = TOP / "samples/astronaut-fractal-4px.qav"
        frames = run_async(self.driver, "return helpers.watch(...arguments);", base64_of(path),
                           path.name, 5)
        self.assertEqual([frame["pass"] for frame in frames], [1, 2, 3, 4, 5])
        self.assertEqual({frame["lastPass"] for frame in frames}, {5})
        for frame in frames:
            with self.subTest(passes=frame["pass"]):
                self.assertEqual(frame["sha"], self.decode(path, passes=frame["pass"])["sha"])
        # A picture that is not fractal cannot be watched, in the viewer's words.
        refusal = run_async(self.driver, """
            try { for await (const frame of helpers.qav.watchDecode(
                      Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0)), 'c.bmp')) {} }
            catch (error) { return error.message; }""", base64_of(TOP / "samples/chelsea-1bit.bmp"))
        self.assertEqual(refusal,
                         "The picture is not a fractal picture, so it cannot be decoded again.")

    def test_a_stopped_decode_rejects_and_the_next_one_runs(self):
        path = TOP / "samples/astronaut-fractal-4px.qav"
        outcome = run_async(self.driver, """
            const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
            const stopped = helpers.qav.decodeImage(bytes, 'a.qav').then(() => 'finished',
                (error) => error.name);
            helpers.qav.stopDecoding();
            const controller = new AbortController();
            const aborted = helpers.qav.decodeImage(bytes, 'a.qav', {signal: controller.signal})
                .then(() => 'finished', (error) => error.name);
            controller.abort();
            const next = await helpers.qav.decodeImage(bytes, 'a.qav');
            return [await stopped, await aborted, next.width];""", base64_of(path))
        self.assertEqual(outcome, ["AbortError", "AbortError", 256])

    def test_the_npm_package_decodes_on_its_own(self):
        packed = subprocess.run(["npm", "pack", "--json", "--pack-destination", str(self.work)],
                                cwd=SITE, capture_output=True, text=True, check=True)
        tarball = self.work / json.loads(packed.stdout)[0]["filename"]
        installed = self.work / "installed"
        installed.mkdir()
        subprocess.run(["tar", "-xzf", str(tarball), "-C", str(installed)], check=True)
        package = installed / "package"
        self.assertEqual(sorted(path.name for path in package.iterdir()),
                         ["LICENSE", "package.json", "qav-codec.js", "qav-codec.wasm",
                          "qav-worker.js", "qav.js"])
        # A developer's page of its own, serving nothing but the package.
        (package / "index.html").write_text(
            "<!doctype html><title>uses qav</title><link rel=\"icon\" href=\"data:,\">")
        server = StaticServer(package)
        try:
            self.driver.get(server.url)
            self.driver.execute_script(PAGE_HELPERS)
            sample = TOP / "samples/coffee-huffman.qav"
            answer = self.decode(sample)
        finally:
            server.close()
        self.assertEqual(answer["sha"], rgba_sha(Qavconv(sample, self.work).png)[1])

    def test_the_site_works_offline_after_a_visit(self):
        server = StaticServer(SITE)
        try:
            self.driver.get(server.url)
            self.driver.execute_script(PAGE_HELPERS)
            run_async(self.driver, "await navigator.serviceWorker.ready;")
        finally:
            server.close()
        self.driver.refresh()
        self.driver.execute_script(PAGE_HELPERS)
        sample = TOP / "samples/chelsea-rle-1bit.qav"
        self.assertEqual(self.decode(sample)["sha"],
                         rgba_sha(Qavconv(sample, self.work).png)[1])

    # The page as a person uses it.

    def open_in_page(self, path):
        self.driver.find_element(By.ID, "file-input").send_keys(str(path))
        WebDriverWait(self.driver, 60).until(lambda driver: driver.execute_script(
            "return window.qavPage.state.name === arguments[0] && "
            "!document.body.classList.contains('decoding')", path.name))

    def downloaded(self, name):
        target = self.downloads / name
        WebDriverWait(self.driver, 30).until(lambda _: target.is_file() and target.stat().st_size)
        time.sleep(0.2)  # the file is renamed into place when complete
        data = target.read_bytes()
        target.unlink()
        return data

    def test_page_saves_what_qavconv_writes(self):
        fractal = TOP / "samples/astronaut-fractal-8px.qav"
        gif = TOP / "samples/interlaced.gif"
        for path, passes in ((fractal, 3), (gif, None)):
            with self.subTest(path=path.name):
                self.open_in_page(path)
                if passes:
                    passes_box = self.driver.find_element(By.ID, "passes")
                    passes_box.clear()
                    passes_box.send_keys(str(passes))
                    self.driver.find_element(By.ID, "reiterate").click()
                    WebDriverWait(self.driver, 30).until(lambda driver: driver.execute_script(
                        "return window.qavPage.state.picture.passes === arguments[0]", passes))
                expected = Qavconv(path, self.work, passes)
                self.driver.find_element(By.ID, "save-bmp").click()
                self.assertEqual(self.downloaded(path.stem + ".bmp"), expected.bmp.read_bytes())
                self.driver.find_element(By.ID, "save-png").click()
                png = self.work / "page.png"
                png.write_bytes(self.downloaded(path.stem + ".png"))
                self.assertEqual(rgba_sha(png), rgba_sha(expected.png))

    def test_page_shows_the_picture_the_right_way_up(self):
        path = TOP / "samples/astronaut-24bit.bmp"
        self.open_in_page(path)
        shot = Image.open(io.BytesIO(
            self.driver.find_element(By.ID, "picture").screenshot_as_png)).convert("RGB")
        with Image.open(Qavconv(path, self.work).png) as expected:
            expected = expected.convert("RGB")
            self.assertEqual(shot.size, expected.size)
            upright = mean_difference(shot, expected)
            upside_down = mean_difference(shot, expected.transpose(Image.Transpose.FLIP_TOP_BOTTOM))
        self.assertLess(upright, 1.0)
        self.assertGreater(upside_down, 20.0)

    def test_page_opens_dropped_and_pasted_files(self):
        for path, event in ((TOP / "samples/gradient.gif", "drop"),
                            (TOP / "samples/chelsea-1bit.bmp", "paste")):
            with self.subTest(event=event):
                self.driver.execute_script("""
                    const [base64, name, type] = arguments;
                    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
                    const files = new DataTransfer();
                    files.items.add(new File([bytes], name));
                    const event = type === 'drop'
                        ? new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true})
                        : new ClipboardEvent('paste', {clipboardData: files, bubbles: true,
                                                       cancelable: true});
                    document.getElementById('viewport').dispatchEvent(event);""",
                                           base64_of(path), path.name, event)
                WebDriverWait(self.driver, 30).until(lambda driver: driver.execute_script(
                    "return window.qavPage.state.name === arguments[0]", path.name))
                with Image.open(path) as picture:
                    width = picture.width
                self.assertEqual(self.driver.find_element(By.ID, "properties").text.splitlines()[3],
                                 f"X size (pixels):  {width}")

    def test_page_tells_why_a_file_is_refused(self):
        cut = self.work / "cut.qav"
        cut.write_bytes((TOP / "samples/astronaut-fractal-8px.qav").read_bytes()[:100])
        self.driver.find_element(By.ID, "file-input").send_keys(str(cut))
        message = self.driver.find_element(By.ID, "message")
        WebDriverWait(self.driver, 30).until(lambda _: message.is_displayed())
        shown = (self.driver.find_element(By.ID, "message-title").text + "\n" +
                 self.driver.find_element(By.ID, "message-sentence").text)
        self.assertEqual(shown, Qavconv(cut, self.work).message)


class FirefoxTest(AnswerChecks, unittest.TestCase):
    """The same pictures in Debian's firefox-esr, driven through WebDriver BiDi by puppeteer-core
    (the test command installs it with npm ci in web/tests/firefox)."""

    BRIDGE = TOP / "web/tests/firefox/decode_in_firefox.mjs"

    def test_every_sample_and_seed_decodes_as_qavconv_converts_it(self):
        if not (self.BRIDGE.parent / "node_modules/puppeteer-core").is_dir():
            self.skipTest("puppeteer-core is not installed: npm ci --prefix web/tests/firefox")
        if not (SITE / "index.html").is_file():
            self.skipTest(f"no site at {SITE}: run scripts/web.sh first")
        server = StaticServer(SITE)
        try:
            request = {"url": server.url, "helpers": PAGE_HELPERS, "pictures": [
                {"base64": base64_of(path), "name": path.name, "options": {"bitmap": True}}
                for path in PICTURES]}
            finished = subprocess.run(["node", str(self.BRIDGE)], input=json.dumps(request),
                                      capture_output=True, text=True, timeout=600, check=False)
        finally:
            server.close()
        self.assertEqual(finished.returncode, 0, finished.stderr)
        outcome = json.loads(finished.stdout)
        with tempfile.TemporaryDirectory() as work:
            for path, answer in zip(PICTURES, outcome["answers"], strict=True):
                with self.subTest(path=str(path.relative_to(TOP))):
                    self.assert_same_answer(answer, Qavconv(path, work))
        self.assertEqual(outcome["errors"], [])


def mean_difference(first, second):
    pairs = zip(first.tobytes(), second.tobytes())
    return sum(abs(a - b) for a, b in pairs) / (first.width * first.height * 3)


if __name__ == "__main__":
    unittest.main()

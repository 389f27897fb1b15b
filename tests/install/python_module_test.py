"""The Python module qav as a Python program meets it, installed: qav.open, qav.info, the
Pillow opener and thumbnails, and the viewer's words for the files it refuses. The pictures are
held to what the installed qavconv writes.

Run by installed_tree_test.py (check python) with the installed module on PYTHONPATH, QAV_SAMPLES naming
the samples folder and QAVCONV the installed qavconv."""

import io
import os
import subprocess
import tempfile
import unittest

from PIL import Image, UnidentifiedImageError

import qav

SAMPLES = os.environ["QAV_SAMPLES"]
PALETTE_SAMPLES = ["coffee-rle-8bit.qav", "chelsea-rle-1bit.qav", "coffee-huffman.qav"]
FRACTAL = os.path.join(SAMPLES, "astronaut-fractal-8px.qav")


def sample(name):
    return os.path.join(SAMPLES, name)


def as_qavconv_writes(path, *arguments):
    """The picture the installed qavconv writes, as RGB."""
    with tempfile.TemporaryDirectory() as work:
        bitmap = os.path.join(work, "picture.bmp")
        subprocess.run([os.environ["QAVCONV"], *arguments, path, bitmap], check=True)
        with Image.open(bitmap) as written:
            return written.convert("RGB")


def mean_difference(a, b):
    pairs = zip(a.convert("RGB").tobytes(), b.convert("RGB").tobytes())
    return sum(abs(x - y) for x, y in pairs) / (3 * a.width * a.height)


class Open(unittest.TestCase):
    def test_palette_pictures_come_as_p_with_their_palette(self):
        for name in PALETTE_SAMPLES:
            with self.subTest(name):
                picture = qav.open(sample(name))
                self.assertEqual(picture.mode, "P")
                self.assertEqual(picture.convert("RGB").tobytes(),
                                 as_qavconv_writes(sample(name)).tobytes())

    def test_fractal_pictures_come_as_rgb_with_the_passes_asked_for(self):
        picture = qav.open(FRACTAL)
        self.assertEqual((picture.mode, picture.size), ("RGB", (256, 256)))
        self.assertEqual(picture.tobytes(), as_qavconv_writes(FRACTAL).tobytes())
        three = qav.open(FRACTAL, passes=3)
        self.assertEqual(three.tobytes(),
                         as_qavconv_writes(FRACTAL, "--iterations", "3").tobytes())
        self.assertNotEqual(three.tobytes(), picture.tobytes())

    def test_bytes_and_paths_give_the_same_picture(self):
        with open(FRACTAL, "rb") as file:
            content = file.read()
        self.assertEqual(qav.open(content).tobytes(), qav.open(FRACTAL).tobytes())
        self.assertEqual(qav.info(content), qav.info(FRACTAL))

    def test_info_reads_the_headers(self):
        self.assertEqual(qav.info(FRACTAL), qav.Info(256, 256, 2, 24, 0, 0x31, 8))
        self.assertEqual(qav.info(sample("chelsea-rle-1bit.qav")),
                         qav.Info(300, 200, 0, 1, 0, 0x31, 1))

    def test_a_refused_file_raises_qav_error_with_the_viewers_sentence(self):
        with open(FRACTAL, "rb") as file:
            cut = file.read()[:40]
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "cut.qav")
            with open(path, "wb") as file:
                file.write(cut)
            with self.assertRaises(qav.QavError) as raised:
                qav.open(path)
        self.assertEqual(raised.exception.sentence,
                         "The file is cut short: it ends after 40 bytes, inside the 56-byte "
                         "method header that starts at byte 10.")
        self.assertIn("cut.qav", str(raised.exception))
        with self.assertRaises(qav.QavError) as raised:
            qav.open(FRACTAL, passes=33)
        self.assertEqual(raised.exception.sentence,
                         "The number of decoding passes (33) is not allowed.")

    def test_bytes_that_are_not_qav_raise_pillows_own_error(self):
        with self.assertRaises(UnidentifiedImageError):
            qav.open(b"GIF89a not a QAV file")


class PillowOpener(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        qav.register_pillow_opener()

    def test_image_open_reads_qav_files_by_content(self):
        for name in PALETTE_SAMPLES + ["astronaut-fractal-4px.qav"]:
            with self.subTest(name), Image.open(sample(name)) as picture:
                self.assertEqual(picture.format, "QAV")
                self.assertEqual(picture.convert("RGB").tobytes(),
                                 qav.open(sample(name)).convert("RGB").tobytes())
        with open(FRACTAL, "rb") as file:
            content = file.read()
        with Image.open(io.BytesIO(content)) as picture:
            self.assertEqual(picture.size, (256, 256))

    def test_refusals_and_strangers(self):
        with self.assertRaises(UnidentifiedImageError):
            Image.open(io.BytesIO(b"not a picture at all"))
        with open(FRACTAL, "rb") as file:
            content = bytearray(file.read())
        content[66:] = b"\xff" * (len(content) - 66)  # the streams damaged, the headers whole
        with self.assertRaises(qav.QavError):
            Image.open(io.BytesIO(bytes(content))).load()

    def test_a_thumbnail_decodes_a_smaller_grid(self):
        with Image.open(FRACTAL) as picture:
            self.assertEqual(picture.draft(None, (64, 64)), ("RGB", (0, 0, 64.0, 64.0)))
            self.assertEqual(picture.size, (64, 64))
        with Image.open(FRACTAL) as picture:
            picture.thumbnail((40, 40))
            self.assertEqual(picture.size, (40, 40))
            whole = qav.open(FRACTAL)
            whole.thumbnail((40, 40))
            self.assertLess(mean_difference(picture, whole), 4)


if __name__ == "__main__":
    unittest.main()

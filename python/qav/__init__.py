"""QAV images in Python, through libqav: the pixels the qavshow viewer shows, and its words for
the files it cannot show.

    import qav

    picture = qav.open("photo.qav")      # a PIL.Image.Image: "P" with its palette for palette
                                         # pictures, "RGB" for fractal ones
    print(qav.info("photo.qav"))         # the headers, without decoding a pixel
    qav.register_pillow_opener()         # from now on PIL.Image.open("photo.qav") works too,
                                         # and .thumbnail() decodes a smaller grid

A file that cannot be shown raises qav.QavError with the viewer's sentence; bytes that are not
a QAV file at all raise Pillow's own PIL.UnidentifiedImageError.
"""

import collections
import io

from PIL import Image

from qav import _pillow
from qav._decode import QavError, info_of_bytes, read_source
from qav._library import library

__all__ = ["Info", "QavError", "info", "open", "register_pillow_opener", "version"]

Info = collections.namedtuple(
    "Info", "width height method bits_per_pixel stored_passes version max_reduction")
Info.__doc__ = """What a QAV file's headers say.

width, height: the picture's size; method: the storage method, 0 or 1 for palette pictures
and 2 for fractal ones; bits_per_pixel: 1, 8 or 24 as shown; stored_passes: the passes a
fractal file stores (0 means 8); version: the version byte; max_reduction: the largest
reduction a fractal picture's block size allows (1 for palette pictures)."""

version = library.qav_version_string().decode()


def info(source):
    """The headers of a QAV file (a path, or the file's bytes) as an Info."""
    data, name = read_source(source)
    return Info(*info_of_bytes(data, name))


def open(source, passes=None, reduction=1, threads=None, max_pixels=0):  # noqa: A001
    """Decodes a QAV file (a path, or the file's bytes) into a PIL.Image.Image.

    passes: for fractal pictures, 1 to 32 passes from the flat grey start instead of the count
    the file stores. reduction: 2, 4 or 8 decodes a fractal picture on a grid that many times
    smaller on each side, as far as its block size allows. threads: the most threads the decode
    may use (default: every core this process may run on). max_pixels: refuse pictures with more
    pixels (0: the library's own limit).
    """
    data, name = read_source(source)
    picture = _pillow.QavImageFile(io.BytesIO(data), name)
    picture.decode_options = dict(passes=passes, reduction=reduction, threads=threads,
                                  max_pixels=max_pixels)
    picture.load()
    return picture


def register_pillow_opener():
    """Teaches Pillow the QAV format: PIL.Image.open takes QAV files by their content, and
    Image.draft (which Image.thumbnail calls) decodes fractal pictures on a smaller grid."""
    Image.register_open(_pillow.QavImageFile.format, _pillow.QavImageFile, _pillow.accept)
    Image.register_extension(_pillow.QavImageFile.format, ".qav")
    Image.register_mime(_pillow.QavImageFile.format, "image/x-qav")


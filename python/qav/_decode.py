"""Calls into libqav: the headers and the pixels of a file in memory, and its refusals as
QavError."""

import ctypes
import os

from qav import _library
from qav._library import library


class QavError(OSError):
    """A QAV file that cannot be shown. `sentence` is the viewer's reason, `code` the library's
    code for it (qav_code in qav/qav.h), `filename` the file when it was read from one."""

    def __init__(self, code, sentence, filename=None):
        self.code = code
        self.sentence = sentence
        self.filename = filename
        message = f"Cannot show QAV file {filename}. {sentence}" if filename else sentence
        super().__init__(message)

    def __str__(self):
        return self.args[0]


def read_source(source):
    """The bytes of a path or of bytes-like content, and the file's name (None for bytes)."""
    if isinstance(source, (bytes, bytearray, memoryview)):
        return bytes(source), None
    name = os.fspath(source)
    with open(name, "rb") as file:
        return file.read(), name


def _refuse(error, filename):
    from PIL import UnidentifiedImageError  # Pillow's own error for bytes of no known format

    sentence = error.message.decode("utf-8", "replace")
    if error.code == _library.QAV_E_NOT_QAV:
        where = f"{filename}: " if filename else ""
        raise UnidentifiedImageError(f"{where}{sentence}")
    raise QavError(error.code, sentence, filename)


def signature_matches(head):
    return library.qav_signature_matches(head, len(head)) == 1


def info_of_bytes(data, filename=None):
    """The headers as a tuple in the order of qav.Info; raises as a decode would."""
    info = _library.Info()
    error = _library.Error()
    if library.qav_read_info(data, len(data), ctypes.byref(info), ctypes.byref(error)) != 0:
        _refuse(error, filename)
    return (info.width, info.height, info.method, info.bits_per_pixel, info.stored_passes,
            info.version, info.max_reduction)


def _options(passes, reduction, threads, max_pixels):
    options = _library.DecodeOptions()
    library.qav_decode_options_init(ctypes.byref(options))
    options.passes = passes or 0
    options.reduction = reduction
    options.threads = library.qav_usable_cores() if threads is None else threads
    options.max_pixels = max_pixels
    return options


class Decoded:
    """A decoded picture: its Pillow mode and size, its rows as the raw decoder takes them
    (rawmode, stride, bytes) and, for palette pictures, the palette as RGB bytes."""

    def __init__(self, mode, size, rawmode, stride, rows, palette=None):
        self.mode = mode
        self.size = size
        self.rawmode = rawmode
        self.stride = stride
        self.rows = rows
        self.palette = palette


def _rows(pointer, stride, height):
    # One copy out of the library's block, which is freed right after.
    return ctypes.string_at(pointer, stride * height)


def decode(data, fractal, filename=None, passes=None, reduction=1, threads=None, max_pixels=0):
    """A palette picture as its indices ("P"), a fractal picture as RGB; raises QavError."""
    options = _options(passes, reduction, threads, max_pixels)
    error = _library.Error()
    if fractal:
        image = _library.Image()
        if library.qav_decode_rgba(data, len(data), ctypes.byref(options), ctypes.byref(image),
                                   ctypes.byref(error)) != 0:
            _refuse(error, filename)
        try:
            return Decoded("RGB", (image.width, image.height), "RGBX", image.stride,
                           _rows(image.rgba, image.stride, image.height))
        finally:
            library.qav_image_free(ctypes.byref(image))
    image = _library.IndexedImage()
    if library.qav_decode_indexed(data, len(data), ctypes.byref(options), ctypes.byref(image),
                                  ctypes.byref(error)) != 0:
        _refuse(error, filename)
    try:
        palette = bytes(image.palette[:3 * image.palette_size])
        return Decoded("P", (image.width, image.height), "P", image.stride,
                       _rows(image.indices, image.stride, image.height), palette)
    finally:
        library.qav_indexed_image_free(ctypes.byref(image))

"""The C interface of libqav (qav/qav.h) as ctypes declarations, and the library loaded from
the installation this module belongs to."""

import ctypes
import pathlib

from qav._location import LIBRARY_DIRECTORY, LIBRARY_NAME


class Error(ctypes.Structure):
    _fields_ = [("code", ctypes.c_int), ("message", ctypes.c_char * 256)]


class Info(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_uint32),
        ("height", ctypes.c_uint32),
        ("method", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("stored_passes", ctypes.c_int),
        ("version", ctypes.c_int),
        ("max_reduction", ctypes.c_int),
    ]


class Image(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_uint32),
        ("height", ctypes.c_uint32),
        ("stride", ctypes.c_size_t),
        ("rgba", ctypes.POINTER(ctypes.c_uint8)),
    ]


class IndexedImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_uint32),
        ("height", ctypes.c_uint32),
        ("stride", ctypes.c_size_t),
        ("indices", ctypes.POINTER(ctypes.c_uint8)),
        ("bits_per_pixel", ctypes.c_int),
        ("palette_size", ctypes.c_int),
        ("palette", ctypes.c_uint8 * (256 * 3)),
    ]


OnPass = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_int, ctypes.POINTER(Image))


class DecodeOptions(ctypes.Structure):
    _fields_ = [
        ("passes", ctypes.c_int),
        ("threads", ctypes.c_int),
        ("max_pixels", ctypes.c_uint64),
        ("on_pass", OnPass),
        ("user", ctypes.c_void_p),
        ("reduction", ctypes.c_int),
    ]


QAV_OK = 0
QAV_E_NOT_QAV = 2
QAV_SIGNATURE_BYTES = 5


def _load():
    # The library of this installation first (the module and the library are installed under
    # one prefix), then wherever the system's loader finds it.
    prefix = pathlib.Path(__file__).resolve().parents[4]
    installed = prefix / LIBRARY_DIRECTORY / LIBRARY_NAME
    library = ctypes.CDLL(str(installed) if installed.exists() else LIBRARY_NAME)
    declarations = {
        "qav_decode_options_init": (None, [ctypes.POINTER(DecodeOptions)]),
        "qav_usable_cores": (ctypes.c_int, []),
        "qav_signature_matches": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_size_t]),
        "qav_read_info": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_size_t,
                                         ctypes.POINTER(Info), ctypes.POINTER(Error)]),
        "qav_decode_rgba": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_size_t,
                                           ctypes.POINTER(DecodeOptions), ctypes.POINTER(Image),
                                           ctypes.POINTER(Error)]),
        "qav_image_free": (None, [ctypes.POINTER(Image)]),
        "qav_decode_indexed": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_size_t,
                                              ctypes.POINTER(DecodeOptions),
                                              ctypes.POINTER(IndexedImage),
                                              ctypes.POINTER(Error)]),
        "qav_indexed_image_free": (None, [ctypes.POINTER(IndexedImage)]),
        "qav_strerror": (ctypes.c_char_p, [ctypes.c_int]),
        "qav_version_string": (ctypes.c_char_p, []),
    }
    for name, (restype, argtypes) in declarations.items():
        function = getattr(library, name)
        function.restype = restype
        function.argtypes = argtypes
    return library


library = _load()

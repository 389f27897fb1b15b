"""QAV as a Pillow format: PIL.Image.open takes QAV files by their content, and draft() (which
Image.thumbnail calls) decodes a fractal picture on a grid 2, 4 or 8 times smaller."""

from PIL import ImageFile, ImagePalette

from qav import _library
from qav._decode import decode, info_of_bytes, signature_matches


def accept(prefix):
    return len(prefix) >= _library.QAV_SIGNATURE_BYTES and signature_matches(prefix)


class QavImageFile(ImageFile.ImageFile):
    format = "QAV"
    format_description = "QAV image"

    # How load() decodes; qav.open sets them.
    decode_options = {}

    def _open(self):
        data = self.fp.read()
        name = self.filename if isinstance(self.filename, str) and self.filename else None
        width, height, method, bits_per_pixel, stored_passes, _, max_reduction = info_of_bytes(
            data, name)
        self._qav_data = data
        self._qav_name = name
        self._qav_fractal = method == 2
        self._qav_max_reduction = max_reduction
        self._qav_reduction = 1
        self._size = (width, height)
        self.mode = "RGB" if self._qav_fractal else "P"
        self.info["bits_per_pixel"] = bits_per_pixel
        if self._qav_fractal:
            self.info["stored_passes"] = stored_passes
        # Decoded whole in load(): no tiles for Pillow's decoders.
        self.tile = []

    def draft(self, mode, size):
        """Asked for a picture of at least `size`, decodes a fractal picture on the grid the
        most times smaller that still covers it, as Pillow's JPEG reader scales its decode."""
        if self._qav_data is None or not self._qav_fractal or not size:
            return None
        width, height = self.size
        reduction = 1
        factor = 2
        while factor <= self._qav_max_reduction:
            if -(-width // factor) < size[0] or -(-height // factor) < size[1]:
                break
            reduction = factor
            factor *= 2
        if reduction == 1:
            return None
        self._qav_reduction = reduction
        self._size = (-(-width // reduction), -(-height // reduction))
        return self.mode, (0, 0, width / reduction, height / reduction)

    def load(self):
        if self._qav_data is not None:
            options = dict(self.decode_options)
            options["reduction"] = max(options.get("reduction", 1), self._qav_reduction)
            decoded = decode(self._qav_data, self._qav_fractal, self._qav_name, **options)
            self._qav_data = None
            self._size = decoded.size
            self.load_prepare()
            self.frombytes(decoded.rows, "raw", (decoded.rawmode, decoded.stride))
            if decoded.palette is not None:
                self.palette = ImagePalette.raw("RGB", decoded.palette)
        return ImageFile.ImageFile.load(self)

/* libqav: reads QAV images, the picture format of the qavshow viewer.
 *
 * A QAV file holds one picture in one of three storage methods: a run-length coded palette
 * picture of 8 or 1 bit per pixel (method 0), a Huffman coded 8-bit palette picture (method 1),
 * or a fractal true-colour picture (method 2), which is computed from block maps by a number
 * of passes from a flat grey start. This library gives a file's pixels exactly as the viewer
 * shows them, and refuses exactly what the viewer refuses, with the viewer's words.
 *
 * Using it:
 *
 *     qav_image image;
 *     qav_error error;
 *     if (qav_decode_rgba(bytes, size, NULL, &image, &error) != QAV_OK) {
 *       fprintf(stderr, "%s\n", error.message);
 *     } else {
 *       ... image.height rows of image.width pixels, image.stride bytes apart ...
 *       qav_image_free(&image);
 *     }
 *
 * Build with `pkg-config --cflags --libs qav`, or in CMake with find_package(qav) and the
 * target qav::qav.
 *
 * Every function takes the whole file in memory and reads no byte past `size`. Every call
 * bounds its memory and its work by the size limits it is given, starts threads only when
 * asked to, changes no thread's priority, keeps no state between calls and never prints,
 * aborts or exits: a fault comes back as a code and a sentence. Calls may run at once on
 * several threads, each on its own data.
 *
 * Functions return QAV_OK (0) on success and the error's code otherwise. When `error` is not
 * NULL a failed call fills it with the code and the sentence the viewer shows for the fault
 * (for example "The file is cut short: it ends after 4 bytes, inside the 10-byte header."); a
 * successful call sets its code to QAV_OK and its message to "". A failed decode leaves its
 * image empty (all fields zero, no pixels to free).
 *
 * The library is written in C++ and callable from C99; its names all begin with qav_ or QAV_.
 */
#ifndef QAV_QAV_H
#define QAV_QAV_H

#include <stddef.h>
#include <stdint.h>

#define QAV_VERSION_MAJOR 1
#define QAV_VERSION_MINOR 0
#define QAV_VERSION_PATCH 0

#if defined(__GNUC__)
#define QAV_API __attribute__((visibility("default")))
#else
#define QAV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The codes of a failed call. Their numbers never change; later versions may add codes. */
enum qav_code {
  QAV_OK = 0,
  QAV_E_INVALID_ARGUMENT = 1, /* a null pointer, or options out of their ranges */
  QAV_E_NOT_QAV = 2,          /* the bytes do not start with "QAV" */
  QAV_E_TRUNCATED = 3,        /* the file ends before its headers or data do */
  QAV_E_NEWER_VERSION = 4,    /* a version byte above 0x31 */
  QAV_E_UNKNOWN_METHOD = 5,   /* a storage method other than 0, 1 and 2 */
  QAV_E_NO_PIXELS = 6,        /* a width or height below 1 */
  QAV_E_TOO_LARGE = 7,        /* more pixels than max_pixels or the library's own limit */
  QAV_E_BAD_HEADER = 8,       /* header fields that contradict each other */
  QAV_E_TOO_MUCH_WORK = 9,    /* more passes over more pixels than the library runs */
  QAV_E_DAMAGED = 10,         /* coded data that does not decode */
  QAV_E_OUT_OF_MEMORY = 11,
  QAV_E_CANCELLED = 12,          /* on_pass returned non-zero */
  QAV_E_NOT_PALETTE_PICTURE = 13 /* qav_decode_indexed on a fractal picture */
};

/* What went wrong: the code, and the sentence the viewer shows. */
typedef struct qav_error {
  int code;
  char message[256];
} qav_error;

/* What a file's headers say. */
typedef struct qav_info {
  uint32_t width, height;
  int method;         /* storage method: 0, 1 or 2 */
  int bits_per_pixel; /* 1 or 8 for palette pictures, 24 for fractal ones, as shown */
  int stored_passes;  /* method 2: the pass count the file stores (0 means 8); 0 otherwise */
  int version;        /* the file's version byte */
  int max_reduction;  /* method 2: the largest reduction its block size allows (4 or 8);
                         1 otherwise */
} qav_info;

/* A picture as red, green, blue and alpha bytes. */
typedef struct qav_image {
  uint32_t width, height;
  size_t stride; /* bytes from one row to the next */
  uint8_t* rgba; /* top row first, R G B A bytes, A = 255; owned: free with qav_image_free */
} qav_image;

/* A palette picture as one palette index a byte, and its palette. */
typedef struct qav_indexed_image {
  uint32_t width, height;
  size_t stride;           /* bytes from one row to the next */
  uint8_t* indices;        /* top row first; owned: free with qav_indexed_image_free */
  int bits_per_pixel;      /* as the file stores them: 1 (indices 0 and 1) or 8 */
  int palette_size;        /* 2 or 256 entries; every index names one */
  uint8_t palette[256][3]; /* red, green, blue of each entry */
} qav_indexed_image;

/* How to decode. Initialise with qav_decode_options_init, then change what you need. */
typedef struct qav_decode_options {
  /* Method 2: the passes to run, 1..32, or 0 for the count the file stores (8 when it stores
     0). Few passes show the coarse early stages, many the converged picture. */
  int passes;
  /* 0 or 1: everything on the calling thread, no thread started; more: at most that many
     threads, started for this call and ended before it returns. */
  int threads;
  /* 0: the library's own limit (8192 x 8192 pixels); lower it for untrusted files. Fractal
     pictures count the padding of their block grid, on the reduced grid when reduced. */
  uint64_t max_pixels;
  /* Method 2: called on the decoding thread after each pass with the picture so far, valid
     only during the call (its stride may exceed width x 4). Return 0 to go on, anything else
     to cancel: the decode then fails with QAV_E_CANCELLED. */
  int (*on_pass)(void* user, int pass, const qav_image* picture);
  void* user; /* handed to on_pass */
  /* Method 2: 1 decodes the whole picture; 2, 4 or 8 decode it on a grid that many times
     smaller on each side (as far as its block size allows, see qav_info.max_reduction) at up
     to 64 times less cost: a thumbnail that follows the whole picture scaled down. The
     picture is then ceil(width / factor) x ceil(height / factor). Palette pictures are always
     decoded whole. */
  int reduction;
} qav_decode_options;

/* The defaults: stored passes, the calling thread only, the library's own limit, no callback,
   the whole picture. */
QAV_API void qav_decode_options_init(qav_decode_options* options);

/* The cores this process may run on (its CPU affinity where the system has one), at least 1:
   the `threads` of a decode that may use them all. */
QAV_API int qav_usable_cores(void);

/* 1 when the bytes start a QAV file of a version this library reads ("QAV", a reserved byte
   and a version byte up to 0x31: QAV_SIGNATURE_BYTES in all), else 0. For telling QAV files
   from others by content; qav_read_info says whether the file can be shown. */
#define QAV_SIGNATURE_BYTES 5
QAV_API int qav_signature_matches(const void* data, size_t size);

/* Reads and checks the headers without decoding a pixel. On failure the fields that were read
   before the fault are filled, the others zero. */
QAV_API int qav_read_info(const void* data, size_t size, qav_info* info, qav_error* error);

/* Decodes any picture as RGBA. `options` may be NULL for the defaults. */
QAV_API int qav_decode_rgba(const void* data, size_t size, const qav_decode_options* options,
                            qav_image* image, qav_error* error);
/* Frees the pixels and empties the image; an empty image is left as it is. */
QAV_API void qav_image_free(qav_image* image);

/* Decodes a palette picture (method 0 or 1) as its indices and palette; a fractal picture is
   refused with QAV_E_NOT_PALETTE_PICTURE before anything is decoded. Of the options only
   max_pixels applies. */
QAV_API int qav_decode_indexed(const void* data, size_t size, const qav_decode_options* options,
                               qav_indexed_image* image, qav_error* error);
QAV_API void qav_indexed_image_free(qav_indexed_image* image);

/* A sentence for a code alone, without the facts of a file (for example "The file is cut
   short."). Never NULL: an unknown code has a sentence saying so. */
QAV_API const char* qav_strerror(int code);

/* The library's version, "MAJOR.MINOR.PATCH", as it was built; the macros above give the
   version of the header a program was compiled with. */
QAV_API const char* qav_version_string(void);

#ifdef __cplusplus
}
#endif

#endif /* QAV_QAV_H */

/* qav2ppm: writes the picture of a QAV file to standard output as a binary PPM (P6) image,
 * using libqav's public interface only.
 *
 *     qav2ppm [-p PASSES] [-r REDUCTION] FILE.qav > picture.ppm
 *
 * -p decodes a fractal picture with 1 to 32 passes instead of the count the file stores; -r
 * decodes it on a grid 2, 4 or 8 times smaller (a thumbnail at a fraction of the cost).
 *
 * Build it against an installed libqav:
 *
 *     cc -std=c99 qav2ppm.c $(pkg-config --cflags --libs qav) -o qav2ppm
 */
#include <qav/qav.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The whole file in memory (QAV decoding needs every stream whole); NULL when it cannot be
   read, with the reason on standard error. */
static unsigned char* read_file(const char* path, size_t* size) {
  FILE* file = fopen(path, "rb");
  unsigned char* data = NULL;
  long length;
  if (file == NULL || fseek(file, 0, SEEK_END) != 0 || (length = ftell(file)) < 0 ||
      fseek(file, 0, SEEK_SET) != 0) {
    perror(path);
    if (file != NULL)
      fclose(file);
    return NULL;
  }
  data = malloc(length > 0 ? (size_t)length : 1);
  *size = (size_t)length;
  if (data == NULL || fread(data, 1, *size, file) != *size) {
    fprintf(stderr, "%s: cannot be read whole\n", path);
    free(data);
    data = NULL;
  }
  fclose(file);
  return data;
}

/* The picture as P6: a header, then red, green, blue bytes row by row, top row first. */
static int write_ppm(const qav_image* image, FILE* out) {
  uint32_t x, y;
  if (fprintf(out, "P6\n%lu %lu\n255\n", (unsigned long)image->width,
              (unsigned long)image->height) < 0)
    return 0;
  for (y = 0; y < image->height; ++y) {
    const uint8_t* pixel = image->rgba + y * image->stride;
    for (x = 0; x < image->width; ++x, pixel += 4) {
      if (fwrite(pixel, 1, 3, out) != 3) /* R, G, B; alpha is always 255 */
        return 0;
    }
  }
  return fflush(out) == 0;
}

static int usage(void) {
  fprintf(stderr, "usage: qav2ppm [-p PASSES] [-r REDUCTION] FILE.qav > picture.ppm\n");
  return 2;
}

int main(int argc, char** argv) {
  qav_decode_options options;
  qav_image image;
  qav_error error;
  unsigned char* data;
  size_t size = 0;
  int argument = 1;
  int written;

  qav_decode_options_init(&options);
  while (argument + 1 < argc && argv[argument][0] == '-') {
    if (strcmp(argv[argument], "-p") == 0)
      options.passes = atoi(argv[argument + 1]);
    else if (strcmp(argv[argument], "-r") == 0)
      options.reduction = atoi(argv[argument + 1]);
    else
      return usage();
    argument += 2;
  }
  if (argument + 1 != argc)
    return usage();

  data = read_file(argv[argument], &size);
  if (data == NULL)
    return 1;
  if (qav_decode_rgba(data, size, &options, &image, &error) != QAV_OK) {
    fprintf(stderr, "Cannot show QAV file %s. %s\n", argv[argument], error.message);
    free(data);
    return 1;
  }
  free(data);
  written = write_ppm(&image, stdout);
  qav_image_free(&image);
  if (!written) {
    perror("standard output");
    return 1;
  }
  return 0;
}

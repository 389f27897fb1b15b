#include "plugins/gdk-pixbuf/qav_pixbuf_load.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "plugins/common/qav_plugin_read.h"

namespace {

struct QavLoadContext {
  GdkPixbufModuleSizeFunc sizeFunc = nullptr;
  GdkPixbufModulePreparedFunc preparedFunc = nullptr;
  GdkPixbufModuleUpdatedFunc updatedFunc = nullptr;
  gpointer userData = nullptr;
  std::vector<uint8_t> bytes;
  bool sizeAnnounced = false;
  // The caller answered the size with 0: it wanted the size only (gdk_pixbuf_get_file_info),
  // so no more bytes are kept and nothing is decoded.
  bool sizeDeclined = false;
  // The size the caller answered with: a thumbnailer asks for less than the picture, and the
  // loader scales what it is handed to that size, so a fractal picture is decoded on the
  // smallest grid that still covers it.
  QavGuestRequest request;
};

void SetError(GError** error, GdkPixbufError code, const std::string& sentence) {
  g_set_error_literal(error, GDK_PIXBUF_ERROR, code, sentence.c_str());
}

void SetOutOfMemory(GError** error) {
  SetError(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
           "There is not enough memory to show the picture.");
}

// Tells the caller the size once; false when the caller wants no pixels.
bool AnnounceSize(QavLoadContext& context, int width, int height) {
  if (!context.sizeAnnounced) {
    context.sizeAnnounced = true;
    if (context.sizeFunc != nullptr) {
      context.sizeFunc(&width, &height, context.userData);
      context.sizeDeclined = width == 0 || height == 0;
      context.request.wantedWidth = width;
      context.request.wantedHeight = height;
    }
  }
  return !context.sizeDeclined;
}

// The size is told as soon as the headers hold it, before the pixels arrive.
void AnnounceSizeFromHeaders(QavLoadContext& context) {
  qav_info info;
  if (!context.sizeAnnounced && ProbeQavInfo(context.bytes, &info))
    AnnounceSize(context, static_cast<int>(info.width), static_cast<int>(info.height));
}

// The one copy of the pixels: the library's RGBA rows as RGB bytes.
void CopyRgbRows(const qav_image& image, GdkPixbuf* pixbuf) {
  const size_t rowStride = static_cast<size_t>(gdk_pixbuf_get_rowstride(pixbuf));
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* rgba = image.rgba + y * image.stride;
    guchar* rgb = pixels + y * rowStride;
    for (uint32_t x = 0; x < image.width; ++x, rgba += 4, rgb += 3) {
      rgb[0] = rgba[0];
      rgb[1] = rgba[1];
      rgb[2] = rgba[2];
    }
  }
}

gboolean HandOver(QavLoadContext& context, const qav_image& image, GError** error) {
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  if (!AnnounceSize(context, width, height))
    return TRUE;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  if (pixbuf == nullptr) {
    SetOutOfMemory(error);
    return FALSE;
  }
  if (context.preparedFunc != nullptr)
    context.preparedFunc(pixbuf, nullptr, context.userData);
  CopyRgbRows(image, pixbuf);
  if (context.updatedFunc != nullptr)
    context.updatedFunc(pixbuf, 0, 0, width, height, context.userData);
  g_object_unref(pixbuf);
  return TRUE;
}

gboolean DecodeAndHandOver(QavLoadContext& context, GError** error) {
  if (context.sizeDeclined)
    return TRUE;
  QavDecodedRgba decoded;
  DecodeQavRgba(context.bytes, context.request, &decoded);
  std::vector<uint8_t>().swap(context.bytes);
  if (!decoded.refusal.empty()) {
    SetError(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, decoded.refusal);
    return FALSE;
  }
  return HandOver(context, decoded.image, error);
}

}  // namespace

gpointer QavBeginLoad(GdkPixbufModuleSizeFunc sizeFunc, GdkPixbufModulePreparedFunc preparedFunc,
                      GdkPixbufModuleUpdatedFunc updatedFunc, gpointer userData, GError** error) {
  auto* context = new (std::nothrow) QavLoadContext;
  if (context == nullptr) {
    SetOutOfMemory(error);
    return nullptr;
  }
  context->sizeFunc = sizeFunc;
  context->preparedFunc = preparedFunc;
  context->updatedFunc = updatedFunc;
  context->userData = userData;
  return context;
}

gboolean QavLoadIncrement(gpointer data, const guchar* bytes, guint count, GError** error) {
  auto& context = *static_cast<QavLoadContext*>(data);
  if (context.sizeDeclined)
    return TRUE;
  if (context.bytes.size() + count > MaxQavFileBytes()) {
    SetError(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, TooLongSentence(0));
    return FALSE;
  }
  try {
    context.bytes.insert(context.bytes.end(), bytes, bytes + count);
    AnnounceSizeFromHeaders(context);
  } catch (const std::bad_alloc&) {
    SetOutOfMemory(error);
    return FALSE;
  }
  return TRUE;
}

gboolean QavStopLoad(gpointer data, GError** error) {
  std::unique_ptr<QavLoadContext> context(static_cast<QavLoadContext*>(data));
  try {
    return DecodeAndHandOver(*context, error);
  } catch (const std::bad_alloc&) {
    SetOutOfMemory(error);
    return FALSE;
  }
}

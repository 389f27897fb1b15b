#pragma once
// Pictures between the viewer and the rest of the desktop: the shown bitmap as a QImage for the
// clipboard, and a QImage (pasted, or read by Qt's image readers) as a bitmap to show.

#include <QImage>
#include <cstdint>
#include <span>
#include <string>

#include "surface/bitmap.h"

// A copy of the whole bitmap that stays valid when the bitmap changes: palette pictures as
// indexed images, every other layout as true colour.
QImage PictureAsImage(const TBitmap& bitmap);

// Makes `target` a 24-bit true-colour picture of the image; transparency is dropped. False,
// leaving `target` as it was, for a null image or one beyond the viewer's size limits.
bool PictureFromImage(const QImage& image, TBitmap& target);

// The viewer's reader of other pictures (PNG, JPEG, ...): Qt's image readers, told the format
// by the content, held to the viewer's size limit before they allocate. Safe on any thread.
bool ReadPictureWithQt(std::span<const uint8_t> bytes, TBitmap& target, std::string* reason);
// Whether Qt's image readers know the file's content as a picture.
bool QtKnowsPicture(const std::string& path);

#pragma once
// Which loader a file goes to.

#include <string>

enum TFileKind : int { fkNone = 0, fkQAV = 1, fkGIF = 2, fkBitmap = 3 };

// The kind of file a full path names: case-sensitive searches for ".qav", ".QAV", ".gif",
// ".GIF", ".bmp", ".BMP" anywhere in the path, directory part included, the last hit winning.
// So "a.gif.bmp" is a bitmap, "pics.gif/photo.qav" a GIF, and "photo.Qav" nothing (fkNone).
int FileKindFromName(const std::string& path);

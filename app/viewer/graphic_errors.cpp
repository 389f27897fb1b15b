/*
 * Turns refusals from the format layer into the viewer's error classes. Every function here ends
 * by throwing, except RaiseIfBitmapFault given an Ok status.
 */
#include "app/viewer/graphic_errors.h"

void ThrowRefusal(const TRefusal& refusal) {
  switch (refusal.kind) {
    case TRefusalKind::CannotOpenFile:
      throw EFOpenError(refusal);
    case TRefusalKind::CannotCreateFile:
      throw EFCreateError(refusal);
    case TRefusalKind::CannotConvertGif:
      throw EGifConversionError(refusal);
    case TRefusalKind::CannotWritePng:
      throw EPngWriteError(refusal);
    case TRefusalKind::InvalidGraphic:
      // InvalidGraphic leaves the switch, as does any kind value outside the listed cases, and is
      // thrown as EInvalidGraphic.
      break;
  }
  throw EInvalidGraphic(refusal);
}

void ThrowBitmapFault(const std::string& path, const QavStatus& status) {
  ThrowRefusal(BitmapFileRefusal(path, status));
}

void ThrowWriteFault(const std::string& path, const QavStatus& status) {
  throw EFCreateError(path, QavSentence(status));
}

void RaiseIfBitmapFault(const std::string& path, const QavStatus& status) {
  if (!status.IsOk())
    ThrowBitmapFault(path, status);
}

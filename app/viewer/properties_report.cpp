/*
 * Builds the File > Properties lines from whether a QAV record is current and from the shown
 * bitmap, CurrentBitmap when set, else the picture's own.
 */
#include "app/viewer/properties_report.h"

namespace {

const TBitmap* ShownBitmap(const TViewerState& state) {
  if (state.CurrentBitmap != nullptr)
    return state.CurrentBitmap;
  return state.Picture.PeekBitmap();
}

}  // namespace

std::vector<std::string> PropertiesReportLines(const TViewerState& state) {
  return PicturePropertiesLines(state.CurrentQAV != nullptr, ShownBitmap(state));
}

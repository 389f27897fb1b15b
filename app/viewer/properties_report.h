#pragma once
// The six lines of File > Properties for the viewer's state.

#include <string>
#include <vector>

#include "app/viewer/viewer_state.h"
#include "formats/picture_properties.h"

// Whether a QAV record is current, and the width, height and pixel format of the bitmap that
// is shown (CurrentBitmap; with none, the picture's own bitmap, which is then empty).
std::vector<std::string> PropertiesReportLines(const TViewerState& state);

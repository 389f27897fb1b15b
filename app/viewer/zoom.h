#pragma once
// The view's zoom: screen pixels per picture pixel, any scale between 1/256 and 32.
//
// Zoom In and Zoom Out step along the powers of the cube root of 2 (about 1.26 times a step):
// three steps double the scale, so 100 %, 200 %, 50 % and every other power of two are steps
// of their own, where each picture pixel covers whole screen pixels or whole blocks of picture
// pixels meet in one screen pixel. From a scale between two steps (after Fit to Window) a step
// goes to the nearest step in its direction.

#include <string>

class TZoom {
 public:
  static constexpr double kSmallestScale = 1.0 / 256;
  static constexpr double kLargestScale = 32;

  TZoom() = default;
  // The scale is brought into the allowed range.
  static TZoom FromScale(double scale);
  // The largest scale that shows the whole picture in a view of the given size, enlarging a
  // small picture as far as it reducing a large one.
  static TZoom ToFit(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight);

  double Scale() const { return scale_; }
  bool Enlarges() const { return scale_ > 1; }
  bool Reduces() const { return scale_ < 1; }
  TZoom In() const;
  TZoom Out() const;

  // The screen length of a picture length: rounded to the nearest screen pixel, at least one
  // for a picture of at least one pixel, and cut at the widest widget rather than overflowing.
  int ToScreen(int pictureLength) const;
  // The picture coordinate whose pixel covers the middle of a screen pixel; beyond the last
  // picture pixel when the screen coordinate is.
  int ToPicture(int screenCoordinate) const;
  // As a person reads it, to three figures: "100 %", "126 %", "6.25 %", "3200 %".
  std::string PercentText() const;

  bool operator==(const TZoom&) const = default;

 private:
  explicit TZoom(double scale) : scale_(scale) {}
  double scale_ = 1;
};

// Whether a picture at 1:1 is larger than the view: such a picture is fitted when it opens,
// once the user chose to have large pictures fitted.
bool PictureOverflowsView(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight);

/*
 * Turns a GifDecodeError into the one sentence a person reads when a GIF file is refused.
 * GifRefusalSentence chooses the sentence by the error's status. It fills that sentence from the
 * image number and from two values, First and Second, whose meaning depends on the status: a
 * GifPlace for a cut-short file, a width and height for a picture too large, or the declared size
 * for a bad LZW code size. The pixel bound in the size sentences comes from the limits passed in.
 */
#include "gif/gif_sentences.h"

#include "gif/gif_lzw.h"

namespace {

std::string ImageName(const GifDecodeError& error) {
  return "image " + std::to_string(error.ImageNumber());
}

// Where the file ends, as the end of "it ends ...".
std::string WhereItEnds(const GifDecodeError& error) {
  // For a cut-short file First holds a GifPlace. The words match those GifCutShortAt gives, so the
  // two lists must change together.
  switch (static_cast<GifPlace>(error.First())) {
    case GifPlace::kScreenDescriptor:
      return "inside the screen descriptor";
    case GifPlace::kGlobalTable:
      return "inside the global colour table";
    case GifPlace::kExtension:
      return "inside an extension block before " + ImageName(error);
    case GifPlace::kImageDescriptor:
      return "inside the descriptor of " + ImageName(error);
    case GifPlace::kLocalTable:
      return "inside the colour table of " + ImageName(error);
    case GifPlace::kPixelData:
      return "at the start of the pixel data of " + ImageName(error);
    case GifPlace::kBeforeFirstImage:
      return "before its first image";
  }
  // Reached only when First is none of the seven places.
  return "inside a block";
}

std::string Size(const GifDecodeError& error) {
  // For example, a First of 640 and a Second of 480 give "640 x 480 pixels".
  return std::to_string(error.First()) + " x " + std::to_string(error.Second()) + " pixels";
}

}  // namespace

std::string GifRefusalSentence(const GifDecodeError& error, const GifDecodeLimits& limits) {
  // With a maxPixels of 1000000 this reads "1000000 pixels this converter shows". A caller that
  // passes no limits gets the default ones.
  const std::string bound = std::to_string(limits.maxPixels) + " pixels this converter shows";
  switch (error.Status()) {
    case GifDecodeStatus::kNotGif:
      // A First of 0 selects the empty-file wording, and any other value the plain one.
      return error.First() == 0 ? "The file is empty, so it is not a GIF file."
                                : "The file is not a GIF file.";
    case GifDecodeStatus::kTruncated:
      return "The file is cut short: it ends " + WhereItEnds(error) + ".";
    case GifDecodeStatus::kNothingToShow:
      return "The file has nothing to show: its screen has no pixels and it holds no image "
             "with pixels.";
    case GifDecodeStatus::kScreenTooLarge:
      return "The picture is too large: its screen of " + Size(error) + " is more than the " +
             bound + ".";
    case GifDecodeStatus::kImageTooLarge:
      return "The picture is too large: " + ImageName(error) + " has " + Size(error) +
             ", more than the " + bound + ".";
    case GifDecodeStatus::kNoColourTable:
      return "The file is damaged: " + ImageName(error) +
             " has no colour table, and the file has no global one.";
    case GifDecodeStatus::kBadLzwCodeSize:
      // The valid range is taken from the decoder's own constants, so the sentence follows any
      // change to them.
      return "The file is damaged: " + ImageName(error) + " declares an LZW minimum code size of " +
             std::to_string(error.First()) + ", but only sizes from " +
             std::to_string(kLzwSmallestCodeSize) + " to " + std::to_string(kLzwLargestCodeSize) +
             " are valid.";
    case GifDecodeStatus::kBadLzwCode:
      return "The file is damaged: the pixel data of " + ImageName(error) +
             " holds an invalid code before its first row is complete.";
    case GifDecodeStatus::kNoPixelRow:
      return "The file is damaged: the pixel data of " + ImageName(error) +
             " ends before its first row is complete.";
  }
  // Reached only for a status that none of the cases name.
  return "The file is damaged.";
}

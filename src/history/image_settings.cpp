/*
 * Holds the image settings as globals, fills them from the settings store, turns the typed limit
 * into a number and sizes the preview box by the screen's DPI.
 */
#include "history/image_settings.h"

#include <cmath>

#include "history/settings_names.h"
#include "platform/app.h"
#include "platform/settings.h"

namespace quorvel {

bool RememberImages = false;
bool ShowPreview = true;
bool LimitImages = true;
uint32_t ImageLimitK = kDefaultImageLimitK;
Text ImageLimitText = kDefaultImageLimitText;

// Trims blanks, then takes only digits and stops as soon as the value passes 9999, so it cannot
// overflow: " 512 " gives 512, "10000" fails at its fifth digit, and "0" or all blanks give
// nothing.
std::optional<uint32_t> ImageLimitOfText(TextView text) {
  std::size_t first = 0, last = text.size();
  while (first < last && text[first] == u' ') ++first;
  while (last > first && text[last - 1] == u' ') --last;
  if (first == last) return std::nullopt;
  uint32_t value = 0;
  for (std::size_t i = first; i < last; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(text[i] - u'0');
    if (value > kHighestImageLimitK) return std::nullopt;
  }
  if (value < 1) return std::nullopt;
  return value;
}

void LoadImageSettings() {
  auto get = [](TextView key, TextView fallback) {
    return GetSetting(kSettingsApp, kSettingsSection, key, fallback);
  };
  // As with "Clear Clipboard": only the exact opposite of the default changes it.
  RememberImages = get(kRememberImagesKey, u"No") == u"Yes";
  ShowPreview = get(kShowPreviewKey, u"Yes") != u"No";
  LimitImages = get(kLimitImagesKey, u"Yes") != u"No";
  // The text is kept as stored even when it names no limit; only ImageLimitK falls back to 4096.
  ImageLimitText = get(kImageLimitKey, kDefaultImageLimitText);
  ImageLimitK = ImageLimitOfText(ImageLimitText).value_or(kDefaultImageLimitK);
}

uint32_t PreviewBox() {
  constexpr double kTwipsPerPixelAt96 = 15;
  // At 10 twips per pixel the scale is 1.5 and the box 96 pixels; whatever the scale, the box is
  // never below 16.
  const double scale = kTwipsPerPixelAt96 / app::TwipsPerPixelX();
  const double box = std::lround(64 * scale);
  return box < 16 ? 16 : static_cast<uint32_t>(box);
}

void HidePreviewsUnlessShown(std::vector<MenuLine>& lines) {
  if (ShowPreview) return;
  for (MenuLine& line : lines) line.picture.reset();
}

void ResetImageSettings() {
  RememberImages = false;
  ShowPreview = true;
  LimitImages = true;
  ImageLimitK = kDefaultImageLimitK;
  ImageLimitText = kDefaultImageLimitText;
}

}  // namespace quorvel

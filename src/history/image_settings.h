#pragma once
// What the history does with images on the clipboard: whether it remembers them at all, shows
// their previews, and refuses the large ones. All four come from the settings store at start
// and from the Options dialog; with "Remember Images" off the history is texts only.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/menu.h"
#include "platform/text.h"

namespace quorvel {

extern bool RememberImages;  // "Remember Images", off at first
extern bool ShowPreview;     // "Show Preview", on at first
extern bool LimitImages;     // "Limit Images", on at first
extern uint32_t ImageLimitK;  // "Image Limit", in K of 1024 bytes
extern Text ImageLimitText;   // the stored text that gave ImageLimitK, as the user typed it

constexpr char16_t kRememberImagesKey[] = u"Remember Images";
constexpr char16_t kShowPreviewKey[] = u"Show Preview";
constexpr char16_t kLimitImagesKey[] = u"Limit Images";
constexpr char16_t kImageLimitKey[] = u"Image Limit";
constexpr uint32_t kDefaultImageLimitK = 4096;
constexpr uint32_t kHighestImageLimitK = 9999;
constexpr char16_t kDefaultImageLimitText[] = u"4096";

// The limit a text names: a whole number from 1 to 9999, blanks around it allowed; nothing for
// any other text.
std::optional<uint32_t> ImageLimitOfText(TextView text);

// Reads the four settings; a stored limit that names no valid limit gives the default.
void LoadImageSettings();

// The side of the box a thumbnail fits: 64 pixels at 96 DPI, as many more as the screen's DPI
// asks for.
uint32_t PreviewBox();

// The history menu's lines without their pictures while previews are off.
void HidePreviewsUnlessShown(std::vector<MenuLine>& lines);

// Forgets the settings; for tests.
void ResetImageSettings();

}  // namespace quorvel

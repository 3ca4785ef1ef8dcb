#include "platform/hotkey.h"

#include <array>
#include <string>

namespace quorvel {

namespace {
struct Modifier {
  uint32_t bit;
  const char16_t* name;
};
// The order in which the text names them.
constexpr std::array<Modifier, 4> kModifiers = {{
    {kHotkeyCtrl, u"Ctrl"},
    {kHotkeyAlt, u"Alt"},
    {kHotkeyShift, u"Shift"},
    {kHotkeyWin, u"Win"},
}};

struct NamedKey {
  uint32_t key;
  const char16_t* name;
};
// Keys other than letters, digits and F1 to F24, with the names of a US keyboard.
constexpr std::array<NamedKey, 57> kNamedKeys = {{
    {0x08, u"Backspace"}, {0x09, u"Tab"},        {0x0D, u"Enter"},     {0x13, u"Pause"},
    {0x1B, u"Esc"},       {0x20, u"Space"},      {0x21, u"Page Up"},   {0x22, u"Page Down"},
    {0x23, u"End"},       {0x24, u"Home"},       {0x25, u"Left"},      {0x26, u"Up"},
    {0x27, u"Right"},     {0x28, u"Down"},       {0x2C, u"Print Screen"}, {0x2D, u"Insert"},
    {0x2E, u"Delete"},    {0x6A, u"Num *"},      {0x6B, u"Num +"},     {0x6D, u"Num -"},
    {0x6E, u"Num ."},     {0x6F, u"Num /"},      {0x90, u"Num Lock"},  {0x91, u"Scroll Lock"},
    {0xBA, u";"},         {0xBB, u"="},          {0xBC, u","},         {0xBD, u"-"},
    {0xBE, u"."},         {0xBF, u"/"},          {0xC0, u"`"},         {0xDB, u"["},
    {0xDC, u"\\"},        {0xDD, u"]"},          {0xDE, u"'"},         {0x14, u"Caps Lock"},
    {0x5D, u"Menu"},      {0x03, u"Break"},
    // Numpad 5 without NumLock, then the browser and media keys.
    {0x0C, u"Clear"},
    {0xA6, u"Browser Back"},   {0xA7, u"Browser Forward"},  {0xA8, u"Browser Refresh"},
    {0xA9, u"Browser Stop"},   {0xAA, u"Browser Search"},   {0xAB, u"Browser Favorites"},
    {0xAC, u"Browser Home"},   {0xAD, u"Volume Mute"},      {0xAE, u"Volume Down"},
    {0xAF, u"Volume Up"},      {0xB0, u"Next Track"},       {0xB1, u"Previous Track"},
    {0xB2, u"Stop"},           {0xB3, u"Play/Pause"},       {0xB4, u"Mail"},
    {0xB5, u"Media"},          {0xB6, u"App 1"},            {0xB7, u"App 2"},
}};

// Keys that only ever modify another, and the mouse buttons: never the key of a combination.
bool IsModifierOrButton(uint32_t key) {
  switch (key) {
    case 0x01: case 0x02: case 0x04: case 0x05: case 0x06:  // mouse buttons
    case 0x10: case 0x11: case 0x12:                        // Shift, Ctrl, Alt
    case 0x5B: case 0x5C:                                   // the Windows keys
    case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5:
      return true;
    default:
      return false;
  }
}

char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool SameIgnoringCase(TextView a, TextView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

Text Decimal(uint32_t n) {
  std::string s = std::to_string(n);
  return Text(s.begin(), s.end());
}

Text KeyName(uint32_t key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    return Text(1, static_cast<char16_t>(key));
  }
  if (key >= 0x70 && key <= 0x87) return u"F" + Decimal(key - 0x70 + 1);
  if (key >= 0x60 && key <= 0x69) return u"Num " + Decimal(key - 0x60);
  for (const NamedKey& k : kNamedKeys) {
    if (k.key == key) return k.name;
  }
  // Any other key the hot-key box can give (the <> key of ISO keyboards, a vendor's key) goes by
  // its virtual-key number: a name that reads back, where an empty one would lose the hotkey.
  if (key == 0 || key > 0xFE || IsModifierOrButton(key)) return Text();
  return u"Key " + Decimal(key);
}

std::optional<uint32_t> KeyOf(TextView name) {
  for (uint32_t key = 1; key < 256; ++key) {
    Text known = KeyName(key);
    if (!known.empty() && SameIgnoringCase(known, name)) return key;
  }
  return std::nullopt;
}
}  // namespace

Text HotkeyText(const Hotkey& hotkey) {
  Text key = KeyName(hotkey.key);
  if (key.empty()) return Text();
  Text text;
  for (const Modifier& m : kModifiers) {
    if (hotkey.modifiers & m.bit) text += Text(m.name) + u"+";
  }
  return text + key;
}

std::optional<Hotkey> ParseHotkey(TextView text) {
  Hotkey hotkey;
  // Modifiers are peeled off the front one by one: a key's own name may hold a "+" ("Num +").
  for (bool peeled = true; peeled;) {
    peeled = false;
    for (const Modifier& m : kModifiers) {
      Text prefix = Text(m.name) + u"+";
      if (text.size() > prefix.size() && SameIgnoringCase(text.substr(0, prefix.size()), prefix)) {
        if (hotkey.modifiers & m.bit) return std::nullopt;
        hotkey.modifiers |= m.bit;
        text.remove_prefix(prefix.size());
        peeled = true;
      }
    }
  }
  std::optional<uint32_t> key = KeyOf(text);
  if (!key) return std::nullopt;
  hotkey.key = *key;
  return hotkey;
}

}  // namespace quorvel

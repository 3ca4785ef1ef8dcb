#pragma once
// Where the program's settings live in the settings store: one application and one section for
// all of them, each setting a key there.

namespace quorvel {

constexpr char16_t kSettingsApp[] = u"Quorvel";
constexpr char16_t kSettingsSection[] = u"Settings";
constexpr char16_t kMaxItemsKey[] = u"Max Items";

}  // namespace quorvel

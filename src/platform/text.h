#pragma once
// Texts are sequences of 16-bit characters everywhere in the program; conversions to the
// platform's encodings happen inside the platform layer only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quorvel {

using Text = std::u16string;
using TextView = std::u16string_view;

// Removes the space character (32) at both ends; tabs, line breaks and the rest stay.
Text Trim(TextView text);
Text TrimRight(TextView text);
// The first `count` characters, or the whole text when it is shorter.
Text Left(TextView text, std::size_t count);

// UTF-8 for messages, files and tests; unpaired surrogates become U+FFFD.
std::string ToUtf8(TextView text);
Text FromUtf8(std::string_view utf8);

// The system's ANSI code page, as the shell's tray record and the registry's A calls take it.
std::string ToAnsi(TextView text);
Text FromAnsi(std::string_view ansi);

// A text that many owners share without copying it: an entry's full text can be megabytes, and
// moving entries through the menu array copies it from element to element.
class SharedText {
 public:
  SharedText() : text_(Empty()) {}
  SharedText(Text text) : text_(std::make_shared<const Text>(std::move(text))) {}  // NOLINT
  SharedText(const char16_t* text) : SharedText(Text(text)) {}                     // NOLINT

  const Text& get() const { return *text_; }
  operator const Text&() const { return *text_; }  // NOLINT
  bool empty() const { return text_->empty(); }
  // The same shared text, not merely an equal one.
  bool SameAs(const SharedText& other) const { return text_ == other.text_; }

  friend bool operator==(const SharedText& a, TextView b) { return TextView(*a.text_) == b; }

 private:
  static const std::shared_ptr<const Text>& Empty();
  std::shared_ptr<const Text> text_;
};

}  // namespace quorvel

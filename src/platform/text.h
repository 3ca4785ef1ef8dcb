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

// The system's ANSI code page, as the registry's and the short-path A calls take it.
std::string ToAnsi(TextView text);
Text FromAnsi(std::string_view ansi);

// A text that many owners share without copying it: an entry's full text can be megabytes, and
// moving entries through the menu array copies it from element to element. It keeps a hash of
// itself, worked out once, so that looking for an equal entry does not read every long text.
class SharedText {
 public:
  SharedText() : shared_(Empty()) {}
  explicit SharedText(Text text) : shared_(std::make_shared<const Shared>(std::move(text))) {}

  const Text& get() const { return shared_->text; }
  operator const Text&() const { return shared_->text; }  // NOLINT
  bool empty() const { return shared_->text.empty(); }
  // The same shared text, not merely an equal one.
  bool SameAs(const SharedText& other) const { return shared_ == other.shared_; }

  friend bool operator==(const SharedText& a, const SharedText& b);
  friend bool operator==(const SharedText& a, TextView b);

 private:
  struct Shared {
    explicit Shared(Text t) : text(std::move(t)) {}
    Text text;
    mutable std::size_t hash = 0;
    mutable bool hashed = false;
    std::size_t Hash() const;
  };
  static const std::shared_ptr<const Shared>& Empty();
  std::shared_ptr<const Shared> shared_;
};

// Exact comparison: equal length and equal character codes.
bool SameText(TextView a, TextView b);

}  // namespace quorvel

#include "platform/text.h"

#include <cstring>
#include <functional>

namespace quorvel {

Text Trim(TextView text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == u' ') ++first;
  while (last > first && text[last - 1] == u' ') --last;
  return Text(text.substr(first, last - first));
}

Text TrimRight(TextView text) {
  std::size_t last = text.size();
  while (last > 0 && text[last - 1] == u' ') --last;
  return Text(text.substr(0, last));
}

Text Left(TextView text, std::size_t count) { return Text(text.substr(0, count)); }

std::string ToUtf8(TextView text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

Text FromUtf8(std::string_view utf8) {
  Text out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b >> 5) == 0x6) {
      len = 2;
    } else if ((b >> 4) == 0xE) {
      len = 3;
    } else if ((b >> 3) == 0x1E) {
      len = 4;
    }
    if (len > 1) {
      if (i + len > utf8.size()) {
        len = 1;
      } else {
        c = b & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) {
          unsigned char cont = static_cast<unsigned char>(utf8[i + k]);
          if ((cont >> 6) != 0x2) {
            c = 0xFFFD;
            len = k;
            break;
          }
          c = (c << 6) | (cont & 0x3F);
        }
      }
    }
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c);
    }
    i += len;
  }
  return out;
}

bool SameText(TextView a, TextView b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

std::size_t SharedText::Shared::Hash() const {
  if (!hashed) {
    hash = std::hash<std::u16string_view>()(text);
    hashed = true;
  }
  return hash;
}

bool operator==(const SharedText& a, const SharedText& b) {
  if (a.shared_ == b.shared_) return true;
  const Text& x = a.shared_->text;
  const Text& y = b.shared_->text;
  // Long texts of one length are told apart by their hashes before their characters.
  if (x.size() != y.size()) return false;
  if (x.size() > 64 && a.shared_->Hash() != b.shared_->Hash()) return false;
  return SameText(x, y);
}

bool operator==(const SharedText& a, TextView b) { return SameText(a.shared_->text, b); }

const std::shared_ptr<const SharedText::Shared>& SharedText::Empty() {
  static const std::shared_ptr<const Shared> empty = std::make_shared<const Shared>(Text());
  return empty;
}

}  // namespace quorvel

/*
 * Classifies an input by its first bytes and turns it into a stream of UTF-8 bytes. TextInput
 * reads up to 4096 bytes, sniff_input names the kind from a leading signature or from the share of
 * NUL bytes, and require_text refuses everything but text and UTF-16. A Buffer then serves the
 * sniffed bytes followed by the rest of the source, decoding UTF-16 into UTF-8 in chunks of 64
 * KiB.
 */
#include "input/text_input.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace dovrel {

namespace {

constexpr std::size_t kHeadBytes = 4096;
constexpr std::size_t kChunk = 1 << 16;
// Text holds no NUL, or one by accident; UTF-16 without its mark and binaries hold many.
constexpr double kBinaryNulShare = 0.05;

struct Signature {
  std::string_view bytes;
  InputKind kind;
};
// Tried in order and only at the very start of the input; the first signature that matches decides
// the kind.
constexpr Signature kSignatures[] = {
    {"\xFF\xFE", InputKind::utf16_le},
    {"\xFE\xFF", InputKind::utf16_be},
    {"PK\x03\x04", InputKind::zip},
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", InputKind::ole},
    {"%PDF", InputKind::pdf},
};

// Windows-1252's characters for the bytes 0x80 to 0x9F; 0 where it assigns none.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Encodes a code point as one to four bytes: U+00E9 becomes 0xC3 0xA9, from 0xC0|(0xE9>>6) and
// 0x80|(0xE9&0x3F).
void append_utf8(std::string& out, char32_t c) {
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

}  // namespace

InputKind sniff_input(std::string_view head) {
  for (const Signature& s : kSignatures)
    if (head.starts_with(s.bytes)) return s.kind;
  if (head.empty()) return InputKind::text;
  // An empty head returned text above, so this never divides by zero. In a full 4096-byte head,
  // 205 NUL bytes give about 0.05005 and mark it binary, while 204 give about 0.0498 and leave it
  // text.
  const auto nul = static_cast<double>(std::count(head.begin(), head.end(), '\0'));
  return nul / static_cast<double>(head.size()) > kBinaryNulShare ? InputKind::binary
                                                                  : InputKind::text;
}

void require_text(InputKind kind) {
  switch (kind) {
    case InputKind::text:
    case InputKind::utf16_le:
    case InputKind::utf16_be:
      return;
    case InputKind::zip:
      throw NotText("a zip archive, probably an Excel workbook: name it .xlsx or save it as CSV");
    case InputKind::ole:
      throw NotText(
          "an old Excel workbook (.xls) or another Office document: save it as .xlsx or CSV");
    case InputKind::pdf:
      throw NotText("a PDF document, not a table of analyses");
    case InputKind::binary:
      throw NotText("a binary file, not text");
  }
}

// The lead byte fixes how many continuation bytes follow and the least value the sequence may
// encode. For 0xC3 0xA9 the value is (0x03<<6)|0x29 = 0xE9, which is valid; 0xC0 0xAF gives 0x2F,
// below 0x80, which is an overlong form.
bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t more = 0;
    char32_t least = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      more = 1;
      least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2;
      least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3;
      least = 0x10000;
    } else {
      return false;
    }
    if (i + more >= text.size()) return false;  // cut short
    char32_t value = c & (0x3F >> more);
    for (std::size_t k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    if (value < least || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return false;
    i += more + 1;
  }
  return true;
}

std::string windows1252_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes below 0x80 and from 0xA0 up keep their value as the code point, so 0xE9 becomes
    // U+00E9; only 0x80 to 0x9F go through the table, and its gaps become U+FFFD.
    if (c >= 0x80 && c < 0xA0) {
      const char16_t mapped = kWindows1252High[c - 0x80];
      append_utf8(out, mapped != 0 ? mapped : 0xFFFD);
    } else {
      append_utf8(out, c);
    }
  }
  return out;
}

std::string as_utf8(std::string_view text) {
  return is_valid_utf8(text) ? std::string(text) : windows1252_to_utf8(text);
}

// Serves the bytes read to sniff the input, then the rest; UTF-16 decoded on the way.
class TextInput::Buffer : public std::streambuf {
 public:
  Buffer(std::streambuf& source, std::string head, InputKind kind)
      : source_(source), pending_(std::move(head)), kind_(kind) {
    if (kind_ == InputKind::utf16_le || kind_ == InputKind::utf16_be)
      pending_.erase(0, 2);  // the byte-order mark
  }

 protected:
  // The loop repeats while a refill decodes to nothing, as when only the first half of a surrogate
  // pair has arrived. The get area points into out_ and stays valid until the next underflow
  // clears it.
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    out_.clear();
    while (out_.empty()) {
      if (!fill_pending()) return traits_type::eof();
      if (kind_ == InputKind::utf16_le || kind_ == InputKind::utf16_be)
        decode_utf16();
      else
        out_.swap(pending_);
    }
    setg(out_.data(), out_.data(), out_.data() + out_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  // More raw bytes in pending_; false at the end of the source with nothing pending.
  bool fill_pending() {
    // For UTF-16, reading continues while fewer than 4 bytes are pending, so a surrogate pair cut
    // at a chunk boundary gets its second half.
    if (!pending_.empty() && !(utf16() && pending_.size() < 4)) return true;
    const std::size_t kept = pending_.size();
    pending_.resize(kept + kChunk);
    const std::streamsize got =
        source_.sgetn(pending_.data() + kept, static_cast<std::streamsize>(kChunk));
    pending_.resize(kept + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
    return !pending_.empty();
  }

  bool utf16() const { return kind_ == InputKind::utf16_le || kind_ == InputKind::utf16_be; }

  char16_t unit(std::size_t i) const {
    const auto a = static_cast<unsigned char>(pending_[i]);
    const auto b = static_cast<unsigned char>(pending_[i + 1]);
    // 0x41 0x00 is 0x0041 when little-endian and 0x4100 when big-endian.
    return static_cast<char16_t>(kind_ == InputKind::utf16_le ? a | (b << 8) : (a << 8) | b);
  }

  void decode_utf16() {
    std::size_t i = 0;
    // Peeks at the source to learn whether more bytes can still come.
    const bool at_end = source_.sgetc() == traits_type::eof();
    while (i + 1 < pending_.size()) {
      const char16_t u = unit(i);
      if (u >= 0xD800 && u <= 0xDBFF) {
        if (i + 3 >= pending_.size()) {
          if (!at_end) break;  // the pair's second half comes with the next chunk
          append_utf8(out_, 0xFFFD);
          i += 2;
          continue;
        }
        const char16_t low = unit(i + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          // For the pair 0xD83D 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          append_utf8(out_, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
          i += 4;
          continue;
        }
        append_utf8(out_, 0xFFFD);
        i += 2;
        continue;
      }
      append_utf8(out_, (u >= 0xDC00 && u <= 0xDFFF) ? char32_t{0xFFFD} : char32_t{u});
      i += 2;
    }
    pending_.erase(0, i);
    if (at_end && pending_.size() == 1) pending_.clear();  // an odd last byte
  }

  std::streambuf& source_;
  std::string pending_;
  std::string out_;
  InputKind kind_;
};

TextInput::TextInput(std::istream& raw) : kind_(InputKind::text), stream_(nullptr) {
  std::string head(kHeadBytes, '\0');
  // Reads through the stream buffer, so the Buffer later continues from the byte after the head.
  const std::streamsize got =
      raw.rdbuf()->sgetn(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  kind_ = sniff_input(head);
  buffer_ = std::make_unique<Buffer>(*raw.rdbuf(), std::move(head), kind_);
  stream_.rdbuf(buffer_.get());
}

// Defaulted here, where Buffer is complete, so the unique_ptr can destroy it.
TextInput::~TextInput() = default;

}  // namespace dovrel

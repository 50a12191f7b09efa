/*
 * Turns a secret setting into its stored form and back. ProtectSecret converts the UTF-16 text to
 * UTF-8, has the SecretProtector seal it, base64-encodes the sealed bytes and puts the marker in
 * front; UnprotectSecret undoes these steps in reverse order. Values without the marker pass
 * through unchanged, and any failed step on the way back gives an empty text.
 */
#include "core/settings/secret_text.h"

#include "core/base/utf.h"
#include "core/settings/settings_platform.h"

namespace cv {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

// Each full group of three bytes becomes four six-bit digits, high bits first, and a tail of one
// or two bytes is padded with '='. Example "Ma": v = 0x4D6100, whose digits 19, 22 and 4 give
// "TWE", followed by one '='.
std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                       static_cast<uint8_t>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

// Only whole groups of four are accepted. '=' is allowed only in the last group and only in its
// third and fourth places, so "A===" and a digit after '=' are refused. Empty text decodes to
// empty bytes.
std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int d[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && last && k >= 2) {
        d[k] = 0;
        ++pad;
      } else {
        if (pad > 0) return std::nullopt;  // data after padding
        d[k] = Base64Digit(c);
        if (d[k] < 0) return std::nullopt;
      }
    }
    const uint32_t v = d[0] << 18 | d[1] << 12 | d[2] << 6 | d[3];
    out.push_back(static_cast<char>(v >> 16));
    if (pad < 2) out.push_back(static_cast<char>((v >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<char>(v & 0xFF));
  }
  return out;
}

bool IsProtectedSecret(std::u16string_view stored) { return stored.starts_with(kProtectedMarker); }

std::optional<std::u16string> ProtectSecret(std::u16string_view plain, const SecretProtector& protector) {
  Result<std::string> sealed = protector.Protect(Utf16ToUtf8(plain));
  if (!sealed) return std::nullopt;
  const std::string b64 = Base64Encode(*sealed);
  std::u16string out(kProtectedMarker);
  out.append(b64.begin(), b64.end());
  return out;
}

std::u16string UnprotectSecret(std::u16string_view stored, const SecretProtector& protector) {
  if (!IsProtectedSecret(stored)) return std::u16string(stored);
  std::u16string_view b64 = stored.substr(kProtectedMarker.size());
  std::string ascii;
  ascii.reserve(b64.size());
  for (char16_t c : b64) {
    // Base64 text is pure ASCII, so any wider code unit means the stored value cannot be decoded.
    if (c >= 0x80) return {};
    ascii.push_back(static_cast<char>(c));
  }
  std::optional<std::string> sealed = Base64Decode(ascii);
  if (!sealed) return {};
  Result<std::string> plain = protector.Unprotect(*sealed);
  if (!plain) return {};
  return Utf8ToUtf16(*plain);
}

}  // namespace cv

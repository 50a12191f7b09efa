/*
 * Maps each CommandWord to the exact bytes sent for it and back again, through one table holding
 * one entry per enumerator. A received payload's size and ending NUL are checked before its bytes
 * are matched against the table.
 */
#include "core/app/command_words.h"

#include <array>
#include <cstring>

namespace cv {

namespace {
struct WordEntry {
  CommandWord word;
  std::string_view bytes;
};

constexpr std::array<WordEntry, 10> kWords{{
    {CommandWord::kShowMe, kShowMeBytes},
    {CommandWord::kQuitNow, "CVQuitNow"},
    {CommandWord::kCrosshairStyle0, "CVCH_0"},
    {CommandWord::kCrosshairStyle1, "CVCH_1"},
    {CommandWord::kCrosshairStyle2, "CVCH_2"},
    {CommandWord::kCrosshairStyle3, "CVCH_3"},
    {CommandWord::kCrosshairClosed, "CVCH_999"},
    {CommandWord::kPlayResumeSound, "PlaySound_3"},
    {CommandWord::kPlayPauseSound, "PlaySound_4"},
    {CommandWord::kPauseContinue, "CVPauCont"},
}};
}  // namespace

std::string_view CommandWordBytes(CommandWord word) {
  for (const auto& e : kWords)
    if (e.word == word) return e.bytes;
  // Reached only for a value missing from the table.
  return {};
}

std::optional<std::string_view> ExtractCommandWordPayload(const void* data, size_t size) {
  // Rejects a null pointer, an empty payload and anything above kMaxCommandWordPayload before any
  // byte is read.
  if (data == nullptr || size < 1 || size > kMaxCommandWordPayload) return std::nullopt;
  const char* bytes = static_cast<const char*>(data);
  if (bytes[size - 1] != '\0') return std::nullopt;
  // Stop at the first NUL: what follows it is not part of the word.
  const size_t length = strnlen(bytes, size - 1);
  // For "CVCH_1" and its NUL, size is 7 and the view has 6 bytes. The view points into `data`, so
  // it is valid only as long as that buffer.
  return std::string_view(bytes, length);
}

std::optional<CommandWord> ParseCommandWord(std::string_view bytes) {
  // Linear and exact: bytes differing in case or length match no entry.
  for (const auto& e : kWords)
    if (e.bytes == bytes) return e.word;
  return std::nullopt;
}

std::optional<int> CrosshairStyleOf(CommandWord word) {
  switch (word) {
    // Only the four style words give a number; every other word gives nothing.
    case CommandWord::kCrosshairStyle0: return 0;
    case CommandWord::kCrosshairStyle1: return 1;
    case CommandWord::kCrosshairStyle2: return 2;
    case CommandWord::kCrosshairStyle3: return 3;
    default: return std::nullopt;
  }
}

}  // namespace cv

#pragma once
// The short command words that this program and its two sibling programs (the screen recorder and
// the screen crosshair) send each other through WM_COPYDATA. The transport is the platform's; the
// bytes and their meaning are here.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cv {

enum class CommandWord {
  kShowMe,            // "显示我": bring the receiver to the front
  kQuitNow,           // "CVQuitNow"
  kCrosshairStyle0,   // "CVCH_0" .. "CVCH_3": the crosshair's style changed
  kCrosshairStyle1,
  kCrosshairStyle2,
  kCrosshairStyle3,
  kCrosshairClosed,   // "CVCH_999"
  kPlayResumeSound,   // "PlaySound_3"
  kPlayPauseSound,    // "PlaySound_4"
  kPauseContinue,     // "CVPauCont" (to the crosshair)
};

// "显示我" always travels as its code page 936 bytes, whatever the sender's ANSI code page: the
// receivers compare these exact bytes.
inline constexpr std::string_view kShowMeBytes = "\xCF\xD4\xCA\xBE\xCE\xD2";

// Window classes and names the three programs find each other by.
inline constexpr char16_t kPanelWindowClass[] = u"CorvaneScreenCapturePanel";
inline constexpr char16_t kRecorderWindowClass[] = u"CorvaneScreenRecorder";
inline constexpr char16_t kCrosshairWindowClass[] = u"CorvaneScreenCrossHairPanel";
inline constexpr char16_t kSingleInstanceMutex[] = u"CVCapture";
inline constexpr char16_t kRecorderExe[] = u"CVRecorder.exe";
inline constexpr char16_t kCrosshairExe[] = u"CVCrossHair.exe";
inline constexpr char16_t kApplicationTitle[] = u"Corvane Capture";

// The bytes of a word as they are sent, without the trailing NUL (the transport adds it).
std::string_view CommandWordBytes(CommandWord word);

// The largest payload a receiver accepts. The longest word is 11 bytes; anything much larger is
// not one of ours.
inline constexpr size_t kMaxCommandWordPayload = 64;

// Checks a received payload: cbData must hold the word and the NUL that ends it, within the bound.
// Returns the word's bytes (a view into `data`), or nothing when the payload is malformed.
std::optional<std::string_view> ExtractCommandWordPayload(const void* data, size_t size);

// Which word the bytes are, if any. Comparison is exact and case-sensitive.
std::optional<CommandWord> ParseCommandWord(std::string_view bytes);

// Convenience for the crosshair's style words: 0..3, or nothing.
std::optional<int> CrosshairStyleOf(CommandWord word);

}  // namespace cv

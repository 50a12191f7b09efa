/*
 * Reads the program's own first argument, quotes and splits Windows-style command lines, and
 * builds and parses the argument lists for the recorder and crosshair programs. Each sibling list
 * is built as argv with the program path first and joined through QuoteArgument. It is parsed from
 * argv without that path, so each Parse function expects one element fewer than the matching
 * Arguments function produces. The builder writes a date check derived from year and month, and
 * the parser accepts it for that month or the one before.
 */
#include "core/app/command_line.h"

#include <charconv>

#include "core/app/command_words.h"
#include "core/base/utf.h"

namespace cv {

namespace {

std::u16string Decimal(long long v) { return Utf8ToUtf16(std::to_string(v)); }

std::optional<long long> ParseDecimal(std::u16string_view s) {
  // A 64-bit number has at most 20 characters, the minimum value with its sign. from_chars works
  // on narrow chars, so any non-ASCII character rejects the text.
  if (s.empty() || s.size() > 20) return std::nullopt;
  std::string ascii;
  for (char16_t c : s) {
    if (c > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  long long v = 0;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
  // from_chars takes a leading minus but no plus or blanks; trailing text or a value beyond long
  // long also fails.
  if (ec != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  return v;
}

bool HasExtensionIgnoreCase(std::u16string_view path, std::u16string_view ext) {
  return path.size() >= ext.size() && EqualsIgnoreAsciiCase(path.substr(path.size() - ext.size()), ext);
}

void PreviousMonth(int& year, int& month) {
  // January steps back to December of the year before.
  if (--month < 1) {
    month = 12;
    --year;
  }
}

}  // namespace

StartMode ParseStartArguments(const std::vector<std::u16string>& args,
                              const std::function<bool(const std::u16string&)>& file_exists) {
  StartMode mode;
  if (args.empty()) return mode;
  const std::u16string& first = args.front();
  // The clean-up switch is compared case-sensitively while -Silent is not, and a file named like
  // either switch is taken as the switch. file_exists may be empty and is asked only about a
  // non-empty first argument.
  if (first == u"-Unstall") {
    mode.kind = StartKind::kCleanup;
  } else if (EqualsIgnoreAsciiCase(first, u"-Silent")) {
    mode.kind = StartKind::kSilent;
  } else if (!first.empty() && file_exists && file_exists(first)) {
    mode.kind = StartKind::kEditorOnly;
    mode.file = first;
  }
  return mode;
}

std::u16string QuoteArgument(std::u16string_view arg) {
  std::u16string out = u"\"";
  size_t backslashes = 0;
  for (char16_t c : arg) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      // Backslashes before a quote are doubled and one more escapes the quote itself, so one
      // backslash then a quote becomes three backslashes then a quote.
      out.append(backslashes * 2 + 1, u'\\');
    } else {
      // Backslashes not followed by a quote pass through single, as the splitter keeps them.
      out.append(backslashes, u'\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, u'\\');
  out.push_back(u'"');
  return out;
}

std::u16string JoinQuotedArguments(const std::vector<std::u16string>& args) {
  std::u16string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out.push_back(u' ');
    out += QuoteArgument(args[i]);
  }
  return out;
}

std::vector<std::u16string> SplitCommandLine(std::u16string_view s) {
  // The rules of the Microsoft C runtime: blanks separate, quotes group, 2n backslashes before a
  // quote give n and toggle quoting, 2n+1 give n and a literal quote, "" inside quotes is a quote.
  std::vector<std::u16string> args;
  size_t i = 0;
  while (true) {
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    if (i >= s.size()) break;
    std::u16string arg;
    bool quoted = false;
    while (i < s.size()) {
      const char16_t c = s[i];
      if (!quoted && (c == u' ' || c == u'\t')) break;
      if (c == u'\\') {
        size_t n = 0;
        while (i < s.size() && s[i] == u'\\') {
          ++n;
          ++i;
        }
        // With n backslashes before a quote, n / 2 are kept. An odd n also makes the quote literal
        // and consumes it; an even n leaves the quote for the next pass, which toggles quoting.
        if (i < s.size() && s[i] == u'"') {
          arg.append(n / 2, u'\\');
          if (n % 2) {
            arg.push_back(u'"');
            ++i;
          }
        } else {
          arg.append(n, u'\\');
        }
        continue;
      }
      if (c == u'"') {
        // Inside quotes a doubled quote yields one literal quote and quoting stays on.
        if (quoted && i + 1 < s.size() && s[i + 1] == u'"') {
          arg.push_back(u'"');
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg.push_back(c);
      ++i;
    }
    // An argument is pushed even when it is empty, so "" gives one empty argument.
    args.push_back(std::move(arg));
  }
  return args;
}

// year * 12 + month counts months, so each month's check is 7 more than the one before, across
// year ends too.
int RecorderDateCheck(int year, int month) { return (year * 12 + month) * 7 + 1013; }
int CrosshairDateCheck(int year, int month) { return (month * 97 + year) * 3 + 577; }

bool AcceptRecorderDateCheck(int value, int year, int month) {
  if (value == RecorderDateCheck(year, month)) return true;
  // year and month are copies, so stepping them back does not reach the caller.
  PreviousMonth(year, month);
  return value == RecorderDateCheck(year, month);
}

bool AcceptCrosshairDateCheck(int value, int year, int month) {
  if (value == CrosshairDateCheck(year, month)) return true;
  PreviousMonth(year, month);
  return value == CrosshairDateCheck(year, month);
}

std::u16string_view RecorderOptionCode(bool min_when_open_folder, bool magnifier_helper) {
  if (min_when_open_folder && magnifier_helper) return u"7211";
  if (min_when_open_folder) return u"7212";
  if (magnifier_helper) return u"211";
  return u"212";
}

std::vector<std::u16string> RecorderArguments(const RecorderLaunch& l) {
  // The path comes first as argv[0]; ParseRecorderArguments receives the list after it, hence its
  // 4 or 5 elements.
  std::vector<std::u16string> args = {
      l.program_folder + kRecorderExe,
      Decimal(kRecorderLaunchToken),
      Decimal(RecorderDateCheck(l.year, l.month)),
      Decimal(static_cast<long long>(l.monitor_index) + kRecorderMonitorOffset),
      std::u16string(RecorderOptionCode(l.min_when_open_folder, l.magnifier_helper)),
  };
  if (HasExtensionIgnoreCase(l.pending_file, u".WMV")) args.push_back(l.pending_file);
  return args;
}

std::u16string BuildRecorderCommandLine(const RecorderLaunch& launch) {
  return JoinQuotedArguments(RecorderArguments(launch));
}

std::optional<RecorderArgs> ParseRecorderArguments(const std::vector<std::u16string>& args, int year,
                                                   int month) {
  if (args.size() != 4 && args.size() != 5) return std::nullopt;
  const auto token = ParseDecimal(args[0]);
  const auto date = ParseDecimal(args[1]);
  const auto monitor = ParseDecimal(args[2]);
  if (!token || *token != kRecorderLaunchToken) return std::nullopt;
  if (!date || !AcceptRecorderDateCheck(static_cast<int>(*date), year, month)) return std::nullopt;
  // Only monitor indices 0 to 64 are accepted.
  if (!monitor || *monitor < kRecorderMonitorOffset || *monitor > kRecorderMonitorOffset + 64) return std::nullopt;
  RecorderArgs r;
  r.monitor_index = static_cast<int>(*monitor - kRecorderMonitorOffset);
  const std::u16string& code = args[3];
  // The inverse of RecorderOptionCode; any other code fails the parse.
  if (code == u"7211") {
    r.min_when_open_folder = r.magnifier_helper = true;
  } else if (code == u"7212") {
    r.min_when_open_folder = true;
  } else if (code == u"211") {
    r.magnifier_helper = true;
  } else if (code != u"212") {
    return std::nullopt;
  }
  if (args.size() == 5) r.file = args[4];
  return r;
}

void NormaliseCrosshairSettings(CrosshairSettings& s) {
  // The fallbacks equal CrosshairSettings' defaults; color is not checked.
  if (s.zoom < 0 || s.zoom > 8) s.zoom = 1;
  if (s.size < 0 || s.size > 3) s.size = 0;
  if (s.style < 0 || s.style > 3) s.style = 2;
}

std::vector<std::u16string> CrosshairArguments(const CrosshairLaunch& l) {
  const CrosshairSettings& s = l.settings;
  std::vector<std::u16string> args = {
      l.program_folder + kCrosshairExe,
      Decimal(CrosshairDateCheck(l.year, l.month)),
      Decimal(s.zoom + 2),
      Decimal(s.size + 1),
      Decimal(s.color),
      Decimal(s.style),
      s.thin ? u"1" : u"3",
      s.mouse ? u"1" : u"0",
      u"0",  // magnifying the pointer is always off at start
      s.smooth ? u"1" : u"0",
      Decimal(l.foreground_window),
  };
  // The hotkey text is the optional eleventh element after the path. It is sent only when the
  // hotkey is registered, pauses, and the style is at most 2.
  if (l.hotkey_registered && s.style <= 2 && s.hotkey_pause) args.push_back(l.hotkey_text);
  return args;
}

std::u16string BuildCrosshairCommandLine(const CrosshairLaunch& launch) {
  return JoinQuotedArguments(CrosshairArguments(launch));
}

std::optional<CrosshairArgs> ParseCrosshairArguments(const std::vector<std::u16string>& args, int year,
                                                     int month) {
  if (args.size() != 10 && args.size() != 11) return std::nullopt;
  long long v[10];
  // All ten positional fields must be decimal numbers; only the optional eleventh is free text.
  for (int i = 0; i < 10; ++i) {
    const auto n = ParseDecimal(args[i]);
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  if (!AcceptCrosshairDateCheck(static_cast<int>(v[0]), year, month)) return std::nullopt;
  CrosshairArgs r;
  r.zoom = static_cast<int>(v[1] - 2);
  r.size = static_cast<int>(v[2] - 1);
  if (r.zoom < 0 || r.zoom > 8 || r.size < 0 || r.size > 3) return std::nullopt;
  // color and the window value must fit in 32 bits before the cast.
  if (v[3] < 0 || v[3] > 0xFFFFFFFFLL) return std::nullopt;
  r.color = static_cast<uint32_t>(v[3]);
  if (v[4] < 0 || v[4] > 3) return std::nullopt;
  r.style = static_cast<int>(v[4]);
  if (v[5] != 1 && v[5] != 3) return std::nullopt;
  r.line_width = static_cast<int>(v[5]);
  // Any nonzero value counts as on.
  r.mouse = v[6] != 0;
  r.magnify_mouse = v[7] != 0;
  r.smooth = v[8] != 0;
  if (v[9] < 0 || v[9] > 0xFFFFFFFFLL) return std::nullopt;
  r.foreground_window = static_cast<uint32_t>(v[9]);
  if (args.size() == 11) r.pause_hotkey_text = args[10];
  return r;
}

}  // namespace cv

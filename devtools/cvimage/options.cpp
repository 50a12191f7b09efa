/*
 * Implements the shared parsing helpers. Parse splits arguments into positionals and named
 * options, and Get and Has look those options up. IntOption reads one option as a bounded integer.
 * Fail and Usage print a message and return exit code 1 or 2.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace cvimage {

const std::string* Parsed::Get(std::string_view name) const {
  // Searching from the back makes the last occurrence win: --quality 50 --quality 80 gives 80.
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->first == name) return &it->second;
  }
  return nullptr;
}

std::optional<Parsed> Parse(const std::vector<std::string>& args, const std::vector<std::string_view>& with_value,
                            const std::vector<std::string_view>& flags) {
  Parsed p;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Anything shorter than three characters, or not starting with "--", is positional, so "-" and
    // "--" themselves count as positionals.
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      p.positional.push_back(a);
      continue;
    }
    const std::string name = a.substr(2);
    if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
      p.options.emplace_back(name, "");
    } else if (std::find(with_value.begin(), with_value.end(), name) != with_value.end()) {
      if (i + 1 >= args.size()) {
        Usage("--" + name + " needs a value");
        return std::nullopt;
      }
      // The next argument is taken as the value even if it begins with "--".
      p.options.emplace_back(name, args[++i]);
    } else {
      Usage("unknown option " + a);
      return std::nullopt;
    }
  }
  return p;
}

std::optional<int> IntOption(const Parsed& p, std::string_view name, int fallback, int lo, int hi) {
  const std::string* v = p.Get(name);
  // The fallback is returned without the range check.
  if (!v) return fallback;
  int value = 0;
  const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), value);
  if (ec != std::errc() || end != v->data() + v->size() || value < lo || value > hi) {
    Usage("--" + std::string(name) + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return std::nullopt;
  }
  return value;
}

int Fail(const std::string& reason) {
  std::fprintf(stderr, "cvimage: %s\n", reason.c_str());
  return 1;
}

int Usage(const std::string& reason) {
  std::fprintf(stderr, "cvimage: %s\n", reason.c_str());
  return 2;
}

}  // namespace cvimage

#pragma once
// Small command-line parsing helpers shared by the verbs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cvimage {

// Splits arguments into positional ones and "--name value" / "--flag" options. Names listed in
// `flags` take no value. Returns nullopt (after printing why) on an unknown or incomplete option.
struct Parsed {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;  // name without dashes, value

  const std::string* Get(std::string_view name) const;
  bool Has(std::string_view name) const { return Get(name) != nullptr; }
};

std::optional<Parsed> Parse(const std::vector<std::string>& args, const std::vector<std::string_view>& with_value,
                            const std::vector<std::string_view>& flags);

// A whole number within [lo, hi], or nullopt after printing a message naming the option.
std::optional<int> IntOption(const Parsed& p, std::string_view name, int fallback, int lo, int hi);

int Fail(const std::string& reason);   // prints "cvimage: reason", returns 1
int Usage(const std::string& reason);  // prints it and returns 2

}  // namespace cvimage

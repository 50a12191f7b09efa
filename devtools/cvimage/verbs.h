#pragma once
// The verbs of cvimage. A verb gets the arguments after its name (UTF-8) and returns the process
// exit code: 0 done, 1 failed (reason on stderr), 2 wrong usage.
#include <string>
#include <vector>

namespace cvimage {

using Args = std::vector<std::string>;

struct Verb {
  const char* name;
  const char* usage;  // one or more lines, without the program name
  int (*run)(const Args& args);
};

int RunConvert(const Args& args);
int RunInfo(const Args& args);
int RunPdf(const Args& args);      // pdf_verb.cpp
int RunJoin(const Args& args);     // join_verb.cpp
int RunEffects(const Args& args);  // effects_verb.cpp
int RunAdjust(const Args& args);   // adjust_verb.cpp

}  // namespace cvimage

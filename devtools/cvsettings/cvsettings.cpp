// cvsettings: shows and changes the program's settings files ("cvc.db", "TBSettings.db").
//
//   cvsettings dump FILE                  every stored property: key, type byte (hex), value
//   cvsettings get FILE KEY...            values as the program reads them (defaults for missing keys)
//   cvsettings set [options] FILE KEY=VALUE...
//       --board / --program               which settings object a new file holds (otherwise the
//                                         class of the existing file, or the file name decides)
//       --plain-secret                    store the FTP password unprotected, as older versions did
//
// Exit codes: 0 done, 1 error, 2 bad command line, 3 dumped but the program would reject the file.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/utf.h"
#include "core/settings/ascii_text.h"
#include "core/settings/component_stream.h"
#include "core/settings/safe_write.h"
#include "core/settings/settings_object.h"
#include "core/settings/settings_store.h"
#include "core/settings/settings_stream.h"
#include "value_text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "common/settings_platform_win32.h"
#else
#include "native_platform.h"
#endif

namespace cv {
namespace {

// Bundles the file system, the ANSI text codec and the secret protector used for reading and
// writing. On other platforms the codec is CP936 and there is no protector.
struct Platform {
#ifdef _WIN32
  Win32SettingsFileSystem fs;
  Win32AnsiCodec ansi;
  UserDataProtector protectorImpl;
  const SecretProtector* protector = &protectorImpl;
#else
  PosixSettingsFileSystem fs;
  IconvAnsiCodec ansi{"CP936"};
  // No user data protection here: the FTP password passes through in its stored form.
  const SecretProtector* protector = nullptr;
#endif
};

// Writes the line's bytes as they are, followed by a newline.
void Print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

void Error(const std::string& message) { std::fprintf(stderr, "cvsettings: %s\n", message.c_str()); }

int Usage() {
  std::fprintf(stderr,
               "usage: cvsettings dump FILE\n"
               "       cvsettings get FILE KEY...\n"
               "       cvsettings set [--board|--program] [--plain-secret] FILE KEY=VALUE...\n");
  return 2;
}

// Maps a stored class name to an empty settings object of that class; any other name gives
// nullptr.
std::unique_ptr<SettingsObject> MakeObject(std::string_view className) {
  if (className == ProgramSettingsSchema().className) return std::make_unique<TProgramSettings>();
  if (className == BoardSettingsSchema().className) return std::make_unique<TTextBoardSettings>();
  return nullptr;
}

// The class named in the stream's header, or an empty string when the header cannot be read.
std::string ClassOfStream(std::string_view bytes) {
  ComponentStreamReader r(bytes);
  return r.ReadHeader() ? r.className() : std::string();
}

std::string FormatTyped(const SettingsObject& s, size_t i) {
  return s.key(i).IsText() ? EscapeText(s.Text(i)) : FormatNumber(s.key(i).type, s.Number(i));
}

std::string Hex2(uint8_t b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

// Prints the class and every raw property first, then reads the bytes again as the program's typed
// object. Exit code 3 means the raw dump succeeded but the class is unknown or that typed read
// failed.
int Dump(Platform& p, const std::u16string& path) {
  Result<std::string> bytes = p.fs.ReadFile(path, kMaxSettingsFileBytes);
  if (!bytes) return Error(bytes.error()), 1;
  ComponentStreamReader r(*bytes);
  if (Status s = r.ReadHeader(); !s) return Error(s.error()), 1;
  Print("# " + r.className());
  for (;;) {
    auto next = r.NextProperty();
    if (!next) return Error(next.error()), 1;
    // NextProperty yields an error, a property, or an empty value at the end of the list.
    if (!next->has_value()) break;
    const StreamProperty& prop = **next;
    Print(prop.name + " " + Hex2(static_cast<uint8_t>(prop.value.tag)) + " " +
          FormatStreamValue(prop.value, &p.ansi));
  }
  if (Status s = r.ReadEnd(); !s) return Error(s.error()), 1;

  std::unique_ptr<SettingsObject> typed = MakeObject(r.className());
  if (!typed) return Error("the program reads no class " + r.className()), 3;
  // This check reads with the codec only and no secret protector.
  if (Status s = ReadSettingsStream(*bytes, *typed, {&p.ansi, nullptr}); !s)
    return Error("the program would reject this file: " + s.error()), 3;
  return 0;
}

int Get(Platform& p, const std::u16string& path, const std::vector<std::string>& keys) {
  Result<std::string> bytes = p.fs.ReadFile(path, kMaxSettingsFileBytes);
  if (!bytes) return Error(bytes.error()), 1;
  std::unique_ptr<SettingsObject> s = MakeObject(ClassOfStream(*bytes));
  if (!s) return Error("not a settings file"), 1;
  if (Status st = ReadSettingsStream(*bytes, *s, {&p.ansi, p.protector}); !st) return Error(st.error()), 1;
  int rc = 0;
  // An unknown key is reported and skipped; the other keys are still printed and the exit code
  // becomes 1.
  for (const auto& key : keys) {
    auto i = s->Find(key);
    if (!i) {
      Error("unknown key " + key);
      rc = 1;
      continue;
    }
    Print(FormatTyped(*s, *i));
  }
  return rc;
}

int Set(Platform& p, const std::u16string& path, const std::string& forcedClass, bool plainSecret,
        const std::vector<std::string>& assignments) {
  std::unique_ptr<SettingsObject> s;
  SettingsStoreContext ctx;
  ctx.fs = &p.fs;
  ctx.stream = {&p.ansi, p.protector};
  std::string className = forcedClass;
  std::optional<std::string> existing;
  // The class comes from an existing file, which a forced class must match. For a new file without
  // --board or --program, the file name decides.
  if (p.fs.FileExists(path)) {
    Result<std::string> bytes = p.fs.ReadFile(path, kMaxSettingsFileBytes);
    if (!bytes) return Error(bytes.error()), 1;
    existing = std::move(*bytes);
    const std::string fileClass = ClassOfStream(*existing);
    if (!className.empty() && className != fileClass)
      return Error("the file holds " + fileClass + ", not " + className), 1;
    className = fileClass;
  } else if (className.empty()) {
    // find_last_of gives npos when there is no separator, and npos + 1 wraps to 0, so a bare name
    // such as "cvc.db" is used whole.
    const std::u16string name = path.substr(path.find_last_of(u"\\/") + 1);
    className = EqualsIgnoreAsciiCase(name, kBoardSettingsFileName) ? BoardSettingsSchema().className
                                                                    : ProgramSettingsSchema().className;
  }
  s = MakeObject(className);
  if (!s) return Error("not a settings file"), 1;
  // The existing contents are loaded first so keys not named on the command line keep their
  // values; a file the program would reject is never overwritten.
  if (existing) {
    if (Status st = ReadSettingsStream(*existing, *s, ctx.stream); !st)
      return Error("will not overwrite a file the program rejects: " + st.error()), 1;
  }

  for (const auto& a : assignments) {
    // Only the first '=' splits, so a value may itself contain '='.
    const size_t eq = a.find('=');
    // Any bad assignment returns before the write, so the file is changed only when every
    // assignment is valid.
    if (eq == std::string::npos) return Error("expected KEY=VALUE: " + a), 2;
    const std::string key = a.substr(0, eq);
    const std::string_view value = std::string_view(a).substr(eq + 1);
    auto i = s->Find(key);
    if (!i) return Error("unknown key " + key), 1;
    const KeyInfo& k = s->key(*i);
    if (k.IsText()) {
      auto text = UnescapeText(value);
      if (!text) return Error("bad escape in the value of " + key), 1;
      s->SetText(*i, std::move(*text));
      // Only a note: the value is still set and saved.
      if (k.secret && !p.protector && !plainSecret)
        Error("note: " + std::string(k.name) + " is stored unprotected here; the program protects it at its next save");
    } else {
      auto n = ParseNumber(k.type, value);
      if (!n) return Error("bad value for " + key + ": " + std::string(value)), 1;
      s->SetNumber(*i, *n);
    }
  }
  // --plain-secret drops the protector for writing only, after the existing file was read with it.
  if (plainSecret) ctx.stream.protector = nullptr;
  if (Status st = WriteSettingsFile(ctx, path, *s); !st) return Error(st.error()), 1;
  return 0;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  const std::string& verb = args[0];
  std::string forcedClass;
  bool plainSecret = false;
  size_t i = 1;
  // Options sit between the verb and the file and are accepted only for set.
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    if (verb != "set") return Usage();
    if (args[i] == "--board") forcedClass = BoardSettingsSchema().className;
    else if (args[i] == "--program") forcedClass = ProgramSettingsSchema().className;
    else if (args[i] == "--plain-secret") plainSecret = true;
    else return Usage();
  }
  if (i >= args.size()) return Usage();
  const std::u16string path = Utf8ToUtf16(args[i]);
  const std::vector<std::string> rest(args.begin() + i + 1, args.end());
  Platform platform;
  // dump takes no keys; get and set need at least one.
  if (verb == "dump" && rest.empty()) return Dump(platform, path);
  if (verb == "get" && !rest.empty()) return Get(platform, path, rest);
  if (verb == "set" && !rest.empty()) return Set(platform, path, forcedClass, plainSecret, rest);
  return Usage();
}

}  // namespace
}  // namespace cv

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  // Binary stdout keeps printed values from newline translation.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
  return cv::Run(args);
}
#else
int main(int argc, char** argv) { return cv::Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif

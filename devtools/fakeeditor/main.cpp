// fakeeditor FILE   (a windowless GUI program, as an editor started from the shell would be)
//
// A stand-in for an external image editor in the end-to-end tests. It writes its command line to
// the log named by CORVANE_PEER_LOG ("fakeeditor started <command line>"), then, after a pause,
// paints a block into the top-left quarter of the picture and saves the file in place, once per
// save asked for, and exits.
//
//   CORVANE_FAKE_EDITOR_SAVES     how many saves (default 1, at most 9); save n paints colour n of
//                                 red, green, blue, yellow, magenta, cyan, white, black, grey
//   CORVANE_FAKE_EDITOR_PAUSE_MS  the pause before each save (default 1500)
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/peer_log.h"
#include "core/image/codec.h"

namespace {

int EnvNumber(const wchar_t* name, int fallback, int low, int high) {
  wchar_t text[32] = L"";
  const DWORD n = GetEnvironmentVariableW(name, text, 32);
  if (n == 0 || n >= 32) return fallback;
  return std::clamp(_wtoi(text), low, high);
}

struct Colour {
  uint8_t r, g, b;
};
constexpr Colour kColours[] = {{255, 0, 0},     {0, 255, 0},   {0, 0, 255},     {255, 255, 0}, {255, 0, 255},
                               {0, 255, 255},   {255, 255, 255}, {0, 0, 0},     {128, 128, 128}};

bool PaintAndSave(const std::u16string& path, const Colour& colour) {
  cv::Result<cv::Image> loaded = cv::LoadImageFile(path);
  if (!loaded) return false;
  cv::Image& image = loaded.value();
  const int bytes = image.format() == cv::PixelFormat::kBgra32 ? 4 : image.format() == cv::PixelFormat::kBgr24 ? 3 : 0;
  if (bytes == 0) return false;
  for (int y = 0; y < image.height() / 2; ++y) {
    uint8_t* row = image.row(y);
    for (int x = 0; x < image.width() / 2; ++x) {
      uint8_t* p = row + static_cast<size_t>(x) * bytes;
      p[0] = colour.b;
      p[1] = colour.g;
      p[2] = colour.r;
      if (bytes == 4) p[3] = 255;
    }
  }
  return static_cast<bool>(cv::SaveImageFile(image.view(), path));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  cv::win::PeerLog(std::wstring(L"fakeeditor started ") + GetCommandLineW());
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 2) {
    cv::win::PeerLog(L"fakeeditor wants exactly one file");
    return 2;
  }
  const std::wstring file = argv[1];
  LocalFree(argv);
  const std::u16string path(file.begin(), file.end());
  const int saves = EnvNumber(L"CORVANE_FAKE_EDITOR_SAVES", 1, 1, 9);
  const int pause = EnvNumber(L"CORVANE_FAKE_EDITOR_PAUSE_MS", 1500, 0, 60000);
  for (int n = 0; n < saves; ++n) {
    Sleep(static_cast<DWORD>(pause));
    const bool saved = PaintAndSave(path, kColours[n]);
    cv::win::PeerLog(std::wstring(L"fakeeditor ") + (saved ? L"saved " : L"could not save ") +
                     std::to_wstring(n + 1) + L" " + file);
    if (!saved) return 1;
  }
  return 0;
}

#pragma once
// Small pieces shared by the editor's image dialogs (resize, canvas, rotation): a colour swatch
// button, the colour dialog behind it, hints on controls, and whole numbers read from fields.
#include <windows.h>

#include <optional>
#include <string>

#include "core/image/image.h"
#include "core/image/resample.h"

#include "common/hints.h"

namespace cv::editor {

// Paints an owner-drawn button as a framed swatch of `colour` (a focus rectangle when focused).
void DrawColourSwatch(const DRAWITEMSTRUCT& d, COLORREF colour);
// The system colour dialog starting at `colour`; the chosen colour, or nothing when cancelled.
std::optional<COLORREF> ChooseColour(HWND owner, COLORREF colour);
// Hints on controls: common/hints.h.
using win::AddHint;
using win::CreateHintWindow;
// A field's whole number: digits only (surrounding blanks allowed); an empty field is `empty_value`.
std::optional<int> FieldNumber(const std::wstring& text, std::optional<int> empty_value = std::nullopt);
// The image's pixels onto a device context at (x, y), drawn 1:1 (kBgr24 or kBgra32 drawn opaque).
void DrawImage(HDC dc, const Image& image, int x, int y);
// The full-screen look of a dialog's result: `picture` over the whole monitor of `beside` on black,
// fitted (never enlarged) with `filter`, until a click or a key; returns when it has closed.
void ShowFullScreenPicture(HWND beside, ConstImageView picture, ResampleFilter filter);

}  // namespace cv::editor

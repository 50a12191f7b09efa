/*
 * Keeps a process-wide map from cursor number to cursor handle, filled by LoadProgramCursors from
 * named resources in the executable. GetProgramCursor returns the system arrow for any number not
 * in the map, so a lookup before loading, or after a failed load, still yields a cursor.
 */
#include "common/cursors.h"

#include <map>

namespace cv::win {

namespace {

struct CursorResource {
  const wchar_t* name;
  int number;
};

// kCursorMagnifier and kCursorMagnifier2 share one resource name, and each is loaded by its own
// call.
constexpr CursorResource kCursorResources[] = {
    {L"CRMYOPENHAND", kCursorOpenHand},     {L"CRMYCLOSEHAND", kCursorCloseHand},
    {L"CRMYMANIFIER", kCursorMagnifier},    {L"CRMYMANIFIER", kCursorMagnifier2},
    {L"CRMYZOOM", kCursorZoom},             {L"CRMYHOURGLASS", kCursorHourGlass},
    {L"CRMYFREEHAND", kCursorFreeHand},     {L"CRMYSWALLOW", kCursorSwallow},
    {L"CRMYPEN", kCursorPen},               {L"CRMYUPSTICK", kCursorUpStick},
    {L"CRMYDNSTICK", kCursorDownStick},     {L"CRMYLEFTSTICK", kCursorLeftStick},
    {L"CRMYRIGHTSTICK", kCursorRightStick}, {L"CRMYFLOODFILL", kCursorFloodFill},
    {L"CRMYDOWNARROW1BNT", kCursorDownArrow1}, {L"CRMYDOWNARROW2BNT", kCursorDownArrow2},
    {L"CRMYERASER", kCursorEraser},         {L"CRMYCROSS", kCursorCross},
};

std::map<int, HCURSOR>& Table() {
  static std::map<int, HCURSOR> table;
  return table;
}

}  // namespace

void LoadProgramCursors() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const auto& r : kCursorResources) {
    // With zero width and height, LR_DEFAULTSIZE loads the cursor at the system's default cursor
    // size.
    HCURSOR cursor = static_cast<HCURSOR>(LoadImageW(instance, r.name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
    if (cursor) Table()[r.number] = cursor;
  }
}

HCURSOR GetProgramCursor(int number) {
  const auto it = Table().find(number);
  return it != Table().end() ? it->second : LoadCursorW(nullptr, IDC_ARROW);
}

}  // namespace cv::win

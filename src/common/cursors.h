#pragma once
// The program cursors, loaded once at start from the resources and looked up by their fixed numbers.
#include <windows.h>

namespace cv::win {

enum ProgramCursor : int {
  kCursorOpenHand = 1225,
  kCursorMagnifier = 1226,
  kCursorMagnifier2 = 1227,
  kCursorZoom = 1228,
  kCursorHourGlass = 1230,
  kCursorFreeHand = 1231,
  kCursorSwallow = 1232,
  kCursorPen = 1233,
  kCursorUpStick = 1234,
  kCursorDownStick = 1235,
  kCursorLeftStick = 1236,
  kCursorRightStick = 1237,
  kCursorFloodFill = 1238,
  kCursorDownArrow1 = 1239,
  kCursorDownArrow2 = 1240,
  kCursorEraser = 1241,
  kCursorCross = 1780,
  kCursorCloseHand = 1782,
};

// Loads every cursor resource by name into the table. Missing pictures fall back to the arrow.
void LoadProgramCursors();
HCURSOR GetProgramCursor(int number);

}  // namespace cv::win

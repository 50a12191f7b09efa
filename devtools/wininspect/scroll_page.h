#pragma once
#include <windows.h>

struct ScrollPageOptions {
  int rows = 3000;
  int row_height = 4;   // pixels
  int line_step = 48;   // pixels a scroll-bar arrow moves
  bool ignore_vscroll = false;
};

// Shows the scrolling test page (see scroll_page.cpp); the caller pumps its messages.
HWND CreateScrollPage(int x, int y, int w, int h, const ScrollPageOptions& options);

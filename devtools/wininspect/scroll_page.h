#pragma once
#include <windows.h>

// Shows the scrolling test page (see scroll_page.cpp); the caller pumps its messages.
HWND CreateScrollPage(int x, int y, int w, int h, int rows, bool ignore_vscroll);

#pragma once
// The Draw board window: two columns of tool buttons on the left, the view of the image with its
// annotation objects, the tool page under it and OK / Cancel. It edits a board document (core/draw)
// seeded from an image page and writes the result back into that page on OK.
//
//   DrawBoard board(settings, page, records);
//   if (board.Run(owner)) ...   // true when OK wrote into the page
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/app_settings.h"
#include "common/window.h"
#include "core/draw/board.h"
#include "core/draw/tools.h"
#include "draw/gdi_glyphs.h"

namespace cv::draw {

inline constexpr wchar_t kDrawBoardClass[] = L"CorvaneDrawBoard";
inline constexpr wchar_t kDrawViewClass[] = L"CorvaneDrawView";

// The tools of the button columns: the select tools, the thirteen object tools, fill colour.
enum class BoardTool : int {
  kSelect,
  kCanvas,
  kText,
  kNumber,
  kLine,
  kPencil,
  kRightAngle,
  kEraser,
  kRect,
  kRectFilled,
  kEllipse,
  kEllipseFilled,
  kLineMarker,
  kMarker,
  kFill,
  kWatermark,
};

class DrawBoard;

// The view: a child window that paints the document and passes its mouse to the board.
class DrawView final : public win::Window {
 public:
  explicit DrawView(DrawBoard& board) : board_(board) {}

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  DrawBoard& board_;
};

class DrawBoard final : public win::Window {
 public:
  // `standalone`: the board edits a page that works hidden; OK saves the image to a file.
  DrawBoard(AppSettings& settings, PageSide& page, RecordList& records, bool standalone = false);
  ~DrawBoard() override;

  // Shows the board modally over `owner` (disabled meanwhile). True when OK wrote into the page.
  bool Run(HWND owner);

  // ---- For the view (draw_view.cpp) ----
  void PaintView(HDC dc, RECT dirty);
  void ViewMouse(UINT msg, POINT p, WPARAM keys);
  void ViewWheel(int delta, WPARAM keys, POINT screen);
  void ViewScroll(int bar, int code);
  HCURSOR ViewCursor(POINT p);
  void ViewSized();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  bool OnCreate() override;
  bool OnClose() override;
  void OnSize(int width, int height) override;
  void OnTimer(UINT_PTR id) override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  // Window and layout (draw_board.cpp)
  void CreateControls();
  void LayOut();
  void DrawToolButton(const DRAWITEMSTRUCT& d);
  void SetTool(BoardTool tool);
  // The watermark file dialog and loading; false when cancelled or unreadable.
  bool LoadWatermark();
  void UpdateButtons();
  bool HandleKey(const MSG& msg);
  void OkCommand();
  void CloseBoard(bool ok);
  bool AskLeave();
  void ShowObjectMenu(POINT screen);
  void Report(const Status& s);
  void Changed();  // objects or selection changed: repaint, buttons, page

  // View (draw_view.cpp)
  struct ViewGeometry {
    int offset_x = 0, offset_y = 0;  // where the image starts when it is smaller than the view
  };
  PointF ToImage(POINT p) const;
  POINT ToView(PointF p) const;
  void ClampScroll();
  void UpdateScrollBars();
  void SetZoom(double zoom, std::optional<POINT> about);
  double FitZoom() const;
  void RebuildBackgroundCache();
  void InvalidateView();
  // The area the selected objects paint (with grips), for a move to repaint only that.
  void InvalidateSelection();
  void StartCreate(PointF at, WPARAM keys);
  void FinishCreate(PointF at, bool click);
  void PlaceByClick(PointF at);
  // A click of a placing tool on an unselected object selects it; true when it did.
  bool SelectOnClick(WPARAM keys);
  bool PressOnObject(PointF at, WPARAM keys, bool own_kind_only);
  void EndDrag();

  // Tool pages (draw_pages.cpp)
  void CreatePage();
  void LayOutPage(int left, int top, int width);
  void ShowPage();
  int PageOf() const;  // the page number of the current tool or selection
  void LoadPageFromSelection();
  void PageChanged(int id, int code);
  void ApplyToSelection(const std::function<bool(const Object&)>& applies,
                        const std::function<void(Object&)>& change);
  void DrawStyleItem(const DRAWITEMSTRUCT& d);
  Tool PageTool() const;
  void FillTemplateForTool();

  AppSettings& settings_;
  PageSide& page_;
  RecordList& records_;
  GdiGlyphs glyphs_;
  Board board_;
  ToolPages pages_;
  DrawView view_;
  BoardTool tool_ = BoardTool::kSelect;
  HWND owner_ = nullptr;
  HWND tooltip_ = nullptr;
  HFONT font_ = nullptr;
  const bool standalone_;
  bool closed_ = false;
  bool wrote_ = false;
  bool loading_page_ = false;
  win::Timer load_timer_;
  win::Timer page_timer_;

  // View state
  double zoom_ = 1;
  int scroll_x_ = 0, scroll_y_ = 0;
  HBITMAP back_ = nullptr;
  void* back_bits_ = nullptr;
  int back_w_ = 0, back_h_ = 0;
  std::vector<uint8_t> cache_;  // the zoomed background as the view shows it (BGRA)
  bool cache_valid_ = false;
  const Image* cached_background_ = nullptr;

  // Mouse
  enum class Drag { kNone, kCreate, kMove, kGrip, kPan, kMaybeMenu };
  Drag drag_ = Drag::kNone;
  POINT press_{};
  PointF press_image_{};
  Point last_image_{};
  Object preview_;
  bool preview_active_ = false;
  Grip grip_ = Grip::kNone;
  Object grip_start_;
  int grip_index_ = -1;
  bool change_started_ = false;
  int pan_x_ = 0, pan_y_ = 0;
  bool typed_number_ = false;
  int shown_page_ = -1;
};

}  // namespace cv::draw

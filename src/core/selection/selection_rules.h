#pragma once
// The arithmetic behind the editor's selection commands: undo captions and the keep-selection
// mark, where a pasted picture lands, what an edge-handle drag does to the canvas, and the
// selection-size dialog's rectangle and list entries.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/image/image.h"

namespace cv::sel {

// ---- Undo captions ----
inline constexpr std::string_view kKeepSelection = "CVC_Keep_Sel";
inline constexpr std::string_view kCaptionCropLayer = "CVC_Crop_Sel";
inline constexpr std::string_view kCaptionCropSelection = "CVC_Crop_SelCVC_Keep_Sel";
inline constexpr std::string_view kCaptionPaste = "CVC_Paste_Sel";
inline constexpr std::string_view kCaptionDragMerge = "CVC_Drag_SelCVC_Keep_Sel";
inline constexpr std::string_view kCaptionCutLayer = "CVC_Cut_Sel";
inline constexpr std::string_view kCaptionDelete = "CVC_Del_SelCVC_Keep_Sel";
inline constexpr std::string_view kCaptionBlur = "CVC_Blur_SelCVC_Keep_Sel";
inline constexpr std::string_view kCaptionCanvas = "CVC_Canvas";
// A step saved with the selection kept: undoing it right away brings the selection back.
bool KeepsSelection(std::string_view caption);
// Whether an undo restores the saved selection: the redo stack is empty, there is a step to undo
// whose caption keeps the selection, and a saved selection exists.
bool UndoRestoresSelection(bool redo_empty, const std::string* top_undo_caption, bool has_saved_selection);

// ---- Paste ----
// A pasted picture at least as wide and as high as the image replaces it.
bool PasteReplacesImage(int pasted_width, int pasted_height, int image_width, int image_height);

struct PasteContext {
  int pasted_width = 0;
  int pasted_height = 0;
  std::optional<Rect> last_copy;    // the rectangle the last copy came from
  int reference_width = 0;          // the selection's width, else the layer's or the image's
  Rect visible;                     // the part of the image shown, in image pixels
};
// Where a floating layer of a paste goes (its top-left corner, image pixels): back to where it was
// copied from when the widths say it is that copy and that place lies at least 20 pixels inside the
// visible part, else centred in the visible part; then kept 20 pixels away from the visible edges
// where the layer is small enough to allow it.
Point PastePosition(const PasteContext& c);
inline constexpr int kPasteMargin = 20;

// ---- Edge handles ----
enum class Edge : uint8_t { kTop, kRight, kBottom, kLeft };
// The signed distance of a drag in image pixels: (start - end) x 100 / zoom, rounded.
int EdgeDragDistance(int start, int end, double zoom_percent);
struct EdgeDragResult {
  int width = 0;         // the new canvas, at least 1 x 1
  int height = 0;
  Point image_offset;    // where the old image's top-left corner lands on it
};
// What a drag of `distance` on `edge` does: the top and left edges grow outward with a positive
// distance (the image keeps its bottom / right side), the bottom and right edges shrink. Nothing
// for a distance of 0.
std::optional<EdgeDragResult> EdgeDrag(Edge edge, int distance, int width, int height);
// The status text of a drag: "Top + 12", "Left - 3".
std::string EdgeDragReadout(Edge edge, int distance);

// Where the four handles are drawn, in client pixels, indexed by Edge: 6 x 6 squares just outside
// the middle of each edge, where the edge crosses the view's centre line (`client` is the view's
// size, `image_area` the client rectangle the image covers). A handle whose edge lies at or beyond
// the border of the visible area is drawn 6 pixels inside that border instead.
inline constexpr int kHandleSize = 6;
std::array<Rect, 4> EdgeHandleRects(Rect image_area, int client_width, int client_height);
// The handle whose hit zone holds client point `p`: around the point where its edge (or, for a
// handle drawn inside the border, the handle) crosses the centre line, 3 pixels either way along
// the edge and 6 across it; with touch input 20 and 40.
std::optional<Edge> EdgeHandleAt(Rect image_area, int client_width, int client_height, Point p, bool touch);

// ---- Selection-size dialog ----
// The numbers of a list entry ("640 x 480", "800 x 600 (上次使用)"): the text before the "x" and
// after it, trimmed; 800 x 600 when either is unreadable.
struct SizeEntry {
  int width = 800;
  int height = 600;
};
SizeEntry ParseSizeEntry(std::u16string_view entry);
// The rectangle chosen in the dialog: with a selection its top-left corner stays (pulled back so
// the rectangle ends inside the image); without, it is centred on `centre`.
Rect SelectionSizeRect(int w, int h, const std::optional<Rect>& selection, Point centre, int image_width,
                       int image_height);

}  // namespace cv::sel

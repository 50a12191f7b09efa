#pragma once
// The editor's image page (EditorPage): the large toolbar, the zoomable view and the four-panel
// status bar, and every editing command, run on the document the page shows (EditorDocument: the
// image, its file and its undo steps).
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/image_strip.h"
#include "common/look.h"
#include "common/tool_button.h"
#include "common/window.h"
#include "core/adjust/tone_effects.h"
#include "core/effects/caption_layout.h"
#include "core/geometry/region.h"
#include "core/image/codec.h"
#include "core/output/external_editors.h"
#include "core/output/office_targets.h"
#include "core/output/save_formats.h"
#include "core/view/editor_rules.h"
#include "core/view/page_loader.h"
#include "editor/editor_commands.h"
#include "editor/editor_document.h"
#include "editor/editor_host.h"
#include "common/file_drop_target.h"
#include "editor/image_view.h"
#include "resources/editor_ids.h"
#include "core/output/destinations.h"
#include "core/selection/selection.h"
#include "core/selection/selection_rules.h"
#include "core/text/texts.h"
#include "core/draw/board.h"

namespace cv::win {
class OwnedDialog;
}

namespace cv::editor {

class EditorWindow;

// The caption of the done button (and menu item) of a destination shown first in the editor.
std::wstring DoneButtonCaption(Destination d);
// False for the editor itself: no done button.
bool HasDoneButton(Destination d);

class EditorPage final : public win::Window, public ImageViewListener {
 public:
  EditorPage(EditorWindow& window, EditorHost& host);
  ~EditorPage() override;

  bool Create(HWND parent, const RECT& rect);

  // ---- How an image arrives ----
  // A capture: a 24-bit image whose resolution is the screen DPI. The file name stays empty.
  void LoadCapture(Image image);
  // The name a save of the loaded capture proposes (the image's last saved file, say).
  void NameCapture(const std::u16string& path) { doc_.NameCapture(path); }
  // A capture from the editor's own buttons replaces the image: asks first (false: cancelled),
  // then forgets the file, the undo steps and the page.
  bool ReplaceWithCapture(Image image);
  // The editor's capture buttons (and captures handed over while it is open): the window steps
  // aside, the host takes the capture, and the result replaces the image.
  void CaptureIntoPage(EditorCapture kind);
  // Opens a file as Open, recent files and drops do. `ask`: the before-opening prompt first;
  // `report`: show why a file could not be opened. True when the file is now shown.
  bool OpenFile(const std::u16string& path, bool ask, bool report);
  // The open dialog, then OpenFile() with the chosen file.
  void OpenCommand();
  bool view_empty() const { return doc_.empty(); }
  const Image& image() const { return doc_.image(); }

  // What the capture left with its picture: the caption band drawn on it, and the shapes of the
  // captured windows or outline (for a picture of `shapes_size`). Another picture drops them.
  void SetCaptureRecords(effects::CaptionBand band, geo::Region shapes, geo::Size shapes_size);
  // Applies the edge effects as set to the page's picture (the edge command after its dialog, and
  // the expand-canvas command before expanding). False when nothing changed.
  bool ApplyEdgeEffectsToPage(bool save_undo);

  // Finish mode: hides Open, Save As and the Office button and shows the destination's done button.
  void SetFinishMode(Destination destination);
  Destination finish_mode() const { return finish_mode_; }

  // ---- Output commands ----
  // The result path, or empty when nothing was saved.
  std::u16string SaveAsCommand();
  // Saves to a chosen path with chosen options, as the save dialog's OK does (no dialog).
  std::u16string SaveAsTo(const std::u16string& path, const SaveAsOptions& options);
  std::u16string AutoSaveCommand();
  bool CopyToClipboardCommand();
  // Pastes the image into Word, Excel or PowerPoint (their buttons and the output dispatch). True when
  // the paste happened; `office_window` then holds the application's main window (may be null).
  bool OfficeCommand(OfficeApp app, bool activate, HWND* office_window);
  // After a successful hand-over to Office: its main window (null when none was found).
  bool handed_over() const { return handed_over_; }
  HWND office_window() const { return office_window_; }
  const std::u16string& last_saved_path() const { return last_saved_path_; }
  // A save of this page opened a window of its own (the folder, the after-save program).
  bool opened_something() const { return opened_something_; }
  // Hands the image to external editor `index` of the list and watches the file for its saves.
  void EditWithExternal(size_t index);
  // The list dialog of external editors; true when it closed with OK.
  bool ManageExternalEditors();
  // The file handed to an external editor last (empty when none is watched).
  const std::u16string& external_file() const { return external_file_; }

  // ---- Undo ----
  // Operations save a step before they change the image.
  bool SaveUndoStep(std::string caption, const std::optional<Rect>& changed_area = std::nullopt);
  undo::UndoStack& undo_stack() { return doc_.undo(); }
  // After an operation changed the image in place (or replaced it).
  void ImageReplaced(bool keep_zoom);

  // ---- The window around it ----
  // The close prompt; false keeps the editor open.
  bool QueryClose();
  // Window-level keys (Esc, the plain Alt key); true when handled.
  bool HandleWindowKey(UINT msg, WPARAM vk);
  bool HandleCommand(int id, int code);
  void FirstActivation();
  HMENU BuildMenuBar();
  // Shows the capture buttons of the menu bar row as the settings now say.
  void RefreshCaptureButtons();
  // The edge handles' settings changed: they show, hide or take their colour at once.
  void HandleSettingsChanged() { RefreshHandles(); }
  // The pictures of menu items (the menus' owner passes WM_MEASUREITEM / WM_DRAWITEM on).
  bool MeasureMenuPicture(MEASUREITEMSTRUCT& m);
  bool DrawMenuPicture(const DRAWITEMSTRUCT& d);
  void UpdateMenu(HMENU menu);
  void RefreshTitle();
  std::wstring BaseCaption() const;
  void ApplyLook(const win::Look* look);
  // Messages: owned by the editor when it is shown, else by the capture panel.
  HWND MessageOwner() const;
  // Runs one of the adjustment dialogs over the editor, which knows a dialog is up meanwhile.
  bool RunAdjustDialog(win::OwnedDialog& dialog);
  std::u16string file_name() const { return doc_.file_name(); }
  int page_index() const { return doc_.page_index(); }
  int page_count() const { return doc_.page_count(); }
  double zoom() const { return view_.zoom(); }
  ImageViewControl& view() { return view_; }

  // ---- ImageViewListener ----
  void OnViewChanged() override;
  bool OnViewKeyDown(WPARAM vk) override;
  bool OnViewWheel(int delta, WPARAM keys, POINT client) override;
  void OnViewContextMenu(POINT client) override;
  void OnViewMouseMove(POINT client) override;
  bool OnViewLeftButton(UINT msg, POINT client, WPARAM keys) override;
  HCURSOR OnViewCursor(POINT client) override;
  void OnViewCaptureLost() override;
  void OnViewPaintOverlay(HDC dc) override;

  // ---- Selection (editor_page_select.cpp) ----
  enum class SelectMode : int { kPan = 0, kRectangle, kCircle, kFreehand, kPolygon, kRounded };
  SelectMode select_mode() const { return select_mode_; }
  void SetSelectMode(SelectMode mode);
  const std::optional<sel::Selection>& selection() const { return selection_; }
  // Replaces the selection (nothing removes it) and shows it.
  void SetSelection(std::optional<sel::Selection> selection);
  bool has_floating_layer() const { return layer_.has_value(); }
  // The floating layer's place in image pixels (displayed size).
  std::optional<Rect> floating_layer_place() const;
  // Draws a floating layer into the image as its own undo step.
  void MergeLayer();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint(HDC dc, const RECT& dirty) override;
  void OnSize(int width, int height) override;
  void OnTimer(UINT_PTR id) override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  void AddCaptureButtons(HMENU bar);
  struct ToolItem {
    int id = 0;             // command, or 0 for a separator
    std::unique_ptr<win::ToolButton> button;
    bool visible = true;
    int left = 0;
    int width = 0;
  };

  // Layout and look (editor_page.cpp)
  void CreateToolbar();
  void LayOut();
  void LayOutToolbar(int width);
  void UpdateToolbarVisibility();
  ToolItem* FindTool(int id);
  void SetToolVisible(int id, bool visible);
  // A toolbar button's drop-down below `button` (screen rectangle); the button hints stay away
  // while it is open. The chosen command, or 0.
  UINT TrackDropDown(HMENU menu, const RECT& button, HWND owner);
  void PaintToolbar(HDC dc);
  int ToolbarHeight() const;
  void UpdateStatusBar();
  void UpdateCommandStates();
  bool IsCommandEnabled(int id) const;
  void ShowNotYet();
  void TransformCommand(int id);
  int MonitorWidth() const;

  // Files (editor_page_files.cpp)
  bool AskBeforeReplacing(view::SaveMoment moment);
  void LoadPage(view::LoadedPage page, const std::u16string& path);
  void StepPage(int delta);
  void UpdatePageButtons();
  void RecentCommand(int index);
  void StepRecentCommand(view::RecentStep step);
  void ClearRecentCommand();
  HMENU BuildRecentMenu();
  void NoteRecent(const std::u16string& path);
  void OpenFolderCommand();
  void PropertiesCommand();
  void ShowMissing(const std::u16string& path);
  bool FileExists(const std::u16string& path) const;
  void DoneCommand();
  void HandleDrop(const std::vector<std::wstring>& files);

  // External editors (editor_page_external.cpp)
  void StartExternalWatch(const std::u16string& path, bool own_file);
  void ExternalFileTimer();
  void ExternalEditClick();
  void ShowExternalMenu();
  HMENU BuildExternalMenu();
  void RefreshExternalPrograms(bool force = false);
  void UpdateExternalFace();
  bool MeasureProgramPicture(MEASUREITEMSTRUCT& m);
  bool DrawProgramPicture(const DRAWITEMSTRUCT& d);

  // Image menu: resize, canvas, rotation by any angle, colours (editor_page_image.cpp)
  void ResizeCommand();
  void CanvasCommand(bool expand);
  void RotateAngleCommand();
  void ReduceColoursCommand(int colors);
  void ColourCountCommand();
  // Saves the undo step and shows an operation's result; a failure leaves the image as it was and
  // says so. True when the image changed.
  bool ApplyResult(Result<Image> result, std::string caption);

  // Selection, clipboard and the floating layer (editor_page_select.cpp)
  struct SavedSelection {
    sel::Selection selection;
    int image_width = 0;
    int image_height = 0;
  };
  struct FloatingLayer {
    Image bitmap;                              // kBgra32, its own size
    Rect place;                                // image pixels, displayed size
    bool from_drag = false;
    std::optional<sel::Selection> drag_hole;   // where dragged pixels came from (not for Ctrl copies)
  };
  enum class Track { kNone, kShape, kLasso, kPolygon, kMoveOutline, kMaybePixelDrag, kMoveLayer, kResizeLayer, kEdge };
  void SelectionCommand(int id);
  void ModeMenuCommand();
  // The context menu of the selection or the floating layer.
  void ShowSelectionMenu(POINT client);
  void ShowSelection();
  void ClearSelection();
  void SaveSelectionForUndo();
  void ResetSelectionState();
  void ShowSelectFirst();
  void CropCommand();
  void CopyCommand();
  // Puts a picture (or the selection's part of it) on the clipboard and keeps our own copy with its
  // transparency when it has any worth keeping.
  bool CopyPicture(ConstImageView image, const std::optional<sel::Selection>& selection, Rect source,
                   bool keep_transparency = false);
  void CutCommand();
  void PasteCommand();
  void DeleteCommand();
  void InvertCommand();
  void BlurSelectionCommand();
  // Puts the floating layer down and selects what it covered (its pixels of alpha 128 and up).
  void MergeLayerSelectingIt();
  void SelectionSizeCommand();
  // The selection's pixels through the save dialog titled "保存选择区域为" (editor_page_files.cpp).
  void SaveSelectionAsCommand();
  void TransparentCommand();
  void UndoCommand();
  void RedoCommand();
  void ShowMessageBox(TextId text, bool error);
  // The floating layer.
  void StartLayer(FloatingLayer layer);
  void ComposeShown(std::optional<Rect> old_place);
  void DropLayer();
  Result<Image> LayerAtDisplayedSize() const;
  Rect VisibleImageRect() const;
  RECT LayerClientRect() const;
  // Mouse tracking.
  bool PressInSelectionMode(POINT client, WPARAM keys);
  void TrackMove(POINT client);
  void TrackEnd(POINT client);
  void UpdateShapeFromDrag(POINT client);
  void FinishPolygon();
  bool PixelDragAllowed(WPARAM keys) const;
  void StartPixelDrag(bool duplicate);
  SelectMode EffectiveMode() const;
  // Arrow keys on a floating layer or a selection: moves by one pixel, or with Shift resizes; false
  // when there is neither (the view scrolls).
  bool ArrowKeyOnSelection(WPARAM vk, bool shift);
  void ZoomToSelection();
  // The edge handles that crop or extend the canvas (no selection, no layer).
  bool HandlesShown() const;
  Rect ImageAreaInView() const;
  // Repaints where the handles were and where they are now.
  void RefreshHandles();
  void EdgeDragMove(POINT client, bool final);
  void EdgeDragXor();
  // Adjustments and effects of the pixels (editor_page_adjust.cpp)
  static bool IsAdjustCommand(int id);
  void AdjustCommand(int id);
  void ToneCommand(adjust::Tone tone);
  void SharpenBlurCommand(int use);  // 0 sharpen / blur, 1 oil painting, 2 sketch
  void AdjustColoursCommand();
  void SpotlightCommand();
  void ReflectionCommand();
  // The picture the reflection starts from (see ReflectionDialog::Prepare).
  Result<Image> ReflectionPicture(bool shadow, COLORREF background) const;
  // Saves the undo step of a pixel operation, making a grey or palette image colour first (then
  // the step keeps the whole image). False, with the message shown, when that failed.
  bool SaveUndoForPixels(std::string caption, std::optional<Rect> area);
  // `base`, followed by the keep-selection mark (with the selection saved) when there is one.
  std::string CaptionKeepingSelection(const char* base);
  // Caption and edge effects (editor_page_effects.cpp)
  // The Draw board on this page's picture (editor_page_draw.cpp).
  void DrawCommand();
  void CaptionCommand();
  void EdgeCommand();

  // Office (editor_page_office.cpp)
  void ApplyOfficeFace(win::ToolButton& button) const;
  void OfficeButtonCommand(bool arrow);
  void SendToTargetCommand(int32_t stored);

  // Zoom and keys (editor_page_zoom.cpp)
  void ZoomCommand(int id, bool about_pointer);
  void ZoomAboutPointer(double zoom);
  double FitValue() const;
  void ShowZoomMenu();
  void ApplyZoomFace();
  bool PointerInView(POINT* client) const;

  EditorWindow& window_;
  EditorHost& host_;
  // The last caption band on this page and the capture's shapes (SetCaptureRecords).
  effects::CaptionBand caption_band_;
  geo::Region capture_shapes_;
  geo::Size capture_shapes_size_;

  // The page's state.
  EditorDocument doc_;
  std::u16string external_file_;
  FILETIME external_time_{};
  bool external_is_own_file_ = false;
  std::vector<TExProgram> ex_programs_;     // the list as last read from the settings
  std::u16string ex_programs_text_;         // the text it was read from
  bool ex_programs_read_ = false;
  win::ImageStrip ex_menu_pictures_;        // program icons on white, for menus
  win::ImageStrip ex_face_pictures_;        // the same at the toolbar's size
  std::u16string last_saved_path_;
  bool auto_close_suppressed_ = false;
  bool opened_something_ = false;
  bool handed_over_ = false;
  HWND office_window_ = nullptr;
  Destination finish_mode_ = Destination::kEditor;  // the editor itself: no done button

  // Controls.
  ImageViewControl view_;
  HWND status_ = nullptr;
  HWND tooltip_ = nullptr;
  std::vector<ToolItem> tools_;
  win::ImageStrip images24_;
  win::ImageStrip images16_;
  win::ImageStrip panel_images16_;
  const win::Look* look_ = nullptr;
  HMENU recent_menu_ = nullptr;
  win::FileDropTarget drop_target_;
  std::wstring pending_drop_;
  win::Timer checker_timer_;
  win::Timer watcher_timer_;
  int status_widths_[4] = {130, 100, 130, 100};
  std::wstring status_texts_[4];
  bool first_activation_done_ = false;
  bool drop_down_open_ = false;
  bool loading_ = false;

  // Selection state.
  SelectMode select_mode_ = SelectMode::kRectangle;
  std::optional<sel::Selection> selection_;
  std::optional<SavedSelection> saved_selection_;
  bool selection_restored_ = false;
  std::optional<FloatingLayer> layer_;
  Image shown_;                              // the image with the floating layer drawn on it
  Image layer_shown_;                        // the layer at its displayed size
  Image own_copy_;                           // our last copy with its transparency
  std::optional<uint64_t> own_checksum_;     // of the bitmap put on the clipboard with it
  std::optional<Rect> last_copy_;
  Track track_ = Track::kNone;
  POINT track_start_{};                      // client
  Point track_image_start_;                  // image pixel under the press
  Rect track_place_start_;                   // layer place / selection bounds at the press
  std::vector<Point> path_;                  // lasso or polygon vertices
  std::optional<sel::Selection> track_selection_;  // the selection as it was at the press
  bool track_moved_ = false;
  sel::Edge drag_edge_ = sel::Edge::kTop;
  std::optional<RECT> edge_xor_;             // the dotted outline drawn during an edge drag
  std::wstring edge_readout_[2];             // status panels 0 and 2 during an edge drag
  std::array<Rect, 4> handles_drawn_{};      // client rectangles of the handles last shown
  bool handles_were_shown_ = false;
  POINT handles_scroll_{};                   // the scroll position they were shown at
  // What the Draw board keeps of its objects for a later visit, by undo caption.
};

}  // namespace cv::editor

#pragma once
// The picture an editor window holds: the image, the file it was read from or saved to (format,
// size, the page of a multi-page file, the quality a JPEG was read with) and the undo steps. No
// window: the editor page shows the document and runs its commands on it.
#include <cstdint>
#include <optional>
#include <string>

#include "core/draw/board.h"
#include "core/image/codec.h"
#include "core/output/save_formats.h"
#include "core/undo/undo_stack.h"
#include "core/view/page_loader.h"
#include "output/image_writer.h"

namespace cv::editor {

class EditorDocument {
 public:
  Image& image() { return image_; }
  const Image& image() const { return image_; }
  bool empty() const { return image_.empty(); }
  // Empty for a capture that has not been saved.
  const std::u16string& file_name() const { return file_name_; }
  int64_t file_size() const { return file_size_; }
  bool loaded_from_file() const { return loaded_from_file_; }
  ImageFormat file_format() const { return file_format_; }
  int page_index() const { return page_index_; }
  int page_count() const { return page_count_; }
  std::optional<int> jpeg_quality() const { return jpeg_quality_; }
  undo::UndoStack& undo() { return undo_; }
  const undo::UndoStack& undo() const { return undo_; }
  // What the Draw board keeps of its objects, under the undo captions that name them. They belong
  // to this picture's steps and go with them when another picture comes.
  draw::RecordList& draw_records() { return draw_records_; }
  const draw::RecordList& draw_records() const { return draw_records_; }
  // The file named by file_name() is there (not a folder).
  bool FileExists() const;

  // A capture: no file, no pages, no steps.
  void SetCapture(Image image);
  // A capture that a save should name like `path`; it is not that file (nothing was read from it).
  void NameCapture(const std::u16string& path) { file_name_ = path; }
  // A page read from `path` (opened, stepped to, or written by an external editor).
  void SetPage(view::LoadedPage page, const std::u16string& path);
  // Replaces the pixels only (rotation, an external editor's save to a file of its own); the caller
  // saves an undo step first.
  void ReplaceImage(Image image) { image_ = std::move(image); }
  // Saves an undo step of the whole image, or of the area an operation will change.
  Status SaveUndoStep(std::string caption, const std::optional<Rect>& changed_area = std::nullopt);

  // Writing as `type` to `path` takes every page of a multi-page TIFF along (this one edited).
  bool RewritesPages(SaveAsType type) const;
  // Writes the image to `path`; a multi-page TIFF rewritten as above keeps its other pages.
  Status Write(const std::u16string& path, SaveAsType type, output::ImageWriteRequest what) const;
  // After a successful write to `path`: the document is that file now, unchanged. Unless it was a
  // PDF or a multi-page rewrite, the image becomes what the file holds when read back (a GIF's
  // reduced colours, JPEG's losses); true when it was read back.
  bool SavedAs(const std::u16string& path, SaveAsType type, bool rewrote_pages);
  void RefreshFileSize();

 private:
  Image image_;
  std::u16string file_name_;
  int64_t file_size_ = 0;
  bool loaded_from_file_ = false;
  ImageFormat file_format_ = ImageFormat::kUnknown;
  int page_index_ = 0;
  int page_count_ = 1;
  std::optional<int> jpeg_quality_;
  undo::UndoStack undo_;
  draw::RecordList draw_records_;
};

}  // namespace cv::editor

/*
 * Keeps one picture's file bookkeeping in step with its pixels. Loading a capture or a page resets
 * the file fields, the undo steps and the Draw records together, so nothing from the last picture
 * carries over. A save goes through Write, which hands a multi-page TIFF's source file and page to
 * the writer. SavedAs then points the document at the new file and, for ordinary image files,
 * reads page 0 back so the pixels match what was stored.
 */
#include "editor/editor_document.h"

#include <windows.h>

#include "common/text.h"

namespace cv::editor {

bool EditorDocument::FileExists() const {
  if (file_name_.empty()) return false;
  const DWORD a = GetFileAttributesW(win::W(file_name_.c_str()));
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

void EditorDocument::RefreshFileSize() {
  // Zeroed first, so an empty name or a failed query leaves 0 rather than the previous file's
  // size.
  file_size_ = 0;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!file_name_.empty() && GetFileAttributesExW(win::W(file_name_.c_str()), GetFileExInfoStandard, &data)) {
    // The high half is widened before the shift so sizes past 4 GB survive: high 1 and low 5 give
    // 4294967301.
    file_size_ = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
}

void EditorDocument::SetCapture(Image image) {
  image_ = std::move(image);
  file_name_.clear();
  file_size_ = 0;
  loaded_from_file_ = false;
  file_format_ = ImageFormat::kUnknown;
  page_index_ = 0;
  page_count_ = 1;
  jpeg_quality_.reset();
  undo_.Clear();
  draw_records_.clear();
}

void EditorDocument::SetPage(view::LoadedPage page, const std::u16string& path) {
  image_ = std::move(page.image);
  file_name_ = path;
  loaded_from_file_ = true;
  file_format_ = page.format;
  page_index_ = page.page_index;
  page_count_ = page.page_count;
  jpeg_quality_ = page.jpeg_quality;
  RefreshFileSize();
  undo_.Clear();
  draw_records_.clear();
}

Status EditorDocument::SaveUndoStep(std::string caption, const std::optional<Rect>& changed_area) {
  // With no image there is no step to keep, so this returns a failure rather than pushing an empty
  // entry.
  if (image_.empty()) return Fail("no image");
  return changed_area ? undo_.SaveRegionStep(std::move(caption), image_, *changed_area)
                      : undo_.SaveStep(std::move(caption), image_);
}

bool EditorDocument::RewritesPages(SaveAsType type) const {
  return type == SaveAsType::kTiff && file_format_ == ImageFormat::kTiff && page_count_ > 1 && FileExists();
}

Status EditorDocument::Write(const std::u16string& path, SaveAsType type, output::ImageWriteRequest what) const {
  if (RewritesPages(type)) {
    what.tiffSource = file_name_;
    what.tiffPage = page_index_;
  }
  return output::WriteImageFile(image_.view(), path, what);
}

bool EditorDocument::SavedAs(const std::u16string& path, SaveAsType type, bool rewrote_pages) {
  file_name_ = path;
  RefreshFileSize();
  // A redo would put a state over the saved file that the file does not hold.
  undo_.Clear();
  if (type == SaveAsType::kPdf) {
    // The picture stays; the file is no image file to step through.
    file_format_ = ImageFormat::kUnknown;
    page_count_ = 1;
    page_index_ = 0;
    return false;
  }
  if (rewrote_pages) return false;
  // Page 0 of the saved file is read back. If that fails, the document keeps its current pixels
  // and returns false, though file_name_ already names the new file.
  view::PageLoadResult loaded = view::LoadPage(path, 0);
  if (!loaded.page) return false;
  image_ = std::move(loaded.page->image);
  file_format_ = loaded.page->format;
  page_index_ = loaded.page->page_index;
  page_count_ = loaded.page->page_count;
  jpeg_quality_ = loaded.page->jpeg_quality;
  loaded_from_file_ = true;
  return true;
}

}  // namespace cv::editor

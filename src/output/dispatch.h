#pragma once
// The output dispatch: a finished capture goes where `CaptureDestination` says.
#include <windows.h>

#include <string>

#include "app/app_settings.h"
#include "core/image/codec.h"
#include "output/capture_result.h"

namespace cv::output {

// What the dispatch needs from its caller (the capture panel).
class DeliveryHost {
 public:
  virtual ~DeliveryHost() = default;
  virtual HWND OwnerWindow() = 0;
  virtual app::AppSettings& Settings() = 0;
  // Shows the capture in the editor; false when that cannot be done.
  virtual bool ShowInEditor(CaptureResult& result) = 0;
  virtual void AddRecentFile(const std::u16string& path) = 0;
};

struct DeliveryOutcome {
  bool opened_something = false;  // the delivery opened a window of its own (a folder, a program)
};

DeliveryOutcome DispatchCaptureResult(CaptureResult& result, DeliveryHost& host);

// Saving without asking, named by the template, into the auto-save folder. Returns the file's path,
// or an empty string when nothing was saved (a message has then been shown).
std::u16string AutoSaveImage(const Image& image, DeliveryHost& host, DeliveryOutcome& outcome);

// Writes a file so that an existing file of that name survives a failure: the image goes to a
// temporary file beside it, which replaces the old file only once it is complete.
Status SaveImageSafely(ConstImageView image, const std::u16string& path, const EncodeOptions& options);

// Copies an image to the clipboard as a 24-bit device-independent bitmap.
bool CopyImageToClipboard(HWND owner, ConstImageView image);

}  // namespace cv::output

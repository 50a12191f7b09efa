#pragma once
// The output dispatch: a finished capture goes where `CaptureDestination` says.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/app_settings.h"
#include "core/image/codec.h"
#include "core/output/destinations.h"
#include "output/capture_result.h"

namespace cv::output {

class OfficeServers;

struct DeliveryOutcome {
  bool opened_something = false;  // the delivery opened a window of its own (a folder, a program)
  bool succeeded = false;         // the delivery finished (a cancelled or failed one did not)
  HWND office_window = nullptr;   // after a paste into an Office application: its main window
};

// What saving needs from its caller: the owner of messages, the settings, the recent-files list.
class OutputHost {
 public:
  virtual ~OutputHost() = default;
  virtual HWND OwnerWindow() = 0;
  virtual AppSettings& Settings() = 0;
  virtual void AddRecentFile(const std::u16string& path) = 0;
  // Where the Office applications' automation objects come from; null: the system's servers.
  virtual OfficeServers* Office() { return nullptr; }
  // The settings dialog, opened where the user must fix a setting first (nothing where there is
  // no panel to own it).
  virtual void ShowSettings() {}
};

// What the dispatch needs from its caller (the capture panel).
class DeliveryHost : public OutputHost {
 public:
  // Shows the capture in the editor, with the done button of `destination` when it is not the
  // editor itself (the preview); false when the editor cannot be shown. What the done button
  // opened (a folder, the after-save program) is noted in `outcome`.
  virtual bool ShowInEditor(CaptureResult& result, Destination destination, DeliveryOutcome& outcome) = 0;
};

DeliveryOutcome DispatchCaptureResult(CaptureResult& result, DeliveryHost& host);

// Saving without asking, named by the template, into the auto-save folder. Returns the file's path,
// or an empty string when nothing was saved (a message has then been shown).
std::u16string AutoSaveImage(const Image& image, OutputHost& host, DeliveryOutcome& outcome);

// A new file's path in `folder`: the expanded file-name template and `extension`, the counter run
// moved on past existing files (each round takes a number). Nothing when no name can be made.
std::optional<std::u16string> ProposeOutputFile(TProgramSettings& settings, const std::u16string& folder,
                                                std::u16string_view extension);

// Copies an image to the clipboard as a 24-bit device-independent bitmap (transparent areas white).
bool CopyImageToClipboard(HWND owner, ConstImageView image);
// Replaces the clipboard's bitmap by the same picture reduced to a 256-colour palette (8 bits).
bool ConvertClipboardTo256(HWND owner);
// The copy for a delivery: 24 bits, or 256 colours when `for_office` and `ConvertTo256` is on.
bool CopyForDelivery(HWND owner, ConstImageView image, const TProgramSettings& settings, bool for_office);
// The clipboard destination.
bool ClipboardDelivery(HWND owner, ConstImageView image, const TProgramSettings& settings);
// Copies the image and has the Office application paste it (started when none runs); its main
// window in `office_window`. False, with a message shown, when that did not happen.
bool PasteIntoOffice(ConstImageView image, OfficeApp app, bool activate, OutputHost& host, HWND* office_window);

}  // namespace cv::output

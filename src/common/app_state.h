#pragma once
// Flags the whole program consults. The capture panel owns them; they live here so that shared
// pieces (the message box, dialogs) can set them without knowing the panel.
namespace cv::win {

struct AppFlags {
  bool ready = false;  // start-up finished; hotkeys and "show me" act only while set
  bool busy = false;   // a command, capture or message box is in progress
};

AppFlags& Flags();

// Sets the busy flag for a scope and puts back what it was.
class BusyScope {
 public:
  BusyScope() : previous_(Flags().busy) { Flags().busy = true; }
  ~BusyScope() { Flags().busy = previous_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool previous_;
};

}  // namespace cv::win

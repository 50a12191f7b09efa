#pragma once
// One background pass at a time over a preview: a worker thread that can be told to stop. The
// owner (the user-interface thread) starts a pass, may ask it to stop, and must wait for it to end
// before it touches what the pass writes; finished() tells a timer when to repaint.
#include <atomic>
#include <functional>
#include <thread>

namespace cv::adjust {

class BackgroundPass {
 public:
  // The work gets the abort flag to read after each row; its return value is whether it got to
  // the end.
  using Work = std::function<bool(const std::atomic<bool>& abort)>;

  BackgroundPass() = default;
  ~BackgroundPass() { Stop(); }
  BackgroundPass(const BackgroundPass&) = delete;
  BackgroundPass& operator=(const BackgroundPass&) = delete;

  // Stops any pass still running, then starts `work` on a new thread.
  void Start(Work work);
  // Asks a running pass to stop after its current row and waits until its thread has ended.
  void Stop();
  // Sets the abort flag without waiting.
  void RequestStop() { abort_.store(true); }
  bool running() const { return thread_.joinable() && !ended_.load(); }
  // True once a pass has ended having done all its work (false after Start and Stop).
  bool finished() const { return ended_.load() && completed_.load(); }
  // Hands the finished state over once: true the first time it is seen after a pass completed.
  bool TakeFinished();

 private:
  std::thread thread_;
  std::atomic<bool> abort_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> completed_{false};
};

}  // namespace cv::adjust

/*
 * Runs one cancellable work function on a worker thread and records how it ended. ended_ is set
 * when the work returns or throws, and completed_ only when it returned true. Stop and
 * TakeFinished join the thread before the owner reads what the pass wrote.
 */
#include "core/adjust/background_pass.h"

#include <utility>

namespace cv::adjust {

void BackgroundPass::Start(Work work) {
  Stop();
  // The flags are reset before the thread starts, so finished() cannot report the previous pass.
  abort_.store(false);
  ended_.store(false);
  completed_.store(false);
  thread_ = std::thread([this, work = std::move(work)] {
    bool done = false;
    try {
      done = work(abort_);
    } catch (...) {
      done = false;  // a failed pass ends quietly; the preview keeps what it had
    }
    completed_.store(done);
    ended_.store(true);
  });
}

void BackgroundPass::Stop() {
  if (!thread_.joinable()) return;
  abort_.store(true);
  thread_.join();
  completed_.store(false);
}

bool BackgroundPass::TakeFinished() {
  if (!finished()) return false;
  if (thread_.joinable()) thread_.join();
  completed_.store(false);
  return true;
}

}  // namespace cv::adjust

#include "shell/gtk/drag_tracker.hpp"

namespace corvane::shell::gtk {

using Kind = DragEvent::Kind;

DragTracker::Step DragTracker::motion(DragPoint at, bool has_paths) {
  leave_pending_ = false;
  last_ = at;
  switch (state_) {
    case State::Outside:
      if (has_paths) {
        state_ = State::Entering;
        return {{}, true};
      }
      state_ = State::Inside;
      entered_ = true;
      return {{DragEvent{Kind::Enter, {}, at}}, false};
    case State::Entering:  // the enter goes out with the paths, at the latest position
    case State::Dropping:
      return {};
    case State::Inside:
      return {{DragEvent{Kind::Over, {}, at}}, false};
  }
  return {};
}

DragTracker::Step DragTracker::leave() {
  if (state_ == State::Inside || state_ == State::Entering) leave_pending_ = true;
  return {};
}

DragTracker::Step DragTracker::settle() {
  if (!leave_pending_) return {};
  leave_pending_ = false;
  bool entered = entered_;
  state_ = State::Outside;
  entered_ = false;
  // A drag that left before its paths arrived was never announced, so it has nothing to end.
  if (!entered) return {};
  return {{DragEvent{Kind::Leave, {}, {}}}, false};
}

DragTracker::Step DragTracker::drop(DragPoint at, bool has_paths) {
  leave_pending_ = false;
  last_ = at;
  if (has_paths) {
    state_ = State::Dropping;
    return {{}, true};
  }
  Step step;
  // A drop with no motion before it (the toolkit may skip them) is announced first.
  if (state_ == State::Outside) step.events.push_back(DragEvent{Kind::Enter, {}, at});
  step.events.push_back(DragEvent{Kind::Drop, {}, at});
  state_ = State::Outside;
  entered_ = false;
  return step;
}

DragTracker::Step DragTracker::paths(std::vector<std::string> paths) {
  Step step;
  switch (state_) {
    case State::Entering:
      state_ = State::Inside;
      entered_ = true;
      step.events.push_back(DragEvent{Kind::Enter, std::move(paths), last_});
      break;
    case State::Dropping:
      if (!entered_) step.events.push_back(DragEvent{Kind::Enter, paths, last_});
      step.events.push_back(DragEvent{Kind::Drop, std::move(paths), last_});
      state_ = State::Outside;
      entered_ = false;
      break;
    case State::Outside:
    case State::Inside:
      break;  // an answer to a request that a later event made moot
  }
  return step;
}

}  // namespace corvane::shell::gtk

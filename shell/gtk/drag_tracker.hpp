#pragma once
// The order of operating-system drag events over a web view, apart from the toolkit. GTK reports
// motions, a leave (also right before a drop) and the drop, and hands over the dragged paths only
// on request; pages are to see enter (with paths), over, drop (with paths) and leave, each once and
// in that order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::shell::gtk {

struct DragPoint {
  std::int32_t x = 0;  // physical pixels of the web view's client area
  std::int32_t y = 0;
  bool operator==(const DragPoint&) const = default;
};

struct DragEvent {
  enum class Kind { Enter, Over, Drop, Leave };
  Kind kind;
  std::vector<std::string> paths;  // Enter and Drop
  DragPoint position;              // all but Leave
  bool operator==(const DragEvent&) const = default;
};

class DragTracker {
 public:
  struct Step {
    std::vector<DragEvent> events;  // to forward now, in order
    bool request_paths = false;     // ask the toolkit for the dragged paths
  };

  // The pointer moved over the view; `has_paths` when the drag offers a file list.
  Step motion(DragPoint at, bool has_paths);
  // The toolkit said the pointer left. It says so before a drop too, so the leave is held until
  // `settle` (called once the toolkit is idle again) shows no drop followed.
  Step leave();
  Step settle();
  // The user dropped at `at`.
  Step drop(DragPoint at, bool has_paths);
  // The paths asked for arrived (empty when the toolkit could not give any).
  Step paths(std::vector<std::string> paths);

  bool inside() const { return state_ != State::Outside; }

 private:
  enum class State { Outside, Entering, Inside, Dropping };
  State state_ = State::Outside;
  bool leave_pending_ = false;
  bool entered_ = false;  // the pages have seen this drag's enter
  DragPoint last_;
};

}  // namespace corvane::shell::gtk

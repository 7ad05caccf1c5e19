#pragma once
// Operating-system drags over a web view go to the shell, not to the page.
#include <gtk/gtk.h>

#include <functional>

#include "shell/gtk/drag_tracker.hpp"

namespace corvane::shell::gtk {

using DragSink = std::function<void(const DragEvent&)>;

// Replaces `widget`'s drop target with the shell's: every drag over it reaches `sink` as enter,
// over, drop and leave, and the widget's own handlers never see one.
void take_over_drops(GtkWidget* widget, DragSink sink);

}  // namespace corvane::shell::gtk

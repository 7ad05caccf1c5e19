/*
 * Takes over GTK drag-and-drop on a widget and turns it into DragSink events through a
 * DragTracker. Each GTK signal feeds the tracker, whose step carries the events to pass on and
 * whether the dropped file paths must be requested. One heap DropTarget per widget holds this
 * state and is freed along with the widget. A drop that needs paths stays open until the data
 * arrives. A leave is only settled from an idle callback, because GTK also reports a leave just
 * before a drop.
 */
#include "shell/gtk/drag_drop.hpp"

#include <string>
#include <vector>

namespace corvane::shell::gtk {
namespace {

// Tags the one uri-list target registered below; GTK hands this value back in drag-data-received,
// and data with any other value yields no paths.
constexpr guint kUriListInfo = 1;

// settle_source is the pending idle source id, 0 when none. dropping and drop_time hold the drop
// context and timestamp needed to finish a drop once its paths arrive.
struct DropTarget {
  DragSink sink;
  DragTracker tracker;
  GtkWidget* widget = nullptr;
  guint settle_source = 0;
  guint drop_time = 0;
  GdkDragContext* dropping = nullptr;  // the drop waiting for its paths
};

// Only text/uri-list counts as files; any other best target gives GDK_NONE.
GdkAtom uri_list_target(GtkWidget* widget, GdkDragContext* context) {
  GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
  return target == gdk_atom_intern_static_string("text/uri-list") ? target : GDK_NONE;
}

// Scales GTK's widget coordinates by the integer scale factor, so (10, 20) at scale 2 becomes (20,
// 40).
DragPoint physical_point(GtkWidget* widget, gint x, gint y) {
  const int scale = gtk_widget_get_scale_factor(widget);
  return {x * scale, y * scale};
}

// Delivers the step's events in order, then, if the tracker wants paths, asks GTK for the uri-list
// data, which arrives later in on_data.
void forward(DropTarget& target, DragTracker::Step step, GdkDragContext* context, guint time) {
  for (const auto& event : step.events) target.sink(event);
  if (step.request_paths) {
    gtk_drag_get_data(target.widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
  }
}

// Clears the id first: returning G_SOURCE_REMOVE destroys the source, and free_target must not
// remove it a second time.
gboolean on_settle(gpointer data) {
  auto& target = *static_cast<DropTarget*>(data);
  target.settle_source = 0;
  for (const auto& event : target.tracker.settle().events) target.sink(event);
  return G_SOURCE_REMOVE;
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer data) {
  auto& target = *static_cast<DropTarget*>(data);
  const bool files = uri_list_target(widget, context) != GDK_NONE;
  forward(target, target.tracker.motion(physical_point(widget, x, y), files), context, time);
  // Always offers copy, whatever action the source proposed.
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;  // handled: the engine's own motion handler does not run
}

void on_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
  auto& target = *static_cast<DropTarget*>(data);
  target.tracker.leave();
  // GTK also says "leave" right before a drop; whether this one was real shows once it is idle.
  if (target.settle_source == 0) target.settle_source = g_idle_add(on_settle, &target);
  // Stops the emission so the engine's own leave handler does not run.
  g_signal_stop_emission_by_name(widget, "drag-leave");
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                 gpointer data) {
  auto& target = *static_cast<DropTarget*>(data);
  const bool files = uri_list_target(widget, context) != GDK_NONE;
  auto step = target.tracker.drop(physical_point(widget, x, y), files);
  // A drop waiting for paths is finished later in on_data, using this drop's time. Any other drop
  // is finished now as a success, without deleting the source's data.
  if (step.request_paths) {
    target.dropping = context;
    target.drop_time = time;
  } else {
    gtk_drag_finish(context, TRUE, FALSE, time);
  }
  forward(target, std::move(step), context, time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
             guint info, guint, gpointer data) {
  auto& target = *static_cast<DropTarget*>(data);
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> paths;
  // Paths are read only for the registered uri-list target; otherwise the tracker still receives
  // an empty list.
  if (info == kUriListInfo && selection != nullptr) {
    if (gchar** uris = gtk_selection_data_get_uris(selection)) {
      for (gchar** uri = uris; *uri != nullptr; ++uri) {
        // Only local files have paths; other addresses in the list are not paths.
        if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
          paths.emplace_back(path);
          g_free(path);
        }
      }
      g_strfreev(uris);
    }
  }
  for (const auto& event : target.tracker.paths(std::move(paths)).events) target.sink(event);
  // Only the drop waiting for its paths is finished here. Data for any other context leaves
  // dropping untouched.
  if (target.dropping == context) {
    target.dropping = nullptr;
    gtk_drag_finish(context, TRUE, FALSE, target.drop_time);
  }
}

// Runs as the widget data's destroy notify. It removes a pending idle source first, so on_settle
// never runs with a freed target.
void free_target(gpointer data) {
  auto* target = static_cast<DropTarget*>(data);
  if (target->settle_source != 0) g_source_remove(target->settle_source);
  delete target;
}

}  // namespace

void take_over_drops(GtkWidget* widget, DragSink sink) {
  auto* target = new DropTarget{std::move(sink), {}, widget};
  // No default behaviour: GTK leaves highlighting, status and data requests to the handlers.
  static const GtkTargetEntry kTargets[] = {{const_cast<gchar*>("text/uri-list"), 0, kUriListInfo}};
  gtk_drag_dest_set(widget, GtkDestDefaults(0), kTargets, G_N_ELEMENTS(kTargets),
                    GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  // Connected before the widget's class handlers run, and stopping the emission there.
  g_signal_connect(widget, "drag-motion", G_CALLBACK(on_motion), target);
  g_signal_connect(widget, "drag-leave", G_CALLBACK(on_leave), target);
  g_signal_connect(widget, "drag-drop", G_CALLBACK(on_drop), target);
  g_signal_connect(widget, "drag-data-received", G_CALLBACK(on_data), target);
  // Ties the DropTarget's lifetime to the widget: free_target runs when the widget is finalised or
  // this key is set again.
  g_object_set_data_full(G_OBJECT(widget), "corvane-drop-target", target, free_target);
}

}  // namespace corvane::shell::gtk

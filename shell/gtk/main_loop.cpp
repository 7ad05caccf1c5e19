#include "shell/gtk/main_loop.hpp"

#include <glib.h>

namespace corvane::shell::gtk {
namespace {

gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void free_task(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void post_to_main_loop(std::function<void()> task) {
  // An idle source, not g_main_context_invoke: invoke would run the task at once when called on
  // the loop's own thread, inside whatever callback is running there.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)),
                  free_task);
}

bool on_main_loop() {
  return g_main_context_is_owner(g_main_context_default());
}

}  // namespace corvane::shell::gtk

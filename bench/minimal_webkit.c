// The engine's floor: the least a GTK 3 + WebKitGTK 4.1 program does to show one page, used by
// scripts/bench-engine.sh beside Corvane. It keeps a profile on disk the way Corvane does (so the
// memory figures compare like with like) and serves the two bare channels a bridge is built on:
//   - the custom scheme "echo": a POST to echo://localhost/... is answered with its own body;
//   - the script message handler "echo": each posted text is handed back by evaluating
//     window.__echoReply(text) in the page.
// Usage: minimal_webkit <url> <data folder>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

static void answer_echo(WebKitURISchemeRequest* request, gpointer user_data) {
  (void)user_data;
  GBytes* body = NULL;
  GInputStream* in = webkit_uri_scheme_request_get_http_body(request);
  if (in) {
    GByteArray* all = g_byte_array_new();
    guint8 chunk[16384];
    gssize n;
    while ((n = g_input_stream_read(in, chunk, sizeof chunk, NULL, NULL)) > 0) {
      g_byte_array_append(all, chunk, (guint)n);
    }
    g_object_unref(in);
    body = g_byte_array_free_to_bytes(all);
  } else {
    body = g_bytes_new(NULL, 0);
  }
  GInputStream* out = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(out, (gint64)g_bytes_get_size(body));
  webkit_uri_scheme_response_set_status(response, 200, NULL);
  webkit_uri_scheme_response_set_content_type(response, "text/plain");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(out);
  g_bytes_unref(body);
}

G_GNUC_BEGIN_IGNORE_DEPRECATIONS
static void on_message(WebKitUserContentManager* ucm, WebKitJavascriptResult* result,
                       gpointer user_data) {
  (void)ucm;
  WebKitWebView* view = WEBKIT_WEB_VIEW(user_data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* json = jsc_value_to_json(value, 0);
  if (!json) return;
  char* script = g_strconcat("window.__echoReply(", json, ")", NULL);
  webkit_web_view_evaluate_javascript(view, script, -1, NULL, NULL, NULL, NULL, NULL);
  g_free(script);
  g_free(json);
}
G_GNUC_END_IGNORE_DEPRECATIONS

static gboolean on_close(GtkWidget* window, GdkEvent* event, gpointer user_data) {
  (void)window;
  (void)event;
  (void)user_data;
  gtk_main_quit();
  return FALSE;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <url> <data folder>\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  char* data = g_build_filename(argv[2], "data", NULL);
  char* cache = g_build_filename(argv[2], "cache", NULL);
  char* cookies = g_build_filename(argv[2], "cookies.sqlite", NULL);
  if (g_mkdir_with_parents(argv[2], 0700) != 0) {
    fprintf(stderr, "cannot create %s\n", argv[2]);
    return 1;
  }
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data, "base-cache-directory", cache, NULL);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context),
                                               cookies, WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  webkit_web_context_register_uri_scheme(context, "echo", answer_echo, NULL, NULL);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), "echo");

  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  if (!webkit_user_content_manager_register_script_message_handler(ucm, "echo")) {
    fprintf(stderr, "cannot register the echo message handler\n");
    return 1;
  }
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", ucm, NULL));
  g_signal_connect(ucm, "script-message-received::echo", G_CALLBACK(on_message), view);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "minimal");
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 820);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_close), NULL);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_main();

  g_free(data);
  g_free(cache);
  g_free(cookies);
  return 0;
}

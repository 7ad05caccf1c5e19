// The GTK shell in-process on a real (virtual) display: the window, its web view and the page
// bridge, driven through the same backend calls the run makes.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bridge/invoke_key.hpp"
#include "config/assets.hpp"
#include "shell/app.hpp"
#include "shell/backend.hpp"
#include "shell/gtk/native_webview.hpp"
#include "src/definition.hpp"

namespace corvane::shell {
namespace {

namespace fs = std::filesystem;

// Runs the main loop until `done` holds or `seconds` pass.
bool pump_until(const std::function<bool()>& done, double seconds = 20) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

// The value of an async function body run in the page, as JSON text (or "error: ...").
std::string run_js(WebKitWebView* view, const std::string& body) {
  struct Out {
    bool done = false;
    std::string text;
  } out;
  std::string wrapped = "return JSON.stringify(await (async () => {" + body + "})());";
  webkit_web_view_call_async_javascript_function(
      view, wrapped.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* o = static_cast<Out*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value == nullptr) {
          o->text = std::string("error: ") + (error ? error->message : "?");
          g_clear_error(&error);
        } else {
          gchar* s = jsc_value_to_string(value);
          o->text = s ? s : "";
          g_free(s);
          g_object_unref(value);
        }
        o->done = true;
      },
      &out);
  if (!pump_until([&] { return out.done; })) return "error: timed out";
  return out.text;
}

// Windows on screen; GTK also lists the engine's hidden helper windows as top-levels.
unsigned visible_windows() {
  unsigned n = 0;
  GList* tops = gtk_window_list_toplevels();
  for (GList* t = tops; t != nullptr; t = t->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(t->data))) ++n;
  }
  g_list_free(tops);
  return n;
}

class GtkShell : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() /
            ("corvane-gtk-test-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_);
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    unsetenv("CORVANE_AUTOMATION");
  }
  void TearDown() override { fs::remove_all(home_); }

  // Builds the real definition, then runs the loop: `body` runs once the window exists (with the
  // window `main` loading `url`) and must leave the window closed for the run to end.
  Result<void> run(std::string url, const std::function<void(App&)>& body) {
    auto definition = build_definition(config::embedded_assets());
    EXPECT_TRUE(definition.has_value());
    if (!definition) return fail("no definition");
    auto key = bridge::make_invoke_key();
    auto backend = make_backend();
    if (auto loop = backend->create_event_loop(); !loop) return loop;
    App app(std::move(*definition), *key, *backend);
    if (auto plugins = register_core_plugins(app); !plugins) return plugins;
    config::WindowConfig window = app.definition().config.windows.at(0);
    window.url = config::CustomSchemeUrl{*parse_url(url)};
    return backend->run([&]() -> Result<void> {
      if (auto created = backend->create_window(app, window); !created) return created;
      body(app);
      return {};
    });
  }

  static WebKitWebView* view_of(App& app) {
    auto* webview = dynamic_cast<gtk::GtkNativeWebView*>(app.webview("main"));
    return webview != nullptr ? webview->view() : nullptr;
  }

  static bool wait_loaded(WebKitWebView* view) {
    return pump_until([&] {
      return !webkit_web_view_is_loading(view) && webkit_web_view_get_uri(view) != nullptr;
    });
  }

  static void close_window(App& app) {
    // As the user's close button does: a delete event, which GTK answers by destroying it.
    NativeWindow* window = app.window("main");
    ASSERT_NE(window, nullptr);
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t != nullptr; t = t->next) {
      if (gtk_widget_get_visible(GTK_WIDGET(t->data))) gtk_window_close(GTK_WINDOW(t->data));
    }
    g_list_free(tops);
  }

  fs::path home_;
};

TEST_F(GtkShell, WindowShowsTheLocalPageCentredAndKeepsItsTitle) {
  setenv("LANGUAGE", "de_AT:fr", 1);
  auto ran = run("corvane://localhost/", [&](App& app) {
    NativeWindow* window = app.window("main");
    ASSERT_NE(window, nullptr);
    WebKitWebView* view = view_of(app);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(wait_loaded(view));
    ASSERT_TRUE(pump_until([&] { return window->inner_position()->x != 0; }, 5));

    EXPECT_EQ(*window->title(), "Corvane");
    EXPECT_EQ(*window->scale_factor(), 1.0);
    auto size = *window->inner_size();
    EXPECT_EQ(size.width, 1200u);
    EXPECT_EQ(size.height, 820u);
    // No window manager, no frame: the client area sits in the middle of the 1920 x 1080 screen.
    auto at = *window->inner_position();
    EXPECT_EQ(at.x, 360);
    EXPECT_EQ(at.y, 130);
    EXPECT_TRUE(*window->is_resizable());
    EXPECT_TRUE(*window->is_decorated());
    EXPECT_TRUE(*window->is_visible());

    GdkPixbuf* icon = gtk_window_get_icon(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 32);

    // The local page, served by the local scheme; the page's title does not reach the window.
    EXPECT_EQ(run_js(view, "return document.title"), "\"Corvane\"");
    // The user's language (LANGUAGE, set for this test) reaches the page; the engine tells pages
    // only the first.
    EXPECT_EQ(run_js(view, "return navigator.language"), "\"de-AT\"");
    run_js(view, "document.title = 'Something else'; return 0");
    pump_until([] { return false; }, 0.2);
    EXPECT_EQ(*window->title(), "Corvane");

    // The web view fills the client area.
    auto view_size = *app.webview("main")->size();
    EXPECT_EQ(view_size.width, 1200u);
    EXPECT_EQ(view_size.height, 820u);

    // The window cannot be made smaller than its minimum.
    gtk_window_resize(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))), 100, 100);
    pump_until([] { return false; }, 0.5);
    size = *window->inner_size();
    EXPECT_GE(size.width, 380u);
    EXPECT_GE(size.height, 600u);
    close_window(app);
  });
  unsetenv("LANGUAGE");
  EXPECT_TRUE(ran.has_value()) << ran.error().text;
  // The profile went into the identifier's folder in the data home.
  EXPECT_TRUE(fs::is_directory(home_ / "com.halvorwick.corvane"));
}

TEST_F(GtkShell, PagesGetTheBridgeAndCannotOpenWindows) {
  auto ran = run("corvane://localhost/", [&](App& app) {
    WebKitWebView* view = view_of(app);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(wait_loaded(view));

    // The message channel's object is there before the page's scripts and cannot be replaced.
    EXPECT_EQ(run_js(view,
                     "window.ipc = 1; return [typeof window.ipc.postMessage, "
                     "Object.isFrozen(window.ipc)]"),
              "[\"function\",true]");
    // The local page may call the app plugin, over the bridge scheme...
    EXPECT_EQ(run_js(view, "return await window.__CORVANE__.invoke('plugin:app|name')"),
              "\"Corvane\"");
    // ...and a refusal comes back as the failure text.
    EXPECT_EQ(run_js(view,
                     "try { await window.__CORVANE__.invoke('plugin:log|log'); "
                     "return 'allowed' } catch (e) { return e }"),
              "\"Command plugin:log|log not allowed by ACL\"");

    // The message transport reaches the same gate.
    const std::string key = bridge::Json(app.invoke_key()).dump();
    EXPECT_EQ(run_js(view, "const key = " + key + ";" + R"(
        return await new Promise((resolve) => {
          const c = window.__CORVANE__;
          const ok = c.transformCallback((v) => resolve(['ok', v]), true);
          const bad = c.transformCallback((e) => resolve(['error', e]), true);
          window.ipc.postMessage(JSON.stringify({cmd: 'plugin:app|name', callback: ok,
              error: bad, payload: {}, options: {customProtocolIpcBlocked: true},
              __invokeKey: key}));
          setTimeout(() => resolve('no answer'), 3000);
        }))"),
              "[\"ok\",\"Corvane\"]");

    // A request with a wrong invoke key is answered by nothing at all, not even a failure.
    EXPECT_EQ(run_js(view, R"(
        const sent = fetch('ipc://localhost/plugin%3Aapp%7Cname', {method: 'POST', body: '{}',
            headers: {'Content-Type': 'application/json', 'corvane-callback': '1',
                      'corvane-error': '2', 'corvane-invoke-key': 'not the key'}});
        return await Promise.race([sent.then(() => 'answered', () => 'failed'),
                                   new Promise((r) => setTimeout(() => r('pending'), 1500))]))"),
              "\"pending\"");

    // New windows open nowhere.
    EXPECT_EQ(run_js(view, "return window.open('corvane://localhost/other') === null"), "true");
    run_js(view, R"(const a = document.createElement('a'); a.href = 'corvane://localhost/blank';
                    a.target = '_blank'; document.body.appendChild(a); a.click(); return 0)");
    pump_until([] { return false; }, 0.5);
    EXPECT_STREQ(webkit_web_view_get_uri(view), "corvane://localhost/");
    EXPECT_EQ(visible_windows(), 1u);

    // window.close() takes the web view away and leaves the window.
    run_js(view, "window.close(); return 0");
    EXPECT_TRUE(pump_until([&] { return app.webview("main") == nullptr; }, 5));
    ASSERT_NE(app.window("main"), nullptr);
    EXPECT_TRUE(*app.window("main")->is_visible());
    close_window(app);
  });
  EXPECT_TRUE(ran.has_value()) << ran.error().text;
}

TEST_F(GtkShell, DataFolderThatCannotBeMadeFailsTheWindow) {
  std::ofstream(home_ / "com.halvorwick.corvane") << "in the way";
  bool body_ran = false;
  auto ran = run("corvane://localhost/", [&](App&) { body_ran = true; });
  ASSERT_FALSE(ran.has_value());
  EXPECT_NE(ran.error().text.find("com.halvorwick.corvane"), std::string::npos) << ran.error().text;
  EXPECT_FALSE(body_ran);
  EXPECT_EQ(visible_windows(), 0u);
}

TEST_F(GtkShell, WebAutomationLeavesTheProfileFolderUnused) {
  setenv("CORVANE_AUTOMATION", "true", 1);
  auto ran = run("corvane://localhost/", [&](App& app) {
    WebKitWebView* view = view_of(app);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(wait_loaded(view));
    EXPECT_TRUE(webkit_web_context_is_ephemeral(webkit_web_view_get_context(view)));
    close_window(app);
  });
  EXPECT_TRUE(ran.has_value()) << ran.error().text;
  unsetenv("CORVANE_AUTOMATION");
}

void give_uri(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer uri) {
  gchar* uris[] = {static_cast<gchar*>(uri), nullptr};
  gtk_selection_data_set_uris(data, uris);
}

// A second window that offers `uri` as a file drag, where nothing covers it (no window manager
// moves it from the top-left corner).
GtkWidget* make_drag_source(const char* uri) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_event_box_new();
  gtk_widget_set_size_request(box, 200, 100);
  gtk_container_add(GTK_CONTAINER(window), box);
  static const GtkTargetEntry kTargets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, kTargets, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(give_uri), const_cast<char*>(uri));
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  gtk_widget_show_all(window);
  return window;
}

TEST_F(GtkShell, FileDropsReachPageListenersAndNotThePage) {
  auto ran = run("corvane://localhost/", [&](App& app) {
    WebKitWebView* view = view_of(app);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(wait_loaded(view));
    ASSERT_EQ(run_js(view, R"(
        window.heard = []; window.domDrops = 0;
        document.addEventListener('dragover', (e) => e.preventDefault());
        document.addEventListener('drop', (e) => { e.preventDefault(); window.domDrops++; });
        const events = window.__CORVANE_EVENTS__;
        for (const name of ['enter', 'over', 'drop', 'leave']) {
          await events.listen('corvane://drag-' + name,
                              (e) => window.heard.push([name, e.payload]), {kind: 'Any'});
        }
        return 'listening')"),
              "\"listening\"");

    GtkWidget* source = make_drag_source("file:///tmp/corvane-dropped.txt");
    pump_until([] { return false; }, 0.5);
    // A real pointer drag (XTEST), from the source into the web view at client point (400, 300).
    gchar* argv[] = {const_cast<gchar*>("xdotool"),   const_cast<gchar*>("mousemove"),
                     const_cast<gchar*>("100"),       const_cast<gchar*>("50"),
                     const_cast<gchar*>("mousedown"), const_cast<gchar*>("1"),
                     const_cast<gchar*>("mousemove"), const_cast<gchar*>("130"),
                     const_cast<gchar*>("70"),        const_cast<gchar*>("sleep"),
                     const_cast<gchar*>("0.3"),       const_cast<gchar*>("mousemove"),
                     const_cast<gchar*>("750"),       const_cast<gchar*>("420"),
                     const_cast<gchar*>("sleep"),     const_cast<gchar*>("0.3"),
                     const_cast<gchar*>("mousemove"), const_cast<gchar*>("760"),
                     const_cast<gchar*>("430"),       const_cast<gchar*>("sleep"),
                     const_cast<gchar*>("0.3"),       const_cast<gchar*>("mouseup"),
                     const_cast<gchar*>("1"),         nullptr};
    ASSERT_TRUE(g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                              nullptr, nullptr));
    std::string heard;
    pump_until(
        [&] {
          heard = run_js(view, "return window.heard");
          return heard.find("\"drop\"") != std::string::npos;
        },
        15);
    EXPECT_NE(heard.find(R"(["enter",{"paths":["/tmp/corvane-dropped.txt"],"position")"),
              std::string::npos)
        << heard;
    EXPECT_NE(heard.find(R"(["over",{"position")"), std::string::npos) << heard;
    EXPECT_NE(
        heard.find(
            R"(["drop",{"paths":["/tmp/corvane-dropped.txt"],"position":{"x":400,"y":300}}])"),
        std::string::npos)
        << heard;
    EXPECT_EQ(heard.find("\"leave\""), std::string::npos) << heard;  // a drop is no leave
    EXPECT_EQ(run_js(view, "return window.domDrops"), "0");
    gtk_widget_destroy(source);
    close_window(app);
  });
  EXPECT_TRUE(ran.has_value()) << ran.error().text;
}

}  // namespace
}  // namespace corvane::shell

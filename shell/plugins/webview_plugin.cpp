// The `webview` plugin: what a page may ask about a web view. Each command acts on the web view
// named by its optional `label` argument, else on the web view of the page that asks.
#include "shell/app.hpp"
#include "shell/plugins/command_table.hpp"
#include "shell/plugins/core_plugins.hpp"
#include "shell/plugins/json_shapes.hpp"

namespace corvane::shell {
namespace {

using bridge::Answer;
using bridge::Json;

class WebviewPlugin final : public TablePlugin<WebviewPlugin> {
 public:
  explicit WebviewPlugin(App& app);

  Result<NativeWebView*> target(const CommandCall& call) const {
    auto label = call.args().optional_text("label");
    if (!label) return std::unexpected(label.error());
    const std::string name = label->value_or(std::string(call.ctx.webview_label));
    NativeWebView* webview = app_.webview(name);
    if (webview == nullptr) return fail("webview \"" + name + "\" not found");
    return webview;
  }

  static Result<Answer> all_webviews(WebviewPlugin& self, const CommandCall&) {
    Json out = Json::array();
    for (const NativeWebView* w : self.app_.webviews()) {
      out.push_back({{"label", w->label()}, {"windowLabel", w->window_label()}});
    }
    return json_answer(out);
  }

  static Result<Answer> position(WebviewPlugin& self, const CommandCall& call) {
    auto webview = self.target(call);
    if (!webview) return std::unexpected(webview.error());
    auto value = (*webview)->position();
    if (!value) return std::unexpected(value.error());
    return json_answer(to_json(*value));
  }

  static Result<Answer> size(WebviewPlugin& self, const CommandCall& call) {
    auto webview = self.target(call);
    if (!webview) return std::unexpected(webview.error());
    auto value = (*webview)->size();
    if (!value) return std::unexpected(value.error());
    return json_answer(to_json(*value));
  }

  // The web view is built with its developer tools switched off, so there is nothing to toggle.
  static Result<Answer> toggle_devtools(WebviewPlugin& self, const CommandCall& call) {
    auto webview = self.target(call);
    if (!webview) return std::unexpected(webview.error());
    return fail("Command " + std::string(call.command) +
                " is not available: the developer tools are disabled in this program");
  }

 private:
  App& app_;
};

constexpr CommandEntry<WebviewPlugin> kWebviewCommands[] = {
    {"get_all_webviews", &WebviewPlugin::all_webviews},
    {"internal_toggle_devtools", &WebviewPlugin::toggle_devtools},
    {"webview_position", &WebviewPlugin::position},
    {"webview_size", &WebviewPlugin::size},
};

WebviewPlugin::WebviewPlugin(App& app) : TablePlugin("webview", kWebviewCommands), app_(app) {}

}  // namespace

std::unique_ptr<bridge::Plugin> make_webview_plugin(App& app) {
  return std::make_unique<WebviewPlugin>(app);
}

}  // namespace corvane::shell

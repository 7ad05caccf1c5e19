#include "bridge/page_scripts.hpp"

#include <cstddef>
#include <span>

#include <nlohmann/json.hpp>

#include "bridge/names.hpp"

namespace corvane::bridge::js {
// Embedded at build time from bridge/js/*.js; each is one function expression.
extern const std::span<const unsigned char> init_js;
extern const std::span<const unsigned char> freeze_prototype_js;
extern const std::span<const unsigned char> pattern_js;
extern const std::span<const unsigned char> transport_js;
extern const std::span<const unsigned char> core_js;
extern const std::span<const unsigned char> event_js;
}  // namespace corvane::bridge::js

namespace corvane::bridge {
namespace {

using Json = nlohmann::json;

// The only bridge pattern this program has: requests go straight to the native side.
constexpr std::string_view kPattern = "brownfield";

std::string_view text_of(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string_view form_name(capabilities::SchemeForm form) {
  switch (form) {
    case capabilities::SchemeForm::HostSuffix:
      return "http-dot-localhost";
    case capabilities::SchemeForm::SchemeHost:
      return "scheme-colon-localhost";
  }
  return "scheme-colon-localhost";
}

// The values reach the script as the argument of its function, never spliced into its text.
// ASCII-only JSON is a JavaScript expression in every engine (U+2028 and U+2029 are escaped),
// and the replace handler keeps a stray invalid UTF-8 byte from throwing.
std::string applied(std::span<const unsigned char> source, const Json& config) {
  std::string text = "(";
  text += text_of(source);
  // The line break ends a trailing line comment in the source, should it have one.
  text += "\n)(";
  text += config.dump(-1, ' ', true, Json::error_handler_t::replace);
  text += ");\n";
  return text;
}

}  // namespace

std::vector<PageScriptPart> page_script_parts(const PageScriptValues& values) {
  const std::string global(kGlobalObject);
  std::vector<PageScriptPart> parts;
  parts.push_back(
      {"init", applied(js::init_js, {{"globalObject", global}, {"shellFlag", kShellFlag}})});
  if (values.freeze_prototype) {
    parts.push_back({"freeze_prototype", applied(js::freeze_prototype_js, Json::object())});
  }
  parts.push_back({"pattern", applied(js::pattern_js, {{"globalObject", global},
                                                       {"pattern", {{"pattern", kPattern}}}})});
  parts.push_back(
      {"transport", applied(js::transport_js, {{"globalObject", global},
                                               {"invokeKey", values.invoke_key},
                                               {"invokeKeyField", kInvokeKeyField},
                                               {"serializeMethod", kSerializeMethod},
                                               {"bridgeScheme", kBridgeScheme},
                                               {"headers",
                                                {{"callback", kCallbackHeader},
                                                 {"error", kErrorHeader},
                                                 {"invokeKey", kInvokeKeyHeader},
                                                 {"answerKind", kAnswerKindHeader}}}})});
  parts.push_back({"core", applied(js::core_js, {{"globalObject", global},
                                                 {"osName", values.os_name},
                                                 {"customSchemeForm", form_name(values.form)},
                                                 {"channelFetchCommand", kFetchCommandKey}})});
  parts.push_back({"event", applied(js::event_js,
                                    {{"globalObject", global}, {"eventsObject", kEventsObject}})});
  return parts;
}

std::vector<std::string> page_start_scripts(const PageScriptValues& values) {
  std::vector<PageScriptPart> parts = page_script_parts(values);
  std::vector<std::string> scripts{std::move(parts.front().text)};
  std::string bundle;
  for (std::size_t i = 1; i < parts.size(); ++i) bundle += parts[i].text;
  scripts.push_back(std::move(bundle));
  return scripts;
}

}  // namespace corvane::bridge

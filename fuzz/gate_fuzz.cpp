// Feeds arbitrary command keys, labels, page addresses and URL patterns through origin
// classification, glob and URL pattern matching and the gate, and checks the rules that must
// hold for any input: a wrong key is never answered and never logged, every other request is
// answered exactly once, and a remote page is refused everything but the channel-data fetch.
//
// Input: one flag byte (bit 0: wrong invoke key; bit 1: WebKitGTK scheme form; bit 2: a table
// with remote grants and denials), then fields separated by newlines: command key, window label,
// web view label, page address, URL pattern.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/gate.hpp"
#include "bridge/names.hpp"
#include "capabilities/access_table.hpp"
#include "capabilities/authority.hpp"
#include "capabilities/catalogue.hpp"
#include "capabilities/glob.hpp"
#include "capabilities/origin.hpp"
#include "capabilities/url_pattern.hpp"

namespace {

using namespace corvane;
using namespace corvane::bridge;
using namespace corvane::capabilities;

// The invoke key every gate is built with. A wrong-key request sends this key minus its first
// character plus "!", which keeps the length at 20 but differs from it. The diagnostics check then
// searches the log for this exact text.
constexpr std::string_view kKey = "0123456789abcdefghij";

// Unlike assert, this stays active when NDEBUG is defined, and the abort is what makes the fuzzer
// record the input as failing.
void check(bool condition) {
  if (!condition) std::abort();
}

// Claims only commands whose name has an even length, so fuzzed names fall on both sides of
// answers(). Each claimed call is answered exactly once with JSON null.
class AnswerAll : public Plugin {
 public:
  explicit AnswerAll(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  bool answers(std::string_view command) const override { return command.size() % 2 == 0; }
  void invoke(std::string_view, InvokeRequest, const CommandContext&, Responder respond) override {
    respond(Answer::ok_json("null"));
  }

 private:
  std::string name_;
};

// Holds one AnswerAll under each core plugin name plus "__channel__". The map uses std::less<> so
// find can look up a string_view without building a std::string.
class Registry : public PluginRegistry {
 public:
  Registry() {
    for (const char* name : {"path", "event", "window", "webview", "app", "resources", "image",
                             "menu", "__channel__"}) {
      plugins_.emplace(name, std::make_unique<AnswerAll>(name));
    }
  }
  Plugin* find(std::string_view name) const override {
    auto it = plugins_.find(name);
    return it == plugins_.end() ? nullptr : it->second.get();
  }

 private:
  std::map<std::string, std::unique_ptr<AnswerAll>, std::less<>> plugins_;
};

// Builds one grant or denial entry scoped to a single window glob and a single web view glob. Both
// patterns must compile, since the optional results are dereferenced.
ResolvedEntry entry(ExecutionContext context, const char* window, const char* webview) {
  ResolvedEntry e{std::move(context), {}, {}, std::nullopt};
  e.windows.push_back(*GlobPattern::compile(window));
  e.webviews.push_back(*GlobPattern::compile(webview));
  return e;
}

// Wraps a compiled URL pattern as a remote execution context; the pattern must compile, because
// the optional result is dereferenced.
RemoteContext remote(const char* pattern) {
  return RemoteContext{std::make_shared<UrlPattern>(*UrlPattern::compile(pattern))};
}

// Builds the alternate table chosen by flag bit 2: the program's table plus remote grants for
// window title and app name, a remote and a local denial, and app command rules switched on. These
// set up paths the plain program table does not.
AccessTable test_table() {
  AccessTable t = build_access_table(build_catalogue());
  // Grants pages on any host ending in ".example", in a window matching "m*" such as "main", and
  // in a two-character web view label starting with a, b or c.
  t.allowed["plugin:window|title"].push_back(entry(remote("https://*.example/*"), "m*", "[a-c]?"));
  t.allowed["plugin:app|name"].push_back(entry(remote("http{s}?://:h.test/:p+"), "*", "*"));
  t.denied["plugin:app|name"].push_back(entry(remote("https://bad.test/*"), "*", "*"));
  t.denied["plugin:app|version"].push_back(entry(LocalContext{}, "x", "y"));
  t.app_command_rules = true;
  return t;
}

// State built once and reused by every input. Each run clears diagnostics before calling the gate,
// so no log text carries over from an earlier input.
struct World {
  AccessAuthority program{build_catalogue(), build_access_table(build_catalogue())};
  AccessAuthority test{PermissionCatalogue{}, test_table()};
  Registry registry;
  std::ostringstream diagnostics;
};

// Never deleted, so its destructor never runs at process exit.
World& world() {
  static World* w = new World();
  return *w;
}

// Splits data into exactly count fields. The first count-1 fields are cut at newlines, the last
// keeps everything left including further newlines, and missing fields are padded with empty
// views. Example: "a\nb" with count 5 gives "a", "b", "", "", "".
std::vector<std::string_view> fields(std::string_view data, std::size_t count) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < count) {
    const auto nl = data.find('\n');
    if (nl == std::string_view::npos) break;
    out.push_back(data.substr(0, nl));
    data.remove_prefix(nl + 1);
  }
  out.push_back(data);
  out.resize(count);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no flag byte to read.
  if (size == 0) return 0;
  World& w = world();
  const std::uint8_t flags = data[0];
  const auto f = fields(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 5);
  const std::string_view cmd = f[0], window = f[1], webview = f[2], address = f[3], pattern = f[4];

  // A window label with no wildcard characters must match itself as a glob. Labels that fail to
  // compile are skipped.
  if (auto glob = GlobPattern::compile(window)) {
    (void)glob->matches(webview);
    if (window.find_first_of("*?[") == std::string_view::npos) check(glob->matches(window));
  }
  auto page = parse_url(address);
  // The pattern test only has to run without crashing; its result is discarded. An unparseable
  // address falls back to a fixed https page, so the gate always receives a URL.
  if (auto compiled = UrlPattern::compile(pattern); compiled && page) (void)compiled->test(*page);
  if (!page) page = parse_url("https://corvane.example/");

  OriginRules rules;
  rules.form = (flags & 2) != 0 ? SchemeForm::SchemeHost : SchemeForm::HostSuffix;
  const bool program_table = (flags & 4) == 0;
  const bool wrong_key = (flags & 1) != 0;
  // The two ways of deciding locality must agree for every page and rule set.
  const bool local = classify_origin(*page, rules).is_local();
  check(local == is_local_page(*page, rules));

  Gate gate(program_table ? w.program : w.test, w.registry, std::string(kKey), rules,
            w.diagnostics);
  // Cleared after the gate is built, so only what handle writes is checked below.
  w.diagnostics.str("");
  InvokeRequest request;
  request.cmd = std::string(cmd);
  request.url = *page;
  request.invoke_key = wrong_key ? std::string(kKey.substr(1)) + "!" : std::string(kKey);
  int calls = 0;
  Answer answer;
  // The responder counts its calls; the rules below depend on whether it ran zero, one or more
  // times.
  gate.handle(std::move(request), window, webview, [&](Answer a) {
    ++calls;
    answer = std::move(a);
  });

  // A wrong key must get no answer and must leave a diagnostic, and that diagnostic must not
  // contain the real key.
  if (wrong_key) {
    check(calls == 0);
    check(w.diagnostics.str().find(kKey) == std::string::npos);
    check(!w.diagnostics.str().empty());
    return 0;
  }
  // Any request with the right key is answered exactly once and logs nothing.
  check(calls == 1);
  check(w.diagnostics.str().empty());
  if (program_table && cmd != kFetchCommandKey) {
    if (!local) {
      check(!answer.ok());
      // Serialised compactly; invalid UTF-8 from the fuzzed command is replaced instead of making
      // dump throw.
      check(answer.json == Json("Command " + std::string(cmd) + " not allowed by ACL")
                               .dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    if (answer.ok()) check(local && window == "main" && cmd.starts_with("plugin:"));
  }
  return 0;
}

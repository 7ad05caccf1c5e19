// Feeds arbitrary requests to the bridge scheme handler, through decoding and the real gate.
// Input: one byte choosing the method and which bridge headers to fill in with good values, then
// "path\nName: value\n...\n\nbody".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "bridge/channel_plugin.hpp"
#include "bridge/channel_queue.hpp"
#include "bridge/gate.hpp"
#include "bridge/names.hpp"
#include "bridge/scheme_decode.hpp"
#include "bridge/scheme_handler.hpp"
#include "bridge/utf8.hpp"
#include "capabilities/access_table.hpp"
#include "capabilities/authority.hpp"
#include "capabilities/catalogue.hpp"

namespace {

using namespace corvane;
using namespace corvane::bridge;

// Accepts and discards every character, so the gate's diagnostics never accumulate.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

// Reports window and web view "main" on a local address, and ignores any script it is asked to
// run.
struct Port : WebviewPort {
  std::string window_label() const override { return "main"; }
  std::string webview_label() const override { return "main"; }
  std::string url() const override { return "http://corvane.localhost/"; }
  void evaluate_script(std::string) override {}
};

// Knows only the channel plugin; every other name finds nothing. The plugin is mutable because
// find is const but returns a non-const pointer.
struct Registry : PluginRegistry {
  explicit Registry(ChannelQueue& queue) : channel(queue) {}
  Plugin* find(std::string_view name) const override {
    return name == channel.name() ? &channel : nullptr;
  }
  mutable ChannelPlugin channel;
};

// Builds the authority before the gate, since the gate holds a reference to it. The gate uses
// invoke key "key" and default origin rules.
struct World {
  World() {
    auto catalogue = capabilities::build_catalogue();
    auto table = capabilities::build_access_table(catalogue);
    authority =
        std::make_unique<capabilities::AccessAuthority>(std::move(catalogue), std::move(table));
    gate = std::make_unique<Gate>(*authority, registry, "key", capabilities::OriginRules{},
                                  diagnostics);
    // Leaves one raw three-byte answer in the queue for the channel plugin.
    queue.push(Answer::ok_raw({1, 2, 3}));
  }
  std::unique_ptr<capabilities::AccessAuthority> authority;
  ChannelQueue queue;
  // Declared after queue, so the queue already exists when the registry's channel plugin is given
  // it.
  Registry registry{queue};
  NullBuffer null_buffer;
  std::ostream diagnostics{&null_buffer};
  std::unique_ptr<Gate> gate;
};

void require(bool condition) {
  if (!condition) std::abort();
}

// Every text the decoder or handler returns must be valid UTF-8, whatever bytes came in.
void check_text(std::string_view text) {
  require(is_valid_utf8(text));
}

}  // namespace

// g++'s comparison tracing also reports floating-point comparisons (JSON number formatting has
// some), which libFuzzer's runtime does not take. They would guide nothing here: drop them.
extern "C" __attribute__((weak)) void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" __attribute__((weak)) void __sanitizer_cov_trace_cmpd(double, double) {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  // World is built before this check; an empty input has no choice byte.
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  SchemeRequest request;
  static constexpr const char* kMethods[] = {"POST", "POST", "POST", "OPTIONS"};
  // The low two bits pick the method, and three of their four values give POST. For example,
  // choice 0x03 gives OPTIONS.
  request.method = kMethods[choice & 3];
  // Bits 2 to 6 each add one header whose value fits the shared world. The invoke key header, for
  // instance, carries "key", the gate's own key, so fuzzed bodies can get past the key check.
  if (choice & 0x04) request.headers.push_back({"Origin", "http://corvane.localhost"});
  if (choice & 0x08) request.headers.push_back({std::string(kInvokeKeyHeader), "key"});
  if (choice & 0x10) request.headers.push_back({std::string(kCallbackHeader), "1"});
  if (choice & 0x20) request.headers.push_back({std::string(kErrorHeader), "2"});
  if (choice & 0x40) request.headers.push_back({"Content-Type", "application/json"});

  // The first line is the path; with no newline, the whole rest is the path and nothing remains.
  const auto line_end = rest.find('\n');
  request.path = std::string(rest.substr(0, line_end));
  rest = line_end == std::string_view::npos ? std::string_view() : rest.substr(line_end + 1);
  // Reads "Name: value" lines up to the first empty line. A line without a colon becomes a header
  // named by the whole line with an empty value. Only one space after the colon is dropped, so
  // "X-A:  b" gives value " b".
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty()) break;
    const auto colon = line.find(':');
    const std::string_view name = line.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    request.headers.push_back({std::string(name), std::string(value)});
  }
  // Everything after the blank line is the body, newlines included.
  request.body.assign(rest.begin(), rest.end());

  // The decoder works on a copy, so whatever it does to its argument, the handler still receives
  // the original request.
  SchemeRequest copy = request;
  if (auto decoded = decode_scheme_request(copy)) {
    check_text(decoded->cmd);
    for (const auto& [name, value] : decoded->headers) check_text(name), check_text(value);
  } else {
    check_text(decoded.error().text);
  }

  static Port port;
  int responses = 0;
  SchemeHandler(*world.gate)
      .handle(std::move(request), (choice & 0x80) ? nullptr : &port, [&](SchemeResponse response) {
        ++responses;
        require(response.status == 200 || response.status == 405 || response.status == 500);
        if (response.status != 200) {
          check_text(std::string_view(reinterpret_cast<const char*>(response.body.data()),
                                      response.body.size()));
        }
      });
  // At most one response is allowed; none at all is accepted.
  require(responses <= 1);
  return 0;
}

// Feeds arbitrary posted texts to the message handler, through parsing, the real gate and the
// delivery of answers as scripts.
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
#include "bridge/message.hpp"
#include "bridge/message_handler.hpp"
#include "bridge/utf8.hpp"
#include "capabilities/access_table.hpp"
#include "capabilities/authority.hpp"
#include "capabilities/catalogue.hpp"

namespace {

using namespace corvane;
using namespace corvane::bridge;

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

void require(bool condition) {
  if (!condition) std::abort();
}

// Every script the page would run must be text an engine accepts.
struct Port : WebviewPort {
  std::string window_label() const override { return "main"; }
  std::string webview_label() const override { return "main"; }
  std::string url() const override { return "http://corvane.localhost/"; }
  void evaluate_script(std::string script) override {
    require(!script.empty() && is_valid_utf8(script));
  }
};

struct Registry : PluginRegistry {
  explicit Registry(ChannelQueue& queue) : channel(queue) {}
  Plugin* find(std::string_view name) const override {
    return name == channel.name() ? &channel : nullptr;
  }
  mutable ChannelPlugin channel;
};

struct World {
  World() {
    auto catalogue = capabilities::build_catalogue();
    auto table = capabilities::build_access_table(catalogue);
    authority =
        std::make_unique<capabilities::AccessAuthority>(std::move(catalogue), std::move(table));
    gate = std::make_unique<Gate>(*authority, registry, "key", capabilities::OriginRules{},
                                  diagnostics);
    for (int i = 0; i < 4; ++i) queue.push(Answer::ok_json("[\"" + std::string(9000, 'q') + "\"]"));
  }
  std::unique_ptr<capabilities::AccessAuthority> authority;
  ChannelQueue queue;
  Registry registry{queue};
  NullBuffer null_buffer;
  std::ostream diagnostics{&null_buffer};
  std::unique_ptr<Gate> gate;
};

}  // namespace

// g++'s comparison tracing also reports floating-point comparisons (JSON number formatting has
// some), which libFuzzer's runtime does not take. They would guide nothing here: drop them.
extern "C" __attribute__((weak)) void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" __attribute__((weak)) void __sanitizer_cov_trace_cmpd(double, double) {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  static const auto port = std::make_shared<Port>();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto message = parse_message(text)) {
    require(is_valid_utf8(message->request.cmd));
  } else {
    require(is_valid_utf8(message.error().text));
  }
  MessageHandler(*world.gate, world.queue).handle(text, port);
  return 0;
}

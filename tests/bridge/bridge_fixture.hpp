#pragma once
// The real gate over the program's access table, with a small plugin registry: an `app` plugin
// whose answers the tests choose through the payload, and the bridge's channel plugin.
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "bridge/channel_plugin.hpp"
#include "bridge/channel_queue.hpp"
#include "bridge/gate.hpp"
#include "capabilities/access_table.hpp"
#include "capabilities/authority.hpp"
#include "capabilities/catalogue.hpp"

namespace corvane::bridge::testing {

inline constexpr const char* kKey = "0123456789abcdefghij";
inline constexpr const char* kLocalPage = "http://corvane.localhost/";
inline constexpr const char* kRemotePage = "https://corvane.example/";

// `plugin:app|version` answers by its payload: {"json": n} a JSON object of n bytes, {"raw": n}
// n raw bytes, {"later": true} from another thread, anything else the version string.
class AppPlugin : public Plugin {
 public:
  std::string_view name() const override { return "app"; }
  bool answers(std::string_view command) const override { return command == "version"; }
  void invoke(std::string_view, InvokeRequest request, const CommandContext&,
              Responder respond) override {
    const Json* payload = std::get_if<Json>(&request.body);
    if (payload != nullptr && payload->contains("json")) {
      const std::size_t size = (*payload)["json"].get<std::size_t>();
      respond(Answer::ok_json(R"({"a":")" + std::string(size - 8, 'x') + "\"}"));
    } else if (payload != nullptr && payload->contains("raw")) {
      respond(Answer::ok_raw(Bytes((*payload)["raw"].get<std::size_t>(), 0xAB)));
    } else if (payload != nullptr && payload->contains("later")) {
      std::thread([respond = std::move(respond)] {
        respond(Answer::ok_json("\"later\""));
      }).detach();
    } else {
      respond(Answer::ok_json("\"1.0.0\""));
    }
  }
};

class Registry : public PluginRegistry {
 public:
  explicit Registry(ChannelQueue& queue) : channel_(queue) {}
  Plugin* find(std::string_view name) const override {
    if (name == app_.name()) return &app_;
    if (name == channel_.name()) return &channel_;
    return nullptr;
  }

 private:
  mutable AppPlugin app_;
  mutable ChannelPlugin channel_;
};

inline std::unique_ptr<capabilities::AccessAuthority> program_authority() {
  auto catalogue = capabilities::build_catalogue();
  auto table = capabilities::build_access_table(catalogue);
  return std::make_unique<capabilities::AccessAuthority>(std::move(catalogue), std::move(table));
}

struct BridgeFixture {
  std::unique_ptr<capabilities::AccessAuthority> authority = program_authority();
  ChannelQueue queue;
  Registry registry{queue};
  std::ostringstream diagnostics;
  Gate gate{*authority, registry, kKey, capabilities::OriginRules{}, diagnostics};
};

}  // namespace corvane::bridge::testing

#pragma once
// A plugin whose commands stand in a constant table: a command answers if and only if its name is
// in the table, and each entry's function turns one call into one answer.
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "bridge/plugin.hpp"
#include "bridge/request.hpp"
#include "config/error.hpp"
#include "shell/plugins/args.hpp"

namespace corvane::shell {

struct CommandCall {
  std::string_view command;
  const bridge::InvokeRequest& request;
  const bridge::CommandContext& ctx;

  ArgReader args() const { return ArgReader(command, request.body); }
};

// Encodes a success; text that is not valid UTF-8 (paths from the system may hold such bytes) is
// written with replacement characters rather than failing.
inline bridge::Answer json_answer(const bridge::Json& value) {
  return bridge::Answer::ok_json(
      value.dump(-1, ' ', false, bridge::Json::error_handler_t::replace));
}

template <class Self>
struct CommandEntry {
  std::string_view name;
  Result<bridge::Answer> (*run)(Self& self, const CommandCall& call);
};

template <class Self>
class TablePlugin : public bridge::Plugin {
 public:
  std::string_view name() const override { return name_; }
  bool answers(std::string_view command) const override { return entry(command) != nullptr; }

  void invoke(std::string_view command, bridge::InvokeRequest request,
              const bridge::CommandContext& ctx, bridge::Responder respond) override {
    const CommandEntry<Self>* e = entry(command);
    if (e == nullptr) {
      respond(bridge::Answer::failure_text("Command " + std::string(command) + " not found"));
      return;
    }
    Result<bridge::Answer> answer = fail("");
    try {
      answer = e->run(static_cast<Self&>(*this), CommandCall{command, request, ctx});
    } catch (const std::exception& ex) {
      answer = fail("command " + std::string(command) + " failed: " + ex.what());
    }
    respond(answer ? std::move(*answer) : bridge::Answer::failure_text(answer.error().text));
  }

 protected:
  TablePlugin(std::string_view name, std::span<const CommandEntry<Self>> table)
      : name_(name), table_(table) {}

 private:
  const CommandEntry<Self>* entry(std::string_view command) const {
    for (const auto& e : table_) {
      if (e.name == command) return &e;
    }
    return nullptr;
  }

  std::string_view name_;
  std::span<const CommandEntry<Self>> table_;
};

}  // namespace corvane::shell

#pragma once
// The bridge's own plugin: its one command hands out queued channel data. The shell registers it
// after its core plugins.
#include <string_view>

#include "bridge/channel_queue.hpp"
#include "bridge/plugin.hpp"

namespace corvane::bridge {

class ChannelPlugin final : public Plugin {
 public:
  explicit ChannelPlugin(ChannelQueue& queue) : queue_(queue) {}

  std::string_view name() const override;
  bool answers(std::string_view command) const override;
  // The fetch command: the entry named by the channel-id header, removed from the queue.
  void invoke(std::string_view command, InvokeRequest request, const CommandContext& ctx,
              Responder respond) override;

 private:
  ChannelQueue& queue_;
};

}  // namespace corvane::bridge

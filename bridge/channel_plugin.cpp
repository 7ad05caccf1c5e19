/*
 * Answers the channel fetch command. It reads the channel-id header from the request, takes the
 * entry with that id out of the shared ChannelQueue and responds with it. A failure text is
 * returned instead when the header is absent, is not visible ASCII, is not a decimal u32, or names
 * no queued entry.
 */
#include "bridge/channel_plugin.hpp"

#include <string>
#include <utility>

#include "bridge/header_value.hpp"
#include "bridge/names.hpp"

namespace corvane::bridge {

std::string_view ChannelPlugin::name() const {
  return kChannelPlugin;
}

bool ChannelPlugin::answers(std::string_view command) const {
  return command == kFetchCommand;
}

void ChannelPlugin::invoke(std::string_view /*command*/, InvokeRequest request,
                           const CommandContext& /*ctx*/, Responder respond) {
  const auto header = request.headers.find(std::string(kChannelIdHeader));
  std::optional<std::uint32_t> id;
  if (header != request.headers.end() && is_visible_ascii(header->second)) {
    id = parse_decimal_u32(header->second);
  }
  if (!id) {
    respond(Answer::failure_text("missing channel id header"));
    return;
  }
  auto entry = queue_.take(*id);
  if (!entry) {
    respond(Answer::failure_text("data not found"));
    return;
  }
  respond(std::move(*entry));
}

}  // namespace corvane::bridge

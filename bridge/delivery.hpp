#pragma once
// How the message transport hands an answer to a page: written straight into a script when small,
// queued and fetched over the bridge when large (evaluating large scripts is slow).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "bridge/channel_queue.hpp"
#include "bridge/request.hpp"
#include "bridge/webview_port.hpp"
#include "config/error.hpp"

namespace corvane::bridge {

// The callback channel writes JSON of at most this many bytes into the script...
inline constexpr std::size_t kDirectJsonMax = 8191;
// ...and raw data of fewer than this many bytes.
inline constexpr std::size_t kDirectRawLimit = 1024;

// The script that runs `id` with the JSON text `json`. Fails when the text cannot be written into a
// script (empty, or not UTF-8).
Result<std::string> direct_script(std::uint32_t id, std::string_view json);

// The script that delivers a success answer through the callback channel to `id`: written directly
// when small, else queued in `queue` and fetched. With `index`, the page receives the value as
// `{message, index}`, one message of a streaming channel.
Result<std::string> callback_channel_script(ChannelQueue& queue, std::uint32_t id, Answer answer,
                                            std::optional<std::uint64_t> index);

// Delivers one answer to a request that came over the message transport. `channel_allowed` is false
// for the fetch command itself and for pages that found the bridge scheme blocked.
void deliver_answer(WebviewPort& webview, ChannelQueue& queue, std::uint32_t callback,
                    std::uint32_t error, bool channel_allowed, Answer answer);

}  // namespace corvane::bridge

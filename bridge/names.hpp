#pragma once
// Names that the page side and the native side of the bridge must agree on. The page scripts
// receive them as JSON when the application starts.
#include <string_view>

namespace corvane::bridge {

// The bridge scheme: pages POST requests to it.
inline constexpr std::string_view kBridgeScheme = "ipc";

// Global names in every page.
inline constexpr std::string_view kGlobalObject = "__CORVANE__";
inline constexpr std::string_view kShellFlag = "__CORVANE_SHELL__";
inline constexpr std::string_view kInvokeKeyField = "__invokeKey";
inline constexpr std::string_view kSerializeMethod = "__toCorvaneBridge";

// Headers of the bridge scheme (lower case: header names are compared without case).
inline constexpr std::string_view kCallbackHeader = "corvane-callback";
inline constexpr std::string_view kErrorHeader = "corvane-error";
inline constexpr std::string_view kInvokeKeyHeader = "corvane-invoke-key";
inline constexpr std::string_view kAnswerKindHeader = "corvane-answer";
inline constexpr std::string_view kChannelIdHeader = "corvane-channel-id";

// The channel plugin answers the fetch of queued channel data.
inline constexpr std::string_view kChannelPlugin = "__channel__";
inline constexpr std::string_view kFetchCommand = "fetch";
inline constexpr std::string_view kFetchCommandKey = "plugin:__channel__|fetch";

}  // namespace corvane::bridge

// The `event` plugin: the listener registry, the delivery scripts, the event-name rule and whose
// listeners hear an event.
#include <gmock/gmock.h>

#include "shell/plugins/event.hpp"
#include "shell/plugins/event_listeners.hpp"
#include "tests/shell/plugins_fakes.hpp"

namespace corvane::shell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using Kind = EventTarget::Kind;

// Matches every window and web view; used wherever the target is not under test.
const Json kAny = {{"kind", "Any"}};

class EventPluginTest : public PluginsTest {
 protected:
  // Registers a listener through the event plugin from the named web view, main unless given. It
  // returns the id assigned by the plugin, which unlisten takes and each delivery carries.
  std::uint32_t listen(std::string_view event, Json target, std::uint32_t handler,
                       std::string_view webview = "main") {
    const Json args = {{"event", event}, {"target", std::move(target)}, {"handler", handler}};
    return ok(call("event", "listen", args, "main", webview)).get<std::uint32_t>();
  }
};

// Each listen gets a distinct id, and an emit reaches only listeners of that exact name. Each
// callback carries the event, the listener's id and the payload, and emit and unlisten both return
// null.
TEST_F(EventPluginTest, ListenEmitUnlisten) {
  const auto id = listen("saved", kAny, 41);
  const auto other = listen("opened", kAny, 42);
  EXPECT_NE(id, other);

  EXPECT_EQ(ok(call("event", "emit", {{"event", "saved"}, {"payload", {{"n", 1}}}})), Json());
  EXPECT_THAT(
      main_view.take_callbacks(),
      ElementsAre(Pair(41u, Json{{"event", "saved"}, {"id", id}, {"payload", {{"n", 1}}}})));

  // A missing payload is delivered as null.
  call("event", "emit", {{"event", "saved"}});
  EXPECT_THAT(main_view.take_callbacks(),
              ElementsAre(Pair(41u, Json{{"event", "saved"}, {"id", id}, {"payload", nullptr}})));

  EXPECT_EQ(ok(call("event", "unlisten", {{"event", "saved"}, {"eventId", id}})), Json());
  call("event", "emit", {{"event", "saved"}});
  EXPECT_THAT(main_view.take_callbacks(), IsEmpty());

  // Unlistening again, or under another event name, is not a silent success.
  EXPECT_EQ(
      failure(call("event", "unlisten", {{"event", "saved"}, {"eventId", id}})),
      "no listener with event id " + std::to_string(id) + " for event \"saved\" in this web view");
  // An id registered under another event name is refused too, so a listener is identified by the
  // pair of name and id.
  EXPECT_TRUE(failure(call("event", "unlisten", {{"event", "saved"}, {"eventId", other}})).size());
}

// A listener belongs to the web view that registered it. Only that view can remove it and only its
// callbacks receive deliveries. Once the view is removed from the app, emitting still succeeds.
TEST_F(EventPluginTest, ListenersBelongToTheirWebView) {
  FakeWebView side("side", "main");
  app.add_webview(side);
  const auto id = listen("tick", kAny, 7, "side");

  // Another page cannot remove it.
  EXPECT_FALSE(call("event", "unlisten", {{"event", "tick"}, {"eventId", id}}).ok());

  // Sent from main, yet delivered only to the listener in side.
  call("event", "emit", {{"event", "tick"}, {"payload", 3}});
  EXPECT_THAT(main_view.take_callbacks(), IsEmpty());
  EXPECT_THAT(side.take_callbacks(),
              ElementsAre(Pair(7u, Json{{"event", "tick"}, {"id", id}, {"payload", 3}})));

  // Once the web view is gone, its listeners hear nothing and nothing fails.
  app.remove_webview(side);
  EXPECT_TRUE(call("event", "emit", {{"event", "tick"}}).ok());
  EXPECT_THAT(side.take_callbacks(), IsEmpty());
}

// emit_to delivers to listeners whose target matches the emitted one. Listeners for another name,
// like handler 6, never hear it, and deliveries come in registration order.
TEST_F(EventPluginTest, EmitToReachesOnlyTheListenersOfItsTarget) {
  listen("e", kAny, 1);
  listen("e", {{"kind", "Window"}, {"label", "main"}}, 2);
  listen("e", {{"kind", "Webview"}, {"label", "main"}}, 3);
  listen("e", {{"kind", "AnyLabel"}, {"label", "main"}}, 4);
  listen("e", {{"kind", "Window"}, {"label", "other"}}, 5);
  listen("f", kAny, 6);

  // Emits e to the given target and returns the handlers main received, in delivery order.
  auto handlers_for = [&](const Json& target) {
    call("event", "emit_to", {{"target", target}, {"event", "e"}, {"payload", 0}});
    std::vector<std::uint32_t> out;
    for (const auto& [handler, value] : main_view.take_callbacks()) out.push_back(handler);
    return out;
  };
  EXPECT_THAT(handlers_for(kAny), ElementsAre(1, 2, 3, 4, 5));
  EXPECT_THAT(handlers_for({{"kind", "Window"}, {"label", "main"}}), ElementsAre(1, 2, 4));
  EXPECT_THAT(handlers_for({{"kind", "Webview"}, {"label", "main"}}), ElementsAre(1, 3, 4));
  // AnyLabel main reaches every main listener of any kind but not the Window other listener,
  // handler 5.
  EXPECT_THAT(handlers_for({{"kind", "AnyLabel"}, {"label", "main"}}), ElementsAre(1, 2, 3, 4));
  // Only the Any listener, handler 1, hears a target no one else names.
  EXPECT_THAT(handlers_for({{"kind", "Window"}, {"label", "nobody"}}), ElementsAre(1));
}

// Any on either side matches everything. AnyLabel on either side matches any kind with the same
// label. Otherwise kind and label must both be equal, and labels compare case-sensitively, as w
// and W show.
TEST(EventTargetRule, AnyIsAWildcardOnEitherSide) {
  struct Case {
    EventTarget listener, emitted;
    bool hears;
  };
  const Case cases[] = {
      {{Kind::Any, ""}, {Kind::Window, "w"}, true},
      {{Kind::Webview, "w"}, {Kind::Any, ""}, true},
      {{Kind::Window, "w"}, {Kind::Window, "w"}, true},
      {{Kind::Window, "w"}, {Kind::Webview, "w"}, false},
      {{Kind::Window, "w"}, {Kind::Window, "W"}, false},
      {{Kind::AnyLabel, "w"}, {Kind::Webview, "w"}, true},
      {{Kind::Webview, "w"}, {Kind::AnyLabel, "w"}, true},
      {{Kind::AnyLabel, "w"}, {Kind::AnyLabel, "x"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(target_hears(c.listener, c.emitted), c.hears)
        << static_cast<int>(c.listener.kind) << c.listener.label << " / "
        << static_cast<int>(c.emitted.kind) << c.emitted.label;
  }
}

// All four commands apply the rule with the same message. The empty name and letters or digits
// outside ASCII pass, while a space, dot, asterisk, angle bracket or quote is refused.
TEST_F(EventPluginTest, EventNamesFollowTheRule) {
  const std::string kBadName =
      "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";
  for (const char* name : {"", "a-b/c:d_e", "corvane://drag-drop", "Ünïcödé", "ключ1", "٣"}) {
    EXPECT_TRUE(call("event", "listen", {{"event", name}, {"target", kAny}, {"handler", 1}}).ok())
        << name;
  }
  for (const char* name : {"a b", "a.b", "a*", "<x>", "a\"b"}) {
    EXPECT_EQ(failure(call("event", "listen", {{"event", name}, {"target", kAny}, {"handler", 1}})),
              "invalid args `event` for command `listen`: " + kBadName)
        << name;
    EXPECT_EQ(failure(call("event", "emit", {{"event", name}})),
              "invalid args `event` for command `emit`: " + kBadName);
    EXPECT_EQ(failure(call("event", "unlisten", {{"event", name}, {"eventId", 1}})),
              "invalid args `event` for command `unlisten`: " + kBadName);
    EXPECT_EQ(failure(call("event", "emit_to", {{"target", kAny}, {"event", name}})),
              "invalid args `event` for command `emit_to`: " + kBadName);
  }
}

// Each error names the argument and the command, then what was expected and found. The causes are
// a missing key, a wrong JSON type, an unknown or label-less target, and a handler below 0, above
// 4294967295 or fractional. A non-object body is reported against event, the first argument.
TEST_F(EventPluginTest, ArgumentsAreDecodedStrictly) {
  struct Case {
    const char* command;
    Json args;
    const char* text;
  };
  const Case cases[] = {
      {"listen",
       {{"target", kAny}, {"handler", 1}},
       "invalid args `event` for command `listen`: missing required argument"},
      {"listen",
       {{"event", 5}, {"target", kAny}, {"handler", 1}},
       "invalid args `event` for command `listen`: expected a string, found an integer"},
      {"listen",
       {{"event", "e"}, {"handler", 1}},
       "invalid args `target` for command `listen`: missing required argument"},
      {"listen",
       {{"event", "e"}, {"target", {{"kind", "Everyone"}}}, {"handler", 1}},
       "invalid args `target` for command `listen`: unknown target kind \"Everyone\"; expected "
       "{kind: \"Any\"} or {kind: \"AnyLabel\" | \"Window\" | \"Webview\", label}"},
      {"listen",
       {{"event", "e"}, {"target", {{"kind", "Window"}}}, {"handler", 1}},
       "invalid args `target` for command `listen`: expected {kind: \"Any\"} or {kind: "
       "\"AnyLabel\" | \"Window\" | \"Webview\", label}"},
      {"listen",
       {{"event", "e"}, {"target", kAny}, {"handler", -1}},
       "invalid args `handler` for command `listen`: expected an unsigned 32-bit integer, found "
       "-1, out of range"},
      {"listen",
       {{"event", "e"}, {"target", kAny}, {"handler", 4294967296}},
       "invalid args `handler` for command `listen`: expected an unsigned 32-bit integer, found "
       "4294967296, out of range"},
      {"listen",
       {{"event", "e"}, {"target", kAny}, {"handler", 1.5}},
       "invalid args `handler` for command `listen`: expected an unsigned 32-bit integer, found a "
       "number"},
      {"unlisten",
       {{"event", "e"}, {"eventId", "1"}},
       "invalid args `eventId` for command `unlisten`: expected an unsigned 32-bit integer, found "
       "a string"},
      {"emit", Json::array({"e"}),
       "invalid args `event` for command `emit`: the arguments must be a JSON object, found an "
       "array"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure(call("event", c.command, c.args)), c.text) << c.args.dump();
  }
  // A raw byte body gets its own message instead of being parsed as JSON.
  EXPECT_EQ(failure(call_body("event", "emit", bridge::Bytes{1, 2})),
            "invalid args `event` for command `emit`: the arguments are raw bytes, not a JSON "
            "object");
}

// Shell-side emits share the registry. The drag-drop event reaches the Any listener. A close
// request for main reaches the Window main listener but not the one for other, then the app
// plugin's listener, which gets no id.
TEST_F(EventPluginTest, TheShellEmitsToListeningPages) {
  const auto drop = listen(kDragDropEvent, kAny, 9);
  const auto close = listen(kCloseRequestedEvent, {{"kind", "Window"}, {"label", "main"}}, 10);
  listen(kCloseRequestedEvent, {{"kind", "Window"}, {"label", "other"}}, 11);
  ok(call("app", "register_listener", {{"event", "close-requested"}, {"handler", 12}}));

  const Json payload = {{"paths", {"/tmp/a.txt"}}, {"position", {{"x", 4}, {"y", 5}}}};
  emit_event(app, kDragDropEvent, payload);
  EXPECT_THAT(
      main_view.take_callbacks(),
      ElementsAre(Pair(9u, Json{{"event", kDragDropEvent}, {"id", drop}, {"payload", payload}})));

  emit_close_requested(app, "main");
  EXPECT_THAT(
      main_view.take_callbacks(),
      ElementsAre(Pair(10u, Json{{"event", kCloseRequestedEvent},
                                 {"id", close},
                                 {"payload", {{"label", "main"}}}}),
                  Pair(12u, Json{{"event", "close-requested"}, {"payload", {{"label", "main"}}}})));
}

// Paths from the system need not be UTF-8; they arrive with replacement characters, and the
// script stays a plain call whatever the text holds.
TEST_F(EventPluginTest, PayloadTextCannotBreakOutOfTheScript) {
  // A 0xFF byte that is not UTF-8 arrives as U+FFFD. Text with a parenthesis, a newline, a
  // semicolon and a script end tag reaches the handler unchanged as data.
  listen("e", kAny, 1);
  emit_event(app, "e", {{"paths", {std::string("/tmp/\xff.txt"), "a)\n;alert(1)//</script>"}}});
  auto calls = main_view.take_callbacks();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].second["payload"]["paths"][0], "/tmp/\xEF\xBF\xBD.txt");
  EXPECT_EQ(calls[0].second["payload"]["paths"][1], "a)\n;alert(1)//</script>");
}

TEST_F(EventPluginTest, ANewPageStartsWithoutTheOldPagesListeners) {
  FakeWebView side("side", "main");
  app.add_webview(side);
  listen("e", kAny, 1);
  listen("e", kAny, 2, "side");
  ok(call("app", "register_listener", {{"event", "close-requested"}, {"handler", 3}}));

  // Drops the main view's listeners in both the event and app plugins while side keeps its own, so
  // side still receives its one delivery.
  forget_page_listeners(app, "main");
  emit_event(app, "e", 0);
  emit_close_requested(app, "main");
  EXPECT_THAT(main_view.take_callbacks(), IsEmpty());
  EXPECT_EQ(side.take_callbacks().size(), 1u);
}

// An App built without the event plugin accepts all three shell-side calls, and the test passes if
// none of them throws.
TEST(EventPluginAbsent, EmittingWithoutTheEventPluginDoesNothing) {
  FakeBackend backend;
  App bare(test_definition(), "key", backend);
  emit_event(bare, "e", Json());
  emit_close_requested(bare, "main");
  forget_page_listeners(bare, "main");
}

}  // namespace
}  // namespace corvane::shell::testing

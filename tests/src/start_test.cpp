// The start routine end to end: the real executables (built on the stand-in backend, and test
// builds with a fault seam) run as child processes; their exit status and streams are checked.
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/assets.hpp"
#include "shell/app.hpp"
#include "shell/builder.hpp"
#include "src/definition.hpp"
#include "src/definition_thread.hpp"

// posix_spawn is handed the test's environ, so each child inherits the test's environment.
extern char** environ;

namespace corvane {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// status stays -1 unless the child exits normally.
struct ChildResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads until end of file or an error, then closes the descriptor. End of file arrives only after
// every write end of the pipe is closed.
std::string drain(int fd) {
  std::string text;
  std::array<char, 4096> buf;
  for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;) text.append(buf.data(), n);
  close(fd);
  return text;
}

// Starts path with the given arguments, with stdout and stderr redirected into two pipes. It waits
// for the child and returns its exit code and both streams.
ChildResult run_child(const char* path, std::vector<std::string> args = {}) {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The child closes its copies of the read ends, so it holds only the write ends.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  std::vector<char*> argv{const_cast<char*>(path)};
  for (auto& a : args) argv.push_back(a.data());
  // The argument list must end with a null pointer; path itself is argument zero.
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, path, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends, or drain would never see end of file and would block
  // forever.
  close(out[1]);
  close(err[1]);
  ChildResult result;
  // Stderr carries at most a line; reading stdout first cannot block the child on a full pipe.
  result.out = drain(out[0]);
  result.err = drain(err[0]);
  int wstatus = 0;
  EXPECT_EQ(waitpid(pid, &wstatus, 0), pid);
  // A child killed by a signal has no exit code, so it is recorded as -1.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}

TEST(StartRoutine, RunsToAnEndWithStatusZeroWhenTheWindowCloses) {
  auto r = run_child(CORVANE_STUB_EXE);
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, HasSubstr("stub: window main created"));
  EXPECT_EQ(r.err, "");
}

TEST(StartRoutine, IgnoresCommandLineArguments) {
  auto r = run_child(CORVANE_STUB_EXE, {"--help", "--definitely-not-an-option", "x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, HasSubstr("stub: window main created"));
  EXPECT_EQ(r.err, "");
}

struct FatalCase {
  const char* name;
  const char* exe;
  const char* stderr_start;
};

class FatalStartTest : public ::testing::TestWithParam<FatalCase> {};

// A fatal start must exit with 101 and write exactly one line to stderr, ending in a newline and
// starting with the expected text.
TEST_P(FatalStartTest, EndsWith101AndOneLineBeforeAnyWindow) {
  auto r = run_child(GetParam().exe);
  EXPECT_EQ(r.status, 101);
  EXPECT_THAT(r.err, StartsWith(GetParam().stderr_start));
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.back(), '\n');
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    ExitPaths, FatalStartTest,
    ::testing::Values(FatalCase{"definition", CORVANE_FAULT_DEFINITION_EXE,
                                "the generated application definition failed during creation: "},
                      FatalCase{"thread", CORVANE_FAULT_THREAD_EXE,
                                "unable to create thread with 8MiB stack: "},
                      FatalCase{"setup", CORVANE_FAULT_SETUP_EXE,
                                "Failed to setup app: the stand-in refused to create window main"}),
    [](const auto& info) { return std::string(info.param.name); });

// When the definition fails, stdout says nothing about any window.
TEST(StartRoutine, NoWindowIsCreatedWhenTheDefinitionFails) {
  auto r = run_child(CORVANE_FAULT_DEFINITION_EXE);
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("window")));
}

// Asks for 8 × 1024 × 1024 = 8388608 bytes and reads the size the running thread actually has.
// pthread_getattr_np is a GNU extension. A failing ASSERT inside the lambda returns only from the
// lambda.
TEST(DefinitionThread, ReservesAnEightMebibyteStack) {
  std::size_t stack = 0;
  auto ran = run_on_thread("probe", 8 * 1024 * 1024, [&] {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
  });
  ASSERT_TRUE(ran.has_value());
  EXPECT_EQ(stack, 8u * 1024 * 1024);
}

// The embedded definition has exactly one window, "main", and an authority. Its default icon is 32
// × 32 × 4 = 4096 RGBA bytes.
TEST(Definition, HoldsOneWindowMainAndTheAuthority) {
  auto def = build_definition(config::embedded_assets());
  ASSERT_TRUE(def.has_value()) << def.error().text;
  ASSERT_EQ(def->config.windows.size(), 1u);
  EXPECT_EQ(def->config.windows[0].label, "main");
  EXPECT_NE(def->authority, nullptr);
  EXPECT_EQ(def->default_window_icon.rgba.size(), 32u * 32u * 4u);
}

// The default builder's invoke key is 20 characters long. Running it calls the setup hook exactly
// once, at a point where the definition already lists a window. Stdout is captured to see the
// creation message, and run returns exit code 0.
TEST(Builder, RunsTheSetupHookOnceAfterTheWindowExists) {
  auto builder = shell::AppBuilder::create_default();
  ASSERT_TRUE(builder.has_value());
  EXPECT_EQ(builder->invoke_key().size(), 20u);
  int calls = 0;
  bool window_seen = false;
  builder->set_setup([&](shell::App& app) -> Result<void> {
    ++calls;
    window_seen = !app.definition().config.windows.empty();
    return {};
  });
  auto def = build_definition(config::embedded_assets());
  ASSERT_TRUE(def.has_value());
  testing::internal::CaptureStdout();
  auto ran = std::move(*builder).run(std::move(*def));
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("window main created"));
  ASSERT_TRUE(ran.has_value());
  EXPECT_EQ(*ran, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(window_seen);
}

}  // namespace
}  // namespace corvane

// The `path` plugin: POSIX path arithmetic and the base directories of the user's environment.
#include <map>

#include <gmock/gmock.h>

#include "shell/plugins/base_directory.hpp"
#include "shell/plugins/core_plugins.hpp"
#include "shell/plugins/posix_path.hpp"
#include "tests/shell/plugins_fakes.hpp"

namespace corvane::shell::testing {
namespace {

namespace pp = posix_path;

// Each path is checked by all four functions. normalize keeps a trailing slash ("/a/b/") while
// basename and dirname ignore it. A leading dot is not an extension (".bashrc"), yet "..a" has
// ".a". In the last case, normalize cancels each ".." against the previous segment:
// a/./b/../../../c becomes a/b/../../../c, then a/../../c, then ../c, so one ".." is left over for
// this relative path.
TEST(PosixPath, SplitsAPath) {
  struct Case {
    const char* path;
    const char* normalize;
    const char* basename;
    const char* dirname;
    const char* extname;
  };
  const Case cases[] = {
      {"", ".", "", ".", ""},
      {"/", "/", "", "/", ""},
      {"a", "a", "a", ".", ""},
      {"/a", "/a", "a", "/", ""},
      {"/a/b/", "/a/b/", "b", "/a", ""},
      {"a//b", "a/b", "b", "a", ""},
      {"//a", "/a", "a", "/", ""},
      {"a/../..", "..", "..", "a/..", ""},
      {"/..", "/", "..", "/", ""},
      {"./", "./", ".", ".", ""},
      {".bashrc", ".bashrc", ".bashrc", ".", ""},
      {"..a", "..a", "..a", ".", ".a"},
      {"a.", "a.", "a.", ".", "."},
      {"a.b.c", "a.b.c", "a.b.c", ".", ".c"},
      {"/a/b.txt/", "/a/b.txt/", "b.txt", "/a", ".txt"},
      {"a/./b/../../../c", "../c", "c", "a/./b/../../..", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pp::normalize(c.path), c.normalize) << c.path;
    EXPECT_EQ(pp::basename(c.path), c.basename) << c.path;
    EXPECT_EQ(pp::dirname(c.path), c.dirname) << c.path;
    EXPECT_EQ(pp::extname(c.path), c.extname) << c.path;
  }
  // The suffix is removed only when something remains in front of it.
  EXPECT_EQ(pp::basename("/x/a.txt", ".txt"), "a");
  EXPECT_EQ(pp::basename("/x/.txt", ".txt"), ".txt");  // only a proper suffix goes
  EXPECT_TRUE(pp::is_absolute("/a"));
  EXPECT_FALSE(pp::is_absolute("a/b"));
}

TEST(PosixPath, JoinsAndResolves) {
  using V = std::vector<std::string>;
  // Empty parts are skipped and the result is normalised: a + /b/ + ../c gives a/b/../c, which
  // becomes a/c. No parts, or only empty ones, give ".".
  EXPECT_EQ(pp::join(V{"a", "", "/b/", "../c"}), "a/c");
  EXPECT_EQ(pp::join(V{"", ""}), ".");
  EXPECT_EQ(pp::join(V{}), ".");
  EXPECT_EQ(pp::join(V{"/", "..", "x"}), "/x");
  // resolve starts from the last absolute part, so "/second" replaces "/first". It prepends the
  // working folder only when no part is absolute. Extra ".." segments stop at the root, so
  // /cwd/../../.. gives "/".
  EXPECT_EQ(pp::resolve(V{"/x", "a", "../b"}, "/cwd"), "/x/b");
  EXPECT_EQ(pp::resolve(V{"a/", "b/"}, "/cwd"), "/cwd/a/b");
  EXPECT_EQ(pp::resolve(V{"/first", "/second", "c"}, "/cwd"), "/second/c");
  EXPECT_EQ(pp::resolve(V{}, "/cwd"), "/cwd");
  EXPECT_EQ(pp::resolve(V{"../../.."}, "/cwd"), "/");
}

// HOME ends in a slash that the results do not keep, and XDG_CACHE_HOME is relative. No data
// variable is set, so Data falls back to HOME/.local/share.
std::map<std::string, std::string> kEnv = {{"HOME", "/home/ann/"},
                                           {"XDG_CONFIG_HOME", "/etc/ann-config"},
                                           {"XDG_CACHE_HOME", "relative/ignored"},
                                           {"TMPDIR", "/var/tmp"}};

// The map is moved into the lambda, so the lookup owns its copy. A name that is absent answers
// nullopt, the way an unset variable does.
EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    return it == vars.end() ? std::nullopt : std::optional(it->second);
  };
}

// App* directories append the identifier to their base, and AppLog adds "logs" to AppData.
// AppLocalData gives the same folder as AppData.
TEST(BaseDirectory, MapsToTheXdgFolders) {
  const auto env = env_of(kEnv);
  const std::pair<const char*, const char*> cases[] = {
      {"Home", "/home/ann"},
      {"Config", "/etc/ann-config"},
      {"AppConfig", "/etc/ann-config/com.example.app"},
      {"Data", "/home/ann/.local/share"},
      {"AppData", "/home/ann/.local/share/com.example.app"},
      {"AppLocalData", "/home/ann/.local/share/com.example.app"},
      {"AppLog", "/home/ann/.local/share/com.example.app/logs"},
      {"Cache", "/home/ann/.cache"},  // a relative XDG value does not count
      {"AppCache", "/home/ann/.cache/com.example.app"},
      {"Font", "/home/ann/.local/share/fonts"},
      {"Temp", "/var/tmp"},
  };
  for (const auto& [name, expected] : cases) {
    auto dir = base_directory(name, "com.example.app", env);
    ASSERT_TRUE(dir.has_value()) << name << ": " << dir.error().text;
    EXPECT_EQ(*dir, expected) << name;
  }
}

TEST(BaseDirectory, FailsWhereItCannotKnow) {
  const auto env = env_of({});
  // Temp falls back to /tmp when TMPDIR is missing. Directories built on HOME fail by naming HOME,
  // and Runtime has no fallback for XDG_RUNTIME_DIR. Desktop is a known name with no folder on
  // this platform. Names are case sensitive, so "appdata" is unknown.
  EXPECT_EQ(base_directory("Temp", "id", env).value_or(""), "/tmp");
  EXPECT_EQ(base_directory("AppData", "id", env).error().text,
            "base directory AppData is not known: HOME is not set");
  EXPECT_EQ(base_directory("Runtime", "id", env).error().text,
            "base directory Runtime is not known: XDG_RUNTIME_DIR is not set");
  EXPECT_EQ(base_directory("Desktop", "id", env_of(kEnv)).error().text,
            "base directory Desktop is not available on this platform");
  EXPECT_EQ(base_directory("appdata", "id", env_of(kEnv)).error().text,
            "unknown base directory \"appdata\"");
}

class PathPluginTest : public ::testing::Test {
 protected:
  // Invokes the plugin directly, with no App in between, and expects the answer to arrive during
  // the invoke. The answer's JSON is parsed in both cases, so a failure comes back as its text.
  Json run(std::string_view command, Json args, bool expect_ok = true) {
    bridge::InvokeRequest request;
    request.body = std::move(args);
    bridge::Answer answer;
    plugin->invoke(command, std::move(request), bridge::CommandContext{"main", "main", nullptr},
                   [&](bridge::Answer a) { answer = std::move(a); });
    EXPECT_EQ(answer.ok(), expect_ok) << command << ": " << answer.json;
    return Json::parse(answer.json);
  }

  int cwd_reads = 0;
  // The working-folder callback counts its calls and always answers /work, so the test can see
  // when resolve actually needs it.
  std::unique_ptr<bridge::Plugin> plugin =
      make_path_plugin("com.example.app", env_of(kEnv), [this]() -> Result<std::string> {
        ++cwd_reads;
        return std::string("/work");
      });
};

TEST_F(PathPluginTest, AnswersEachCommand) {
  EXPECT_EQ(run("basename", {{"path", "/a/b.txt"}}), "b.txt");
  EXPECT_EQ(run("basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}), "b");
  EXPECT_EQ(run("dirname", {{"path", "/a/b.txt"}}), "/a");
  EXPECT_EQ(run("extname", {{"path", "/a/b.txt"}}), ".txt");
  EXPECT_EQ(run("is_absolute", {{"path", "a"}}), false);
  EXPECT_EQ(run("normalize", {{"path", "/a/./b/../c"}}), "/a/c");
  EXPECT_EQ(run("join", {{"paths", {"a", "b"}}}), "a/b");
  EXPECT_EQ(run("resolve", {{"paths", {"/r", "x"}}}), "/r/x");
  EXPECT_EQ(cwd_reads, 0);  // the working folder is read only when needed
  // With no absolute part, resolve reads the working folder, which moves the count from 0 to 1.
  EXPECT_EQ(run("resolve", {{"paths", {"x"}}}), "/work/x");
  EXPECT_EQ(cwd_reads, 1);
  EXPECT_EQ(run("resolve_directory", {{"directory", "AppData"}}),
            "/home/ann/.local/share/com.example.app");
  // The extra path is joined to the directory and then normalised: db/../state.json becomes
  // state.json.
  EXPECT_EQ(run("resolve_directory", {{"directory", "AppData"}, {"path", "db/../state.json"}}),
            "/home/ann/.local/share/com.example.app/state.json");
}

// A wrong argument type, and also an unknown directory name, get the "invalid args" prefix.
// Desktop, a known name with no folder here, reaches the page as base_directory's plain text.
TEST_F(PathPluginTest, RefusesBadArguments) {
  EXPECT_EQ(run("join", {{"paths", {"a", 1}}}, false),
            "invalid args `paths` for command `join`: expected an array of strings, found an "
            "integer in it");
  EXPECT_EQ(run("basename", {{"path", nullptr}}, false),
            "invalid args `path` for command `basename`: expected a string, found null");
  EXPECT_EQ(run("resolve_directory", {{"directory", "Nowhere"}}, false),
            "invalid args `directory` for command `resolve_directory`: unknown base directory "
            "\"Nowhere\"");
  EXPECT_EQ(run("resolve_directory", {{"directory", "Desktop"}}, false),
            "base directory Desktop is not available on this platform");
}

}  // namespace
}  // namespace corvane::shell::testing

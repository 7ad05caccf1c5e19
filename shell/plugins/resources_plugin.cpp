// The `resources` plugin: a page drops a native object it holds by id.
#include "shell/plugins/command_table.hpp"
#include "shell/plugins/core_plugins.hpp"

namespace corvane::shell {
namespace {

using bridge::Answer;

class ResourcesPlugin final : public TablePlugin<ResourcesPlugin> {
 public:
  explicit ResourcesPlugin(std::shared_ptr<ResourceTable> resources);

  // A missing or unreadable "rid" returns its parse error. An id not in the table fails with a
  // message naming the id, and success answers JSON null.
  static Result<Answer> close(ResourcesPlugin& self, const CommandCall& call) {
    auto rid = call.args().u32("rid");
    if (!rid) return std::unexpected(rid.error());
    if (!self.resources_->close(*rid)) {
      return fail("resource " + std::to_string(*rid) + " not found");
    }
    return json_answer(nullptr);
  }

 private:
  // Shared with the plugins that add resources, so closing an id here drops what they created.
  std::shared_ptr<ResourceTable> resources_;
};

// The only command this plugin answers.
constexpr CommandEntry<ResourcesPlugin> kResourcesCommands[] = {
    {"close", &ResourcesPlugin::close},
};

ResourcesPlugin::ResourcesPlugin(std::shared_ptr<ResourceTable> resources)
    : TablePlugin("resources", kResourcesCommands), resources_(std::move(resources)) {}

}  // namespace

std::unique_ptr<bridge::Plugin> make_resources_plugin(std::shared_ptr<ResourceTable> resources) {
  return std::make_unique<ResourcesPlugin>(std::move(resources));
}

}  // namespace corvane::shell

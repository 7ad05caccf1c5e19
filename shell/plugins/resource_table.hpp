#pragma once
// Native objects that pages hold by numeric id (images, for now). One table per application,
// shared by the plugins that make resources and the `resources` plugin that drops them.
#include <cstdint>
#include <map>
#include <variant>
#include <vector>

namespace corvane::shell {

struct ImageResource {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

using Resource = std::variant<ImageResource>;

// Used on the entry thread only, like every command.
class ResourceTable {
 public:
  std::uint32_t add(Resource resource);
  // Null when no resource has this id.
  const Resource* get(std::uint32_t id) const;
  bool close(std::uint32_t id);
  std::size_t size() const { return resources_.size(); }

 private:
  std::uint32_t next_id_ = 1;
  std::map<std::uint32_t, Resource> resources_;
};

}  // namespace corvane::shell

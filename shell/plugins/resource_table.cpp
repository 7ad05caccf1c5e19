#include "shell/plugins/resource_table.hpp"

namespace corvane::shell {

std::uint32_t ResourceTable::add(Resource resource) {
  // Skip ids still in use: after the counter wraps, an old resource may hold the next one.
  while (next_id_ == 0 || resources_.contains(next_id_)) ++next_id_;
  const std::uint32_t id = next_id_++;
  resources_.emplace(id, std::move(resource));
  return id;
}

const Resource* ResourceTable::get(std::uint32_t id) const {
  auto it = resources_.find(id);
  return it == resources_.end() ? nullptr : &it->second;
}

bool ResourceTable::close(std::uint32_t id) {
  return resources_.erase(id) != 0;
}

}  // namespace corvane::shell

#pragma once
// Whether the page that sent a request is the program's own local content or remote.
#include <optional>
#include <string>
#include <vector>

#include "config/url.hpp"

namespace corvane::capabilities {

// How the web view reaches custom schemes.
enum class SchemeForm {
  HostSuffix,  // http(s)://<name>.localhost (WebView2)
  SchemeHost,  // <name>://localhost (WebKitGTK)
};

struct OriginRules {
  std::string local_scheme = "corvane";
  SchemeForm form = SchemeForm::HostSuffix;
  // The configured front-end location when it is a web address; absent for a folder, as here.
  std::optional<Url> frontend_url;
  // Schemes the application registers itself; this program registers none.
  std::vector<std::string> app_schemes;
};

class Origin {
 public:
  static Origin local() { return Origin(); }
  static Origin remote(Url page) { return Origin(std::move(page)); }

  bool is_local() const { return !page_.has_value(); }
  const Url* remote_url() const { return page_ ? &*page_ : nullptr; }

 private:
  Origin() = default;
  explicit Origin(Url page) : page_(std::move(page)) {}
  std::optional<Url> page_;
};

// Local when `page` is on the local content origin, on the front end's origin, or on a scheme
// the application registered; remote otherwise, the development server included.
bool is_local_page(const Url& page, const OriginRules& rules);
Origin classify_origin(const Url& page, const OriginRules& rules);

}  // namespace corvane::capabilities

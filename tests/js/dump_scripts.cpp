// Prints the page start-up scripts exactly as the program assembles them, for the page-script
// tests: {"scripts": [...], "parts": [{"name": ..., "text": ...}, ...]} on standard output.
//
//   dump_scripts [--invoke-key=K] [--os=NAME] [--form=http|scheme] [--freeze]
#include <iostream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/page_scripts.hpp"

int main(int argc, char** argv) {
  using corvane::capabilities::SchemeForm;
  corvane::bridge::PageScriptValues values{.invoke_key = "test-invoke-key-00000",
                                           .os_name = "linux"};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--invoke-key=")) {
      values.invoke_key = arg.substr(13);
    } else if (arg.starts_with("--os=")) {
      values.os_name = arg.substr(5);
    } else if (arg == "--form=http") {
      values.form = SchemeForm::HostSuffix;
    } else if (arg == "--form=scheme") {
      values.form = SchemeForm::SchemeHost;
    } else if (arg == "--freeze") {
      values.freeze_prototype = true;
    } else {
      std::cerr << "dump_scripts: unknown argument " << arg << '\n';
      return 2;
    }
  }
  nlohmann::json out = {{"scripts", corvane::bridge::page_start_scripts(values)},
                        {"parts", nlohmann::json::array()}};
  for (const auto& part : corvane::bridge::page_script_parts(values)) {
    out["parts"].push_back({{"name", part.name}, {"text", part.text}});
  }
  std::cout << out.dump() << '\n';
  return 0;
}

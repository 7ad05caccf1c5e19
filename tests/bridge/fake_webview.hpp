#pragma once
// A web view stand-in for the transports: fixed labels and address, and a record of every script
// it was asked to run.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bridge/webview_port.hpp"

namespace corvane::bridge::testing {

class FakeWebview : public WebviewPort {
 public:
  explicit FakeWebview(std::string url = "https://corvane.example/", std::string window = "main",
                       std::string webview = "main")
      : url_(std::move(url)), window_(std::move(window)), webview_(std::move(webview)) {}

  std::string window_label() const override { return window_; }
  std::string webview_label() const override { return webview_; }
  std::string url() const override { return url_; }
  void evaluate_script(std::string script) override {
    std::lock_guard lock(mutex_);
    scripts_.push_back(std::move(script));
  }

  std::vector<std::string> scripts() const {
    std::lock_guard lock(mutex_);
    return scripts_;
  }

 private:
  std::string url_, window_, webview_;
  mutable std::mutex mutex_;
  std::vector<std::string> scripts_;
};

}  // namespace corvane::bridge::testing

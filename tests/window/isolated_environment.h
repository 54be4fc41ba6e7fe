// A case's own temporary folder, and environment variables cleared for the
// case and put back after it: the window host reads its folders (pictures,
// configuration) from the environment.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class IsolatedEnvironment : public ::testing::Test {
 protected:
  explicit IsolatedEnvironment(std::vector<std::string> cleared) : cleared_(std::move(cleared)) {}

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quire-env-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const std::string& name : cleared_) {
      const char* value = std::getenv(name.c_str());
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name.c_str());
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path root_;

 private:
  std::vector<std::string> cleared_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

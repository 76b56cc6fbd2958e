// A temporary current directory with two PATH directories, into which
// copies of the recording GRAPH stand-in (built as FAKE_GRAPH) are placed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"

namespace response::testing {

class ViewerFixture : public console::testing::TempDirTest {
 protected:
  // One start of the stand-in, as it recorded it.
  struct Start {
    std::string executable, argv0, plot;
    int data_lines = -1;  // lines of <plot>.DAT when it started, -1 if absent
    std::string tag;
    int argc = 0;
  };

  void SetUp() override {
    TempDirTest::SetUp();
    if (const char* path = std::getenv("PATH")) saved_path_ = path;
    had_path_ = std::getenv("PATH") != nullptr;
    namespace fs = std::filesystem;
    root_ = fs::canonical(dir());
    fs::create_directory(root_ / "p1");
    fs::create_directory(root_ / "p2");
    log_ = (root_ / "graph.log").string();
    setenv("FAKE_GRAPH_LOG", log_.c_str(), 1);
    setenv("PATH", ((root_ / "p1").string() + ":" + (root_ / "p2").string()).c_str(), 1);
  }

  // The environment goes back as it was, so no later test of the same
  // executable searches the removed directories or sees the stand-in's
  // variables.
  void TearDown() override {
    if (had_path_) {
      setenv("PATH", saved_path_.c_str(), 1);
    } else {
      unsetenv("PATH");
    }
    unsetenv("FAKE_GRAPH_LOG");
    unsetenv("FAKE_GRAPH_TAG");
    TempDirTest::TearDown();
  }

  // "place/file" with place ".", "p1" or "p2", as an absolute path.
  std::string where(const std::string& place_file) const {
    return (root_ / place_file).lexically_normal().string();
  }

  void install(const std::string& place_file) {
    namespace fs = std::filesystem;
    fs::copy_file(FAKE_GRAPH, where(place_file), fs::copy_options::overwrite_existing);
    fs::permissions(where(place_file), fs::perms::owner_all);
  }
  void install_plain_file(const std::string& place_file) {
    std::ofstream(where(place_file)) << "not a program\n";
    std::filesystem::permissions(where(place_file),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  void clean_places() {
    for (const char* place : {".", "p1", "p2"}) {
      for (const char* suffix : {".com", ".exe", ""}) {
        std::filesystem::remove(root_ / place / (std::string("GRAPH") + suffix));
      }
    }
  }

  // The starts recorded since the last call.
  std::vector<Start> take_starts() {
    std::vector<Start> starts;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f;
      std::stringstream ss(line);
      for (std::string part; std::getline(ss, part, '|');) f.push_back(part);
      if (f.size() < 5) f.resize(6);
      Start s{f[0], f[1],
              f[2], f.size() > 3 && !f[3].empty() ? std::stoi(f[3]) : -1,
              f[4], f.size() > 5 && !f[5].empty() ? std::stoi(f[5]) : 0};
      starts.push_back(s);
    }
    in.close();
    std::filesystem::remove(log_);
    return starts;
  }

 private:
  std::filesystem::path root_;
  std::string log_;
  std::string saved_path_;
  bool had_path_ = false;
};

}  // namespace response::testing

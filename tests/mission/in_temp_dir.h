// A fresh temporary directory that the test runs in. The game opens its files
// by plain name in the current directory, so the fixture changes into the
// directory and back; CTest runs every test in a process of its own, so the
// change of directory does not reach other tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = std::make_unique<TempDir>(); }
  void TearDown() override { dir_.reset(); }

  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

 private:
  std::unique_ptr<TempDir> dir_;
};

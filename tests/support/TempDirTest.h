// A test with a fresh folder of its own under /tmp (dir_), removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include <stdlib.h>

#include <gtest/gtest.h>

class TempDirTest : public ::testing::Test {
  protected:
    // The folder is named /tmp/<prefix>-XXXXXX.
    explicit TempDirTest(std::string prefix) : m_prefix(std::move(prefix)) {}

    void SetUp() override {
        std::string pattern = "/tmp/" + m_prefix + "-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    std::string dir_;

  private:
    std::string m_prefix;
};

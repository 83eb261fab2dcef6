// A fixture that puts the configuration record back after every case, however the case ended:
// a case that fails half-way, or whose program run is cut off, leaves no changed record to the
// cases after it. Base is the fixture it adds this to.
#pragma once

#include <gtest/gtest.h>

#include "config/config.h"

namespace config_test {

template <class Base = ::testing::Test>
class RecordKept : public Base {
  protected:
    void SetUp() override {
        saved_ = *config::ConfigPointer();
        Base::SetUp();
    }
    void TearDown() override {
        Base::TearDown();
        RestoreRecord();
    }
    // The record as the case found it, now as well.
    void RestoreRecord() { *config::ConfigPointer() = saved_; }
    const config::ConfigRecord& SavedRecord() const { return saved_; }

  private:
    config::ConfigRecord saved_{};
};

}  // namespace config_test

#pragma once
// A session connected to a temporary database of its own, which goes with
// the test.
#include <gtest/gtest.h>

#include <memory>

#include "engine/access/VTRLocalEngine.h"
#include "engine/storage/VTRTempEngine.h"
#include "engine/storage/database/DatabaseDataList.h"

class TemporaryDatabaseTest : public ::testing::Test {
 protected:
  TemporaryDatabaseTest() {
    session_.DatabaseName = "TEMP";
    session_.SetConnected(true);
  }
  ~TemporaryDatabaseTest() override {
    session_.SetConnected(false);
    DatabaseDataList().Free(temporary_);
  }

  TVTRDatabaseData* temporary_ = DatabaseDataList().Add(std::make_unique<TVTRTemporaryDatabaseData>());
  TVTRLocalSession session_;
};

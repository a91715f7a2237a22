#pragma once
// A firm on mapped drives with the working year's data folder, for the DKP tests.

#include <memory>

#include "app/core/core_test_fixture.h"
#include "app/core/working_period.h"
#include "platform/file_system.h"

namespace kavlen::testing {

class DkpTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        drives_ = std::make_unique<MappedDrives>();
        CreateFolder("F:\\FIRMA");
        CreateFolder(WorkingPeriod.YearDataDir);
    }
    void TearDown() override {
        drives_.reset();
        CoreTest::TearDown();
    }
    std::unique_ptr<MappedDrives> drives_;
};

}  // namespace kavlen::testing

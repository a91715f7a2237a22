#pragma once
// The test firm in the real main window for the small-asset agendas; the
// shared responsible-places list is closed after each test.

#include "agendas/small_assets/dkp_responsible_places.h"
#include "shell/main_window_test_fixture.h"

namespace kavlen::testing {

class DkpFirmTest : public MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        CloseResponsiblePlaces();
        MainWindowFirmTest::TearDown();
    }
};

}  // namespace kavlen::testing

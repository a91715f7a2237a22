#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "testing/child_process.h"
#include "testing/modal_watchdog.h"
#include "testing/running_case.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    int child = kavlen::testing::RunChildIfAsked(argc, argv);
    if (child >= 0) return child;
    ::testing::InitGoogleTest(&argc, argv);
    kavlen::testing::NameRunningCaseOnDeath();
    kavlen::testing::InstallModalWatchdog(kavlen::testing::ModalWatchdogSeconds());
    return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>

#include "testing/child_process.h"
#include "testing/running_case.h"

int main(int argc, char** argv) {
    int child = kavlen::testing::RunChildIfAsked(argc, argv);
    if (child >= 0) return child;
    ::testing::InitGoogleTest(&argc, argv);
    kavlen::testing::NameRunningCaseOnDeath();
    return RUN_ALL_TESTS();
}

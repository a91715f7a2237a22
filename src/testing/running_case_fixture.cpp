// A test program that dies inside its second case in the way
// KAVLEN_DIE_AS names: the check of running_case_check.cmake runs it whole.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

TEST(RunningCase, PassesFirst) {
    SUCCEED();
}

TEST(RunningCase, DiesInside) {
    const std::string way = std::getenv("KAVLEN_DIE_AS") ? std::getenv("KAVLEN_DIE_AS") : "";
    if (way == "abort") std::abort();
    if (way == "exit") std::exit(3);
    if (way == "overflow") {
        char* bytes = new char[4];
        volatile size_t past = 4;  // past the end, unseen by the compiler
        bytes[past] = 'x';
        delete[] bytes;
    }
}

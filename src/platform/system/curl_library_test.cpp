#include "platform/system/curl_library.h"

#include <gtest/gtest.h>

#include <string>

namespace kavlen {
namespace {

struct RefusedLibrary {
    const char* label;
    std::string name;
    std::string reasonHolds;
};

class CurlLibraryRefused : public ::testing::TestWithParam<RefusedLibrary> {};

// A library that is missing, is not libcurl or is named by a path leaves
// nothing usable and says why; nothing crashes.
TEST_P(CurlLibraryRefused, LoadsNothingAndSaysWhy) {
    CurlLibrary library;
    EXPECT_FALSE(library.Load(GetParam().name));
    EXPECT_NE(library.Reason().find(GetParam().reasonHolds), std::string::npos) << library.Reason();
    EXPECT_EQ(library.Routines().easy_init, nullptr);
    EXPECT_EQ(library.Routines().global_init, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CurlLibraryRefused,
    ::testing::Values(RefusedLibrary{"Missing", "libkavlen-no-such-curl.so.4",
                                     "libkavlen-no-such-curl.so.4"},
                      RefusedLibrary{"NotCurl", "libm.so.6", "no routine curl_"},
                      RefusedLibrary{"Path", "./libcurl.so.4", "not a shared-object name"}),
    [](const auto& info) { return std::string(info.param.label); });

// The installed libcurl binds every routine, and they are the right ones.
TEST(CurlLibrary, InstalledLibraryWorks) {
    std::string reason;
    const CurlRoutines* curl = Curl(&reason);
    ASSERT_NE(curl, nullptr) << reason;
    EXPECT_EQ(curl, Curl());
    CURL* easy = curl->easy_init();
    ASSERT_NE(easy, nullptr);
    char* escaped = curl->easy_escape(easy, "a b/č", 0);
    ASSERT_NE(escaped, nullptr);
    EXPECT_STREQ(escaped, "a%20b%2F%C4%8D");
    curl->free(escaped);
    EXPECT_EQ(curl->easy_setopt(easy, CURLOPT_URL, "ftp://localhost/"), CURLE_OK);
    EXPECT_STREQ(curl->easy_strerror(CURLE_OK), "No error");
    curl->easy_cleanup(easy);
}

}  // namespace
}  // namespace kavlen

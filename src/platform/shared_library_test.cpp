#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <utility>

#include "testing/temp_dir.h"

namespace kavlen {
namespace {

TEST(SharedLibraryTest, OnlyAbsolutePathsOfRealLibrariesLoad) {
    testing::TempDir tmp;
    testing::WriteFileBytes(tmp.File("fake.so"), "not a library");
    SharedLibrary library;
    for (const char* refused : {"", "libc.so.6", "./libc.so.6", "lib/x.so"}) {
        EXPECT_FALSE(library.Open(refused)) << refused;
        EXPECT_NE(library.LastError().find("not an absolute path"), std::string::npos);
    }
    EXPECT_FALSE(library.Open(tmp.File("fake.so")));
    EXPECT_FALSE(library.Open(tmp.File("missing.so")));
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.Symbol("getpid"), nullptr);
    library.Close();  // nothing loaded: nothing to do
}

TEST(SharedLibraryTest, SymbolsAndOwnership) {
    SharedLibrary library;
    // The C library by its full path on this system, found from a symbol in it.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&getpid), &info), 0);
    ASSERT_TRUE(library.Open(info.dli_fname)) << library.LastError();
    EXPECT_NE(library.Symbol("getpid"), nullptr);
    EXPECT_EQ(library.Symbol("NoSuchRoutine"), nullptr);

    SharedLibrary moved = std::move(library);
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_TRUE(moved.IsLoaded());
    moved.Close();
    EXPECT_FALSE(moved.IsLoaded());
}

}  // namespace
}  // namespace kavlen

/*
 * Runs the stream against real files in a temporary folder, with one such folder for each test.
 * The tests cover how a stream opens or fails to open, what Status says after complete and short
 * transfers, and how integers and length-prefixed texts lie on disk. Bytes are compared raw as
 * well as through a second stream, so a matching mistake in writing and reading would still show.
 */
#include "base/files/dos_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/host_path.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(DOSStream, MissingFileForReadingIsNotOpenedAndReadsNothing) {
    TempDir tmp;
    TDOSStream in(tmp.File("POKLADNY.DAT"), kStreamOpenRead);
    EXPECT_FALSE(in.IsOpen());
    EXPECT_EQ(in.Status, -1);
    char buffer[23];
    // Status is -1 from the open, so the loop ends at its first test without calling Read.
    int records = 0;
    while (in.Status == 0 && in.Read(buffer, sizeof buffer) == sizeof buffer) ++records;
    EXPECT_EQ(records, 0);
    EXPECT_EQ(in.Read(buffer, 0), 0);
    EXPECT_EQ(in.Size(), 0);
    EXPECT_FALSE(std::filesystem::exists(tmp.File("POKLADNY.DAT")));
}

TEST(DOSStream, StatusTellsWhetherEveryTransferWasComplete) {
    TempDir tmp;
    const std::string path = tmp.File("X.LST");
    WriteFileBytes(path, "old content that the create drops");
    {
        // The inner block closes the file before its bytes are compared.
        TDOSStream out(path, kStreamCreate);
        EXPECT_EQ(out.Status, 0);
        EXPECT_EQ(out.Write("abcde", 5), 5);
        out.WriteInt16(-2);
        out.WriteInt32(0x01020304);
        out.WriteShortString("Ab");
        EXPECT_EQ(out.Status, 0);
        // 5 bytes of text, 2 and 4 of integers, then a length byte and 2 letters make 14.
        EXPECT_EQ(out.Position(), 14);
        EXPECT_EQ(out.Size(), 14);
    }
    // -2 is stored as FE FF, low byte first. The literal is split before "Ab" because A and b are
    // hex digits and would be drawn into the \x02 escape.
    EXPECT_EQ(ReadFileBytes(path), std::string("abcde\xFE\xFF\x04\x03\x02\x01\x02"
                                               "Ab",
                                               14));

    TDOSStream in(path, kStreamOpenRead);
    char buffer[8] = {};
    EXPECT_EQ(in.Read(buffer, 5), 5);
    EXPECT_EQ(in.ReadInt16(), -2);
    EXPECT_EQ(in.ReadInt32(), 0x01020304);
    EXPECT_EQ(in.ReadShortString(), "Ab");
    EXPECT_EQ(in.Status, 0);
    // All 14 bytes are consumed, so nothing moves.
    EXPECT_EQ(in.Read(buffer, 8), 0);
    EXPECT_EQ(in.Status, -1);
    EXPECT_EQ(in.Write("z", 1), 0) << "a stream opened for reading writes nothing";
    EXPECT_EQ(in.Status, -1);
    EXPECT_EQ(in.Read(buffer, 0), 0);
    EXPECT_EQ(in.Status, 0) << "every transfer sets Status anew";
}

TEST(DOSStream, ShortReadsComeBackAsZeroWithStatus) {
    TempDir tmp;
    const std::string path = tmp.File("SHORT.DAT");
    // The length byte promises 5 letters but only 3 follow; the partial text is dropped.
    WriteFileBytes(path, std::string("\x05"
                                     "abc",
                                     4));
    TDOSStream in(path, kStreamOpenRead);
    EXPECT_EQ(in.ReadShortString(), "");
    EXPECT_EQ(in.Status, -1);

    // The length byte is 25, above the capacity of 20, so 1 + 20 bytes are consumed and the
    // position is 21.
    WriteFileBytes(path, std::string("\x19"
                                     "abcdefghijklmnopqrstuvwxyz",
                                     27));
    TDOSStream field(path, kStreamOpenRead);
    EXPECT_EQ(field.ReadShortStringField(20), "abcdefghijklmnopqrst")
        << "a length above the field reads as the field";
    EXPECT_EQ(field.Position(), 21);
}

TEST(DOSStream, OtherOpenFailuresAreTheStreamsOpenError) {
    TempDir tmp;
    try {
        TDOSStream folder(tmp.Path(), kStreamOpenRead);
        ADD_FAILURE() << "a folder opened as a file";
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.FileName(), tmp.Path());
        // A match at position 0 tests only the beginning of the message, leaving its ending free.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + tmp.Path() + "\"", 0), 0u)
            << e.what();
    }
    try {
        TDOSStream out(tmp.File("NOFOLDER/X.LST"), kStreamCreate);
        ADD_FAILURE();
    } catch (const EStreamError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file", 0), 0u) << e.what();
    }
    // Only plain reading tolerates a missing file; read-write throws.
    EXPECT_THROW(TDOSStream(tmp.File("MISSING.DAT"), kStreamOpenReadWrite), EStreamError);
}

TEST(DOSStream, ProgramSpeltNamesGoThroughThePathLayer) {
    TempDir tmp;
    std::filesystem::create_directories(tmp.Path() + "/Work3");
    setenv("KAVLEN_DRIVES", ("C=" + tmp.Path()).c_str(), 1);
    ReloadDriveMap();
    {
        TDOSStream out("C:\\WORK3\\Stav.Lst", kStreamCreate);
        out.WriteShortString("x");
    }
    // The existing folder is matched whatever its case, while the new file keeps the case it was
    // given.
    EXPECT_EQ(ReadFileBytes(tmp.Path() + "/Work3/Stav.Lst"), "\x01x");
    TDOSStream in("c:\\work3\\STAV.LST", kStreamOpenRead);
    EXPECT_EQ(in.ReadShortString(), "x");
    unsetenv("KAVLEN_DRIVES");
    ReloadDriveMap();
}

}  // namespace
}  // namespace kavlen

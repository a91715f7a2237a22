// The data-file status (4973) and the open files (Shift+F1), reached through
// the main window.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>

#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "windows/tools/file_status.h"

namespace kavlen {
namespace {

// Fixture for the two file windows. SetUp leaves a written firm, MakeFile puts files of exact
// sizes where the program looks for them, LinesOf opens a window and reads its list while it is
// modal, and StatTime gives the expected time column from the file itself, so no expected line
// depends on when the test runs.
class FileStatusEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        // The base prepares the directories first. The firm has to be on disk before a test starts
        // its THlavni.
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    // A file of `size` bytes (sparse) under its program name; its host path.
    static std::string MakeFile(const std::string& programName, std::int64_t size) {
        // The program name is not a path the standard library can use, so every file operation
        // here works on the translated host path.
        const std::string host = HostPath(programName);
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        // Opening and closing the stream creates the file, or empties an existing one. resize_file
        // needs a file that exists and then extends it with zero bytes.
        std::ofstream(host, std::ios::binary).close();
        std::filesystem::resize_file(host, static_cast<std::uintmax_t>(size));
        return host;
    }
    // The lines of the window the action opens, closed with Esc.
    template <class W>
    static std::vector<std::string> LinesOf(const std::function<void()>& open,
                                            std::string* heading = nullptr) {
        std::vector<std::string> lines;
        bool shown = false;
        // The handler is registered before open() runs, because the window has already been closed
        // again when open() returns.
        testing::OnNextModalOf<W>([&](W* window) {
            shown = true;
            for (int i = 0; i < window->ListBox->count(); ++i)
                lines.push_back(window->ListBox->item(i)->text().toStdString());
            // Only TStatusSoubDlg is read for a heading. For another W the branch is discarded
            // when the template is instantiated, so that window needs no Heading member.
            if constexpr (std::is_same_v<W, TStatusSoubDlg>)
                if (heading) *heading = window->Heading->text().toStdString();
            QTest::keyClick(window->ListBox, Qt::Key_Escape);
        });
        open();
        // Without this check an action that opened nothing would look like a window with an empty
        // list.
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        return lines;
    }
    // "dd.mm.yy  hh:mm:ss" of the file's modification time as stat gives it.
    static std::string StatTime(const std::string& host) {
        struct stat st {};
        EXPECT_EQ(stat(host.c_str(), &st), 0);
        struct tm t {};
        // Local time, so the expected text follows the time zone of the machine running the test.
        localtime_r(&st.st_mtime, &t);
        char text[32];
        // tm_mon counts from 0 and tm_year from 1900, hence + 1 and % 100: the year 2026 is held
        // as 126 and printed as 26. The text has 18 characters, with the seconds at positions 16
        // and 17.
        std::snprintf(text, sizeof text, "%02d.%02d.%02d  %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1,
                      t.tm_year % 100, t.tm_hour, t.tm_min, t.tm_sec);
        return text;
    }
};

TEST_F(FileStatusEntriesTest, Command4973ListsTheMonthsDocumentInvoiceAndCardFiles) {
    THlavni window;
    Start(window);
    // An empty file is still listed, with 0 bytes and 0 records.
    const std::string empty = MakeFile(DocumentFileName("03", "26", "1"), 0);
    // The size is no multiple of the record length: 1234567 / 146 is 8455 whole records with 137
    // bytes left over, and the window shows 8 455.
    const std::string big = MakeFile(DocumentFileName("03", "26", "2"), 1234567);
    MakeFile(DocumentFileName("03", "26", "Z"), 10);   // the update lock: not listed
    MakeFile(DocumentFileName("04", "26", "1"), 146);  // another month
    const std::string cards = MakeFile(StockCardFileName(WarehouseCodeAt(1), "03", "26"), 233 * 3);
    // An odd second, which a two-second file stamp could not show.
    const struct timespec times[2] = {{1700000001, 0}, {1700000001, 0}};
    // times[1] is the modification time, the one StatTime reads. 1700000001 leaves 21 after
    // division by 60, which gives the second checked below.
    ASSERT_EQ(utimensat(AT_FDCWD, big.c_str(), times, 0), 0);

    std::string heading;
    // Used twice, before and after the invoice file exists. Each run opens a new window and
    // overwrites the heading.
    const auto run = [&] {
        return LinesOf<TStatusSoubDlg>([&] { window.MenuAction("StatusSoub")->trigger(); },
                                       &heading);
    };
    std::vector<std::string> lines = run();
    EXPECT_EQ(heading, " Název    Datum a čas posl. změny             bytů         vět");
    const std::string cardName = std::filesystem::path(cards).filename().string();
    // The name fills 14 columns, then come the time, two blanks, the bytes right-aligned in 15 and
    // the records right-aligned in 12, with a blank between thousands. The card file is 3 * 233 =
    // 699 bytes, so 3 records.
    const std::vector<std::string> expected = {
        "KVD011.M03    " + StatTime(empty) + "  " + std::string(14, ' ') + "0" +
            std::string(11, ' ') + "0",
        "KVD012.M03    " + StatTime(big) + "        1 234 567       8 455",
        std::string(cardName + std::string(14 - cardName.size(), ' ')) + StatTime(cards) + "  " +
            std::string(12, ' ') + "699" + std::string(11, ' ') + "3",
    };
    EXPECT_EQ(lines, expected) << "a month without invoice files lists documents and cards only";
    EXPECT_EQ(StatTime(big).substr(16), "21");

    // Two whole records of 277 bytes and 5 bytes more: 559 bytes are shown, but only 2 records.
    const std::string invoices = MakeFile(InvoiceFileNameOf("03", "1"), 277 * 2 + 5);
    lines = run();
    // A fatal check, because the next one indexes the list. The invoice line goes between the
    // documents and the cards, at index 2.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "KVF011.M03    " + StatTime(invoices) + "  " + std::string(12, ' ') +
                            "559" + std::string(11, ' ') + "2");
}

TEST_F(FileStatusEntriesTest, ShiftF1ListsTheOpenFilesAndTheNextHandleOnce) {
    THlavni window;
    Start(window);
    // A document file held open the way the document agenda holds it.
    const std::string documents = MakeFile(DocumentFileName("03", "26", "1"), 146);
    FileHandle held;
    // Open returns 0 on success. The handle stays open to the end of the test, since OpenFileList
    // is read only after the window has closed and must still contain this file.
    ASSERT_EQ(held.Open(DocumentFileName("03", "26", "1"), kOpenReadWrite | kShareDenyNone), 0);

    int windows = 0;
    bool secondOpened = false;
    std::vector<std::string> lines;
    testing::OnNextModalOf<TOpenFiles>([&](TOpenFiles* shown) {
        ++windows;
        for (int i = 0; i < shown->ListBox->count(); ++i)
            lines.push_back(shown->ListBox->item(i)->text().toStdString());
        // Shift+F1 again while the window is open: no second window.
        QTimer::singleShot(200, [&] {
            // The timer fires during the 300 ms wait below, after the second key press. A second
            // window is recorded and also rejected, so that it cannot stay open over the first and
            // stall the test.
            if (auto* other = qobject_cast<TOpenFiles*>(QApplication::activeModalWidget());
                other && other != shown) {
                secondOpened = true;
                other->reject();
            }
        });
        // The key goes to the main window rather than to the list, as the shortcut belongs there.
        QTest::keyClick(&window, Qt::Key_F1, Qt::ShiftModifier);
        QTest::qWait(300);
        QTest::keyClick(shown->ListBox, Qt::Key_Escape);
    });
    QTest::keyClick(&window, Qt::Key_F1, Qt::ShiftModifier);
    // The lines and the counters are filled by the handler, so nothing may be checked until the
    // modal window is gone.
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 10000));
    EXPECT_EQ(windows, 1);
    EXPECT_FALSE(secondOpened);

    // Every file the program holds open, with its handle, and the program
    // file with a handle nobody holds.
    std::set<std::string> open;
    // Handles are also kept alone, to check that the one shown for the program file is not in use.
    std::set<int> handles;
    // The expected set is built from the program's own list of open files, as "handle name", the
    // same form the window's lines are turned into below.
    for (const OpenFileEntry& file : OpenFileList()) {
        open.insert(std::to_string(file.descriptor) + " " + ProgramPathOf(file.hostName));
        handles.insert(file.descriptor);
    }
    std::set<std::string> listed;
    bool program = false;
    for (const std::string& line : lines) {
        // A line holds the handle in 3 columns, 3 blanks and the name from position 6, so 7
        // characters is the shortest line with a name. stoi skips the leading blanks of a short
        // handle.
        ASSERT_GE(line.size(), 7u) << line;
        ASSERT_EQ(line.substr(3, 3), "   ") << line;
        const int handle = std::stoi(line.substr(0, 3));
        const std::string name = line.substr(6);
        // The program file's path is compared by its first 74 characters. A shorter path is
        // compared whole, because substr stops at the end.
        if (name == ProgramPathOf(ProgramFileHostPath()).substr(0, 74)) {
            program = true;
            EXPECT_EQ(handles.count(handle), 0u) << line;
        } else {
            listed.insert(std::to_string(handle) + " " + name);
        }
    }
    EXPECT_TRUE(program);
    // Equality of the sets works both ways: an open file missing from the window fails, and so
    // does a listed one that is not open.
    EXPECT_EQ(listed, open);
    EXPECT_TRUE(listed.count(std::to_string(held.Descriptor()) + " " + ProgramPathOf(documents)))
        << "document file";
    EXPECT_GE(listed.size(), 2u) << "the station's parameter files besides the document file";
}

}  // namespace
}  // namespace kavlen

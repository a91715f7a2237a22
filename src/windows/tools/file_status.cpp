/*
 * Builds two lists of fixed-width text lines and shows them in modal windows. FileStatusLines
 * searches the disk by file masks, while OpenFileLines walks the program's own list of open files;
 * both sort whole lines, so the leading field decides the order. The lines are collected before
 * the window is built and stay as they were while it is open. Columns are lined up by character
 * count alone, so the heading and the list boxes share one fixed-pitch font.
 */
#include "windows/tools/file_status.h"

#include <time.h>

#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "base/files/program_values.h"
#include "base/string_collection.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_handle.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

// Set while the open-files window is up: exec runs a nested event loop, in which the window could
// be called for a second time.
bool gOpenFilesBusy = false;

std::string TwoDigits(int value) {
    return IntToStrZero(value, 2);
}

// The last-write time of the file as "dd.mm.yy  hh:mm:ss", to the second.
std::string ChangeTimeText(const std::string& programPath) {
    // Both failures give a text of the same 18 characters as a real time, so that the columns
    // after it stay in place.
    FileInfo info;
    struct tm t {};
    if (GetFileInfo(programPath, &info) != 0 || !localtime_r(&info.modified, &t))
        return "00.00.00  00:00:00";
    // tm_mon counts from 0 and tm_year from 1900: the year 2007 is 107 there and prints as 07.
    return TwoDigits(t.tm_mday) + "." + TwoDigits(t.tm_mon + 1) + "." +
           TwoDigits((t.tm_year + 1900) % 100) + "  " + TwoDigits(t.tm_hour) + ":" +
           TwoDigits(t.tm_min) + ":" + TwoDigits(t.tm_sec);
}

// A status line for every file the mask finds (every attribute).
void AddStatusLines(const std::string& mask, int recordSize, std::vector<std::string>& lines) {
    // The folder keeps its closing backslash, as the found names are appended to it directly.
    const std::size_t slash = mask.find_last_of('\\');
    const std::string dir = slash == std::string::npos ? std::string() : mask.substr(0, slash + 1);
    SearchRec rec;
    for (int rc = FindFirst(mask, kFaAnyFile, rec); rc == 0; rc = FindNext(rec)) {
        if ((rec.attr & kFaDirectory) != 0) continue;
        const std::size_t dot = rec.name.find('.');
        if (UpperStr(rec.name.substr(0, dot)) == "KVD01Z")
            continue;  // the document files' update lock
        // The division drops an incomplete record: 1000 bytes at 146 a record count as 6.
        lines.push_back(PadRight(14, rec.name) + ChangeTimeText(dir + rec.name) + "  " +
                        GroupedNumber(rec.size, 15) + GroupedNumber(rec.size / recordSize, 12));
    }
    FindClose(rec);
}

void SortLines(std::vector<std::string>& lines) {
    std::sort(lines.begin(), lines.end(),
              [](const std::string& a, const std::string& b) { return CompareOrdinal(a, b) < 0; });
}

// The TypeWriter hint lets Qt fall back on another fixed-pitch font where the named family is
// missing.
QFont FixedFont() {
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    return mono;
}

QListWidget* LinesBox(QWidget* owner, const std::vector<std::string>& lines) {
    auto* box = new QListWidget(owner);
    box->setObjectName(QStringLiteral("ListBox"));
    box->setFont(FixedFont());
    for (const std::string& line : lines) box->addItem(ScreenToQString(line));
    if (!lines.empty()) box->setCurrentRow(0);
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->item(i)->text()));
    box->setMinimumWidth(widest + 40);
    return box;
}

}  // namespace

// A blank goes in before digit i when the digits from i on make whole groups of three: 1234567
// gets one at i = 1 (6 left) and at i = 4 (3 left). The sign is put on after the grouping, so it
// is not counted as a digit.
std::string GroupedNumber(std::int64_t value, int width) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
        grouped += digits[i];
    }
    if (value < 0) grouped.insert(grouped.begin(), '-');
    // A number wider than its column is never cut.
    return static_cast<int>(grouped.size()) < width ? PadLeft(width, grouped) : grouped;
}

std::string FileStatusHeading() {
    return std::string(" Název    Datum a čas posl. změny             bytů         vět"_kam.str());
}

std::vector<std::string> FileStatusLines() {
    std::vector<std::string> lines;
    const std::string& month = WorkingPeriod.MonthText;
    const std::string& yy = WorkingPeriod.YearText2;
    AddStatusLines(DocumentFileName(month, yy, "?"), 146, lines);
    AddStatusLines(InvoiceFileNameOf(month, "?"), 277, lines);
    // The 229-byte card and its 4-byte chain link in the indexed file.
    for (int n = 1; n <= WarehouseCount(); ++n)
        AddStatusLines(StockCardFileName(WarehouseCodeAt(n), month, yy), 233, lines);
    SortLines(lines);
    return lines;
}

std::vector<std::string> OpenFileLines() {
    std::vector<std::string> lines;
    auto add = [&lines](int descriptor, const std::string& hostName) {
        lines.push_back(
            (IntToStrWidth(descriptor, 3) + "   " + ProgramPathOf(hostName)).substr(0, 80));
    };
    for (const OpenFileEntry& file : OpenFileList()) add(file.descriptor, file.hostName);
    // The program file shows the descriptor the system gives next.
    FileHandle program;
    // Opened after the loop, so this handle has no part in the list above; if the open fails, the
    // line is left out.
    if (program.OpenHost(ProgramFileHostPath(), kOpenRead | kShareDenyNone, false) == 0) {
        add(program.Descriptor(), program.HostName());
        program.Close();
    }
    // With the right-aligned descriptor in front, text order is also numeric order up to 999.
    SortLines(lines);
    return lines;
}

TStatusSoubDlg::TStatusSoubDlg(QWidget* owner, const std::vector<std::string>& lines)
    : OpenerDialog(owner) {
    setObjectName(QStringLiteral("StatusSoubDlg"));
    setWindowTitle(QString::fromUtf8("Status souborů"));
    auto* layout = new QVBoxLayout(this);
    Heading = new QLabel(ScreenToQString(KamenickyToScreen(FileStatusHeading())), this);
    Heading->setObjectName(QStringLiteral("Heading"));
    Heading->setFont(FixedFont());
    layout->addWidget(Heading);
    ListBox = LinesBox(this, lines);
    layout->addWidget(ListBox);
}

TOpenFiles::TOpenFiles(QWidget* owner, const std::vector<std::string>& lines)
    : OpenerDialog(owner) {
    setObjectName(QStringLiteral("OpenFiles"));
    setWindowTitle(QString::fromUtf8("Otevřené soubory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListBox = LinesBox(this, lines);
    layout->addWidget(ListBox);
    // The size has to be settled first, since rect().center() depends on it: with the screen
    // centre at 960,540 and a window of 401 by 301, the corner goes to 760,390.
    adjustSize();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void ShowFileStatusWindow(QWidget* owner) {
    TStatusSoubDlg window(owner, FileStatusLines());
    window.exec();
}

void ShowOpenFilesWindow(QWidget* owner) {
    if (gOpenFilesBusy) return;
    gOpenFilesBusy = true;
    const std::vector<std::string> lines = OpenFileLines();
    // With no lines no window appears, but the flag is still cleared below.
    if (!lines.empty()) {
        TOpenFiles window(owner, lines);
        window.exec();
    }
    gOpenFilesBusy = false;
}

}  // namespace kavlen

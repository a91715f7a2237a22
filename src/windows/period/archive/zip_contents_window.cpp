/*
 * Turns the directory of a ZIP archive into fixed-width text and shows it in a modal list.
 * ShowZipContents checks that the archive exists, reads its entries and reports a failure;
 * ZipContentsLines lays out the heading, the entry lines and the totals without touching the
 * window, so the layout can be tested alone; TArchiv only displays the result. The columns line up
 * because the heading, each entry and the totals line share one name width.
 */
#include "windows/period/archive/zip_contents_window.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "period/archive/archive_sets.h"
#include "platform/file_system.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

// Window width in pixels for names of up to 12 characters; longer ones add extraWidth.
constexpr int kBaseWidth = 600;

// The ratio is the share saved: 1000 bytes packed to 250 give 75%. An empty entry gives 0% instead
// of a division by zero, and one that grew gives a negative figure, 10 to 12 being -20%. The
// subtraction is done in double because the unsigned sizes would wrap.
std::string Columns(std::uint64_t size, std::uint64_t compressed) {
    const long ratio =
        size == 0 ? 0
                  : std::lround((static_cast<double>(size) - static_cast<double>(compressed)) /
                                static_cast<double>(size) * 100.0);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%10llu%10llu%6ld%%",
                  static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(compressed), ratio);
    return buffer;
}

}  // namespace

ZipContentsText ZipContentsLines(const std::vector<ZipEntryInfo>& entries) {
    ZipContentsText text;
    // 12 is the length of an 8.3 name and the least width of the column.
    std::size_t width = 12;
    for (const ZipEntryInfo& e : entries) width = std::max(width, e.name.size());
    text.heading = " Soubor       Datum        Čas    Velikost     Délka Zhuštění"_win.str();
    // Position 7 is just after " Soubor", so the added blanks move the later headings along with
    // their columns.
    text.heading.insert(7, width - 12, ' ');
    // Eight pixels for each character beyond 12: a name of 16 widens the window by 32.
    text.extraWidth = static_cast<int>(width - 12) * 8;
    std::uint64_t size = 0;
    std::uint64_t compressed = 0;
    for (const ZipEntryInfo& e : entries) {
        // A DOS stamp has the date in the upper half (7 bits of years since 1980, 4 of month, 5 of
        // day) and the time in the lower (5 bits of hours, 6 of minutes). The last 5 bits, the
        // seconds, are not shown.
        const unsigned date = e.dosStamp >> 16;
        const unsigned time = e.dosStamp & 0xFFFF;
        char stamp[40];
        std::snprintf(stamp, sizeof stamp, " %02u.%02u.%04u %02u:%02u  ", date & 31,
                      (date >> 5) & 15, 1980 + (date >> 9), time >> 11, (time >> 5) & 63);
        std::string name = e.name;
        name.resize(width, ' ');
        text.lines.push_back(" " + name + stamp + Columns(e.size, e.compressedSize));
        size += e.size;
        compressed += e.compressedSize;
    }
    char count[16];
    std::snprintf(count, sizeof count, "%5zu", entries.size());
    // An entry has 1 + width + 19 characters before its sizes; here 5 for the count and width + 15
    // blanks make the same width + 20.
    text.lines.push_back(count + std::string(width + 15, ' ') + Columns(size, compressed));
    return text;
}

TArchiv::TArchiv(std::string_view archiveName, const ZipContentsText& text) {
    setWindowTitle(ScreenToQString("Obsah archivu:"_win.str() + " " + FileToScreen(archiveName)));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* layout = new QVBoxLayout(this);
    Nadpis = new QLabel(ScreenToQString(text.heading), this);
    Nadpis->setFont(fixed);
    layout->addWidget(Nadpis);
    ListBox = new QListWidget(this);
    ListBox->setFont(fixed);
    // The lines carry entry names in the file code page and are converted; the heading is already
    // in the screen's.
    for (const std::string& line : text.lines)
        ListBox->addItem(ScreenToQString(FileToScreen(line)));
    layout->addWidget(ListBox);
    auto* konec = new QPushButton(ScreenToQString("&Konec"_win), this);
    connect(konec, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(konec, 0, Qt::AlignHCenter);
    resize(kBaseWidth + text.extraWidth, 360);
}

void ShowZipContents(std::string_view archiveName) {
    const std::string name = ZipArchiveName(UpperStr(archiveName));
    std::vector<ZipEntryInfo> entries;
    if (!FileOrFolderExists(name)) {
        MessageBoxCaptioned("Chyba archivace"_win.str(),
                            PrepareBoxText("Archiv "_kam.str() + name + " nenalezen."_kam.str()),
                            kErrorBox, kButtonsOkCancel);
        return;
    }
    // A spanned archive's volumes are asked for and read joined; they name
    // their own faults (or the user stopped at a volume).
    const std::uint16_t options = ArchiverParameters().archiveOptions;
    // A spanned archive fails without a message here, as its reading has already reported the
    // fault or the user stopped it.
    if (!ReadZipDirectory(name, &entries, options)) {
        if (!ZipSpansDisks(name, options))
            MessageBoxCaptioned(
                "Chyba archivace"_win.str(),
                PrepareBoxText("Archiv "_kam.str() + name +
                               " nelze přečíst, je poškozen nebo neúplný."_kam.str()),
                kErrorBox, kButtonsOkCancel);
        return;
    }
    TArchiv window(name, ZipContentsLines(entries));
    window.exec();
}

}  // namespace kavlen

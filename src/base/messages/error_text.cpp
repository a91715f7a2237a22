/*
 * Turns error numbers into short Czech texts and appends dated lines to an error log. Both text
 * functions map the code, search one sorted table and, on a miss, join a prefix to the digits of
 * the unmapped code. They differ in the column they read and in that ErrorNumberText passes its
 * texts through GetLibText, where the interface language can replace them. Logging depends on the
 * global ErrorLogFileName, which has to be set before the first line that should be kept.
 * LogFileHandle formats its text and leaves the writing to WriteErrorLog.
 */
#include "base/messages/error_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/host_path.h"

namespace kavlen {

// Read afresh by each WriteErrorLog call, so setting or clearing it takes effect from the next
// line on.
std::string ErrorLogFileName;

namespace {

// One code's text: in the file code page for the program, in CP1250 for the
// library copy (which reads differently for two codes).
struct ErrorTextEntry {
    // The search key, already mapped: the text for 150 is stored under 19, and the table has no
    // rows from 150 to 199.
    std::int32_t code;
    std::string_view program;
    std::string_view library;
};

// Pastes both suffixes onto one literal, so the two columns cannot drift apart. The text argument
// must be a single plain string literal; codes whose columns differ are written out as full rows.
#define KAVLEN_ERROR_TEXT(code, text) \
    { code, text##_kam, text##_win }

// Sorted by code.
constexpr ErrorTextEntry kErrorTexts[] = {
    KAVLEN_ERROR_TEXT(1, "chybné číslo funkce DOS"),
    KAVLEN_ERROR_TEXT(2, "soubor nenalezen"),
    KAVLEN_ERROR_TEXT(3, "adresář nenalezen"),
    KAVLEN_ERROR_TEXT(4, "příliž mnoho otevřených souborů"),
    KAVLEN_ERROR_TEXT(5, "přístup odepřen"),
    {6, "porušen FileHandle souboru"_kam, "porušení FileHandle souboru"_win},
    {7, "porušen řídící blok paměti"_kam, "porušení řídící bloků paměti"_win},
    KAVLEN_ERROR_TEXT(8, "nedostatek paměti"),
    KAVLEN_ERROR_TEXT(9, "neplatná adresa bloku paměti"),
    KAVLEN_ERROR_TEXT(10, "neplatné prostředí (environment)"),
    KAVLEN_ERROR_TEXT(11, "chybný formát"),
    KAVLEN_ERROR_TEXT(12, "neplatná hodnota FileMode"),
    KAVLEN_ERROR_TEXT(13, "chybná data"),
    KAVLEN_ERROR_TEXT(15, "špatné číslo mechaniky"),
    KAVLEN_ERROR_TEXT(16, "nelze zrušit aktuální adresář"),
    KAVLEN_ERROR_TEXT(17, "Rename: jména nejsou na téže mechanice"),
    KAVLEN_ERROR_TEXT(18, "nejsou další soubory"),
    KAVLEN_ERROR_TEXT(19, "disketa chráněna proti zápisu"),
    KAVLEN_ERROR_TEXT(20, "neznámá jednotka (unit)"),
    KAVLEN_ERROR_TEXT(21, "jednotka (drive) nepřipravena"),
    KAVLEN_ERROR_TEXT(22, "neznámý příkaz"),
    KAVLEN_ERROR_TEXT(23, "chyba CRC v datech"),
    KAVLEN_ERROR_TEXT(24, "požadavek nesprávně zadán"),
    KAVLEN_ERROR_TEXT(25, "chyba při nastavení hlavy (seek)"),
    KAVLEN_ERROR_TEXT(26, "neznámý typ média"),
    KAVLEN_ERROR_TEXT(27, "sektor nebyl nalezen"),
    KAVLEN_ERROR_TEXT(28, "chybí papír v tiskárně"),
    KAVLEN_ERROR_TEXT(29, "chyba zařízení při zápisu"),
    KAVLEN_ERROR_TEXT(30, "chyba zařízení při čtení"),
    KAVLEN_ERROR_TEXT(31, "chyba hardware"),
    KAVLEN_ERROR_TEXT(32, "chyba při sdílení souborů"),
    KAVLEN_ERROR_TEXT(33, "chyba při přístupu ke sdílenému souboru"),
    KAVLEN_ERROR_TEXT(34, "nesprávně provedená výměna disků"),
    KAVLEN_ERROR_TEXT(35, "není volný řídící blok souboru (FCB)"),
    KAVLEN_ERROR_TEXT(36, "přetečení bafru pro sdílení souborů"),
    KAVLEN_ERROR_TEXT(50, "síťový požadavek není podporován"),
    KAVLEN_ERROR_TEXT(51, "vzdálený počítač není na příjmu"),
    KAVLEN_ERROR_TEXT(52, "jméno je již v síti použito"),
    KAVLEN_ERROR_TEXT(53, "síťové jméno nenalezeno"),
    KAVLEN_ERROR_TEXT(54, "síť je přetížena"),
    KAVLEN_ERROR_TEXT(55, "zařízení v síti již neexistuje"),
    KAVLEN_ERROR_TEXT(56, "překročen limit síťových příkazů"),
    KAVLEN_ERROR_TEXT(57, "chyba technického vybavení sítě"),
    KAVLEN_ERROR_TEXT(58, "nesprávná odezva ze sítě"),
    KAVLEN_ERROR_TEXT(59, "neočekávaná chyba sítě"),
    KAVLEN_ERROR_TEXT(60, "nekompatibilní připojení vzdáleného počítače"),
    KAVLEN_ERROR_TEXT(61, "tisková fronta je plná"),
    KAVLEN_ERROR_TEXT(62, "nedostatek místa pro tisk souboru"),
    KAVLEN_ERROR_TEXT(63, "tištěný soubor byl zrušen"),
    KAVLEN_ERROR_TEXT(64, "síťové jméno bylo zrušeno"),
    KAVLEN_ERROR_TEXT(65, "přístup odepřen"),
    KAVLEN_ERROR_TEXT(66, "nepřístupný typ síťového zařízení"),
    KAVLEN_ERROR_TEXT(67, "síťové jméno nenalezeno"),
    KAVLEN_ERROR_TEXT(68, "překročen limit síťových jmen"),
    KAVLEN_ERROR_TEXT(69, "překročen časový limit v síti"),
    KAVLEN_ERROR_TEXT(70, "dočasně pozastavena práce"),
    KAVLEN_ERROR_TEXT(71, "síťový požadavek nebyl přijat"),
    KAVLEN_ERROR_TEXT(72, "přesměrování disku nebo tisku je zastaveno"),
    KAVLEN_ERROR_TEXT(80, "soubor již existuje"),
    KAVLEN_ERROR_TEXT(82, "nelze vytvořit adresářovou položku"),
    KAVLEN_ERROR_TEXT(83, "požadavek byl zrušen INT 24h"),
    KAVLEN_ERROR_TEXT(84, "příliž mnoho přesměrování"),
    KAVLEN_ERROR_TEXT(85, "zdvojené přesměrování"),
    KAVLEN_ERROR_TEXT(86, "nesprávné heslo"),
    KAVLEN_ERROR_TEXT(87, "nesprávný parametr"),
    KAVLEN_ERROR_TEXT(88, "chyba zařízení sítě"),
    KAVLEN_ERROR_TEXT(100, "chyba diskového čtení"),
    KAVLEN_ERROR_TEXT(101, "chyba zápisu na disk (plný disk)"),
    KAVLEN_ERROR_TEXT(102, "soubor nemá přiřazeno jméno"),
    KAVLEN_ERROR_TEXT(103, "soubor není otevřen"),
    KAVLEN_ERROR_TEXT(104, "soubor není otevřen pro vstup"),
    KAVLEN_ERROR_TEXT(105, "soubor není otevřen pro výstup"),
    KAVLEN_ERROR_TEXT(106, "nenumerický formát vstupních dat"),
    KAVLEN_ERROR_TEXT(200, "dělení nulou"),
    KAVLEN_ERROR_TEXT(201, "hodnota mimo povolený rozsah"),
    KAVLEN_ERROR_TEXT(202, "přetečení zásobníku"),
    KAVLEN_ERROR_TEXT(203, "nedostatek místa v paměti (Heap)"),
    KAVLEN_ERROR_TEXT(204, "chybná hodnota ukazatele"),
    KAVLEN_ERROR_TEXT(205, "přetečení v pohyblivé čárce"),
    KAVLEN_ERROR_TEXT(206, "podtečení v pohyblivé čárce"),
    KAVLEN_ERROR_TEXT(207, "chybné číslo v pohyblivé čárce"),
    KAVLEN_ERROR_TEXT(208, "overlay manager není instalován"),
    KAVLEN_ERROR_TEXT(209, "chyba čtení .OVR"),
    KAVLEN_ERROR_TEXT(210, "objekt není inicializován"),
    KAVLEN_ERROR_TEXT(211, "volání procedury Abstract"),
    KAVLEN_ERROR_TEXT(212, "chybná registrace Streamu"),
    KAVLEN_ERROR_TEXT(213, "index seznamu mimo rozsah"),
    KAVLEN_ERROR_TEXT(214, "seznam nelze rozšířit"),
    KAVLEN_ERROR_TEXT(215, "přetečení v pevné čárce"),
    KAVLEN_ERROR_TEXT(216, "chyba všeobecné ochrany"),
};

#undef KAVLEN_ERROR_TEXT

// Stops the build when a row is lost or added by accident. A deliberate change needs a new number
// here and in the test, which expects 90 reference rows too.
static_assert(std::size(kErrorTexts) == 90);
// FindErrorText searches by halving and would miss entries in an unsorted table, so a misplaced
// row has to fail at compile time. Equal neighbours pass this check.
static_assert(std::is_sorted(std::begin(kErrorTexts), std::end(kErrorTexts),
                             [](const ErrorTextEntry& a, const ErrorTextEntry& b) {
                                 return a.code < b.code;
                             }));

// Critical device errors 150 to 199 are the operating-system errors 19 to 68.
constexpr std::int32_t kFirstDeviceError = 150;
constexpr std::int32_t kLastDeviceError = 199;
constexpr std::int32_t kDeviceErrorShift = 131;

// The base string library's groups: 1 the fallback's prefix, 2 table texts.
constexpr std::int32_t kFallbackGroup = 1;
constexpr std::int32_t kTableTextGroup = 2;

// A longer name is cut without notice, and the log then goes to the file that the shortened name
// spells.
constexpr std::size_t kMaxLogNameLength = 79;
// Limits the handle text alone; the date, time and program date that WriteErrorLog adds come on
// top.
constexpr std::size_t kMaxHandleLogLength = 80;

std::int32_t MappedCode(std::int32_t code) {
    // Both ends belong to the range: 150 becomes 19 and 199 becomes 68. The result need not have a
    // text; 168 becomes 37, which is not in the table.
    return code >= kFirstDeviceError && code <= kLastDeviceError ? code - kDeviceErrorShift : code;
}

const ErrorTextEntry* FindErrorText(std::int32_t code) {
    const ErrorTextEntry* end = std::end(kErrorTexts);
    const ErrorTextEntry* it =
        std::lower_bound(std::begin(kErrorTexts), end, code,
                         [](const ErrorTextEntry& e, std::int32_t c) { return e.code < c; });
    // lower_bound stops at the first code that is not smaller. For 14 that is the row of 15, so
    // equality must be tested; for 217 it is the end, which must be ruled out before the row is
    // read.
    return it != end && it->code == code ? it : nullptr;
}

// The prefix, a space and the first four characters of the code as passed in.
std::string FallbackText(std::string_view prefix, std::int32_t code) {
    std::string text(prefix);
    text += ' ';
    text += IntToStrPlain(code).substr(0, 4);
    // The prefix may come from the string library, so its length is not known here. Cutting at the
    // end drops the digits first.
    if (text.size() > static_cast<std::size_t>(kMaxTextLength)) text.resize(kMaxTextLength);
    return text;
}

// dd.mm.yy of a point in time, local.
std::string ShortDateOf(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // struct tm counts months from 0 and years from 1900, hence the two corrections.
    return DateNumToShortText(EncodeDateNum(static_cast<std::uint16_t>(local.tm_mday),
                                            static_cast<std::uint16_t>(local.tm_mon + 1),
                                            static_cast<std::uint16_t>(local.tm_year + 1900)));
}

// The date of the program file's own time stamp.
std::string ProgramFileDate() {
    struct stat info {};
    // On Linux this link leads to the running program, and stat follows it, so the time is that of
    // the program file. The substitute has the same eight characters as a real date, which keeps
    // the layout of the log line.
    if (stat("/proc/self/exe", &info) != 0) return "00.00.00";
    return ShortDateOf(info.st_mtime);
}

}  // namespace

std::string ErrorNumberText(std::int32_t code) {
    const ErrorTextEntry* entry = FindErrorText(MappedCode(code));
    // The number asked for is the mapped one, so code 155 looks up number 24. The Czech text goes
    // along for the case that no replacement is found.
    if (entry) return GetLibText(kTableTextGroup, entry->code, entry->program);
    // Takes the code as the caller gave it: 168 ends in "168", although the search was made for
    // 37.
    return FallbackText(GetLibText(kFallbackGroup, 0, "chyba číslo"_kam), code);
}

std::string LibErrorNumberText(std::int32_t code) {
    const ErrorTextEntry* entry = FindErrorText(MappedCode(code));
    // Reads the CP1250 column directly, without GetLibText, so the interface language has no
    // influence.
    if (entry) return std::string(entry->library);
    return FallbackText("chyba číslo"_win, code);
}

bool WriteErrorLog(std::string_view storedText) {
    std::string text = FileToScreen(storedText);
    const std::string_view logName =
        std::string_view(ErrorLogFileName).substr(0, kMaxLogNameLength);
    // A log that is switched off counts as success, so callers need not tell the two cases apart.
    if (logName.empty()) return true;
    const TimeParts now = NowTimeParts();
    for (char& c : text) {
        // The cast matters where char is signed: accented letters would be negative, pass as below
        // 32 and be blanked. Replacing line breaks keeps an entry on one line; "\r\n" becomes two
        // spaces.
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    std::string line = DateNumToShortText(TodayNum()) + " " + IntToStrZero(now.hour, 2) + ":" +
                       IntToStrZero(now.minute, 2) + ":" + IntToStrZero(now.second, 2) + " " +
                       text + " " + ProgramFileDate() + "\r\n";

    // One write of the whole line to a file opened for appending, so that the
    // lines of several stations never interleave.
    int fd = open(HostPath(logName).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::size_t done = 0;
    // write may accept fewer bytes than offered, so the loop goes on from done. An interrupted
    // call is repeated, while any other error or a zero result ends the loop and leaves done
    // short.
    while (done < line.size()) {
        ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // close stands first so that it runs even after an incomplete write; with the operands
    // swapped, a short write would leak the descriptor. Its result counts because some write
    // errors are reported only at closing.
    bool ok = close(fd) == 0 && done == line.size();
    return ok;
}

void LogFileHandle(const FileVar& file) {
    if (!file.IsOpen()) return;
    // Descriptor 7 gives "Handle:  7   " before the name. These 13 characters leave 67 for the
    // name as long as the descriptor has at most three digits.
    std::string text = "Handle:" + IntToStrWidth(file.handle.Descriptor(), 3) + "   " + file.name;
    if (text.size() > kMaxHandleLogLength) text.resize(kMaxHandleLogLength);
    // The result is dropped on purpose: a log that cannot be written must not disturb the file
    // work.
    WriteErrorLog(text);
}

}  // namespace kavlen

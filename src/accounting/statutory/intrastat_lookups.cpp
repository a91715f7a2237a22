/*
 * Builds the display lines behind four pick lists of codes. Each derived constructor passes the
 * key columns, sets where the text starts and calls Fill, which reads the list's file through
 * LoadFile and turns to a built-in table when no line came in. LoadFile splits a line into Code
 * and Rest, and the derived AddLine joins them again in the columns of that list. Fill has to run
 * in the derived constructor: while the base constructor runs, the virtual AddLine is still the
 * empty base version.
 */
#include "accounting/statutory/intrastat_lookups.h"

#include "base/files/program_values.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/text_list_file.h"

namespace kavlen {

namespace {

// The modes as the program has always listed them ("vnitozemská" included).
const char* const kTransport[] = {" 2 železniční",   " 3 silniční",        " 4 letecká",
                                  " 5 poštou",       " 7 potrubí, vedení", " 8 vnitozemská říční",
                                  " 9 vlastní pohon"};
// The leading blank puts the code at position 2, just as AddLine does for lines from the file;
// both sources have to keep the same columns because one key position serves them both.
const char* const kTerms[] = {" CFR Náklady a přepravné placeny",
                              " CIF Náklady, pojištění a přepravné",
                              " CIP Přeprava a pojištění placeno do",
                              " CPT Přeprava placená do",
                              " DAV S dodáním na hranici",
                              " DDP S dodáním clo placeno",
                              " DDU S dodáním clo neplaceno",
                              " DEQ S dodáním z nábřeží",
                              " DES S dodáním z lodi",
                              " EXW Ze závodu",
                              " FAS Vyplaceně k boku lodi",
                              " FCA Vyplaceně dopravci",
                              " FOB Vyplaceně loď",
                              " XXX Jiné dodací podmínky"};
const char* const kNature[] = {" 10 Převod vlastnictví za úhradu",
                               " 20 Vrácení z 10, bezplatná náhrada či výměna",
                               " 30 Bezúplatný převod",
                               " 41 Převod za účelem zušlechtění",
                               " 42 Převod za účelem opravy nebo údržby za úhradu",
                               " 43 Převod za účelem opravy nebo údržby zdarma",
                               " 51 Zpětný převod 41",
                               " 52 Zpětný převod 42",
                               " 53 Zpětný převod 43",
                               " 60 Transakce se zbožím bez převodu vlastnictví",
                               " 70 Obrana ap.",
                               " 80 Investiční celek",
                               " 90 Ostatní"};
const char* const kMovements[] = {" MZ malé zásilky uvedené pod kódem 950000",
                                  " ZI investiční celky",
                                  " ZR časově rozložené zásilky",
                                  " ZV pro vojenské účely",
                                  " ZL letadla",
                                  " ZP plavidla",
                                  " ZT technická zařízení na volném moři",
                                  " ZK kosmické lodi",
                                  " ZO odpady",
                                  " ZZ zásoby pro plavidla a letadla"};

}  // namespace

TLookupCisel::TLookupCisel(std::int32_t keyPos, std::int32_t keyLen, std::string_view title)
    : TLookupColl(50, keyPos, keyLen) {
    SetText(kLookupCaptionText, title);
    SetText(kLookupNotFoundText, "Neznámý kód"_kam);
}

// A line without a bar supplies both parts: the code is cut from its start and the whole line
// becomes the text.
void TLookupCisel::LoadFile(std::string_view fileName) {
    for (std::string line : ReadTextListFile(ProgramDirectory + std::string(fileName))) {
        if (line.size() > 255) line.resize(255);
        const auto bar = line.find('|');
        std::string code = bar == std::string::npos ? line : line.substr(0, bar);
        // Leading blanks go before the cut to three characters, so "  DDU|text" gives "DDU"; a
        // code of blanks alone becomes empty. Trailing blanks stay part of the code.
        code.erase(0, code.find_first_not_of(' ') == std::string::npos
                          ? code.size()
                          : code.find_first_not_of(' '));
        if (code.size() > 3) code.resize(3);
        Code = code;
        Rest = ConvertCP(bar == std::string::npos ? line : line.substr(bar + 1), 2, 0);
        AddLine();
    }
}

void TLookupCisel::Fill(std::string_view fileName, const char* const* builtIn, std::size_t count) {
    LoadFile(fileName);
    // One line from the file is enough to keep the table out; the two sources are not mixed.
    if (Count() == 0)
        for (std::size_t i = 0; i < count; ++i)
            Insert(new std::string(Utf8ToCodePage(0, builtIn[i])));
}

TLookupDoprava::TLookupDoprava() : TLookupCisel(2, 1, "Doprava"_kam) {
    // In " 3 silniční" position 2 holds the one-character key, position 3 a blank, and the text
    // starts at 4.
    DescColumn = 4;
    Fill("CIS_DRUD.TXT", kTransport, std::size(kTransport));
}

void TLookupDoprava::AddLine() {
    Insert(new std::string(PadLeft(2, Code) + " " + Rest));
}

TLookupDodPodm::TLookupDodPodm() : TLookupCisel(2, 3, "Dodací podmínky"_kam) {
    DescColumn = 6;
    Fill("CIS_DODP.TXT", kTerms, std::size(kTerms));
}

void TLookupDodPodm::AddLine() {
    // The code is not padded, so it must have three characters for the text to start at column 6.
    Insert(new std::string(" " + Code + " " + Rest));
}

TLookupPovaha::TLookupPovaha() : TLookupCisel(2, 2, "Povaha transakce"_kam) {
    DescColumn = 5;
    Fill("CIS_TRAN.TXT", kNature, std::size(kNature));
}

// The file's lines reach the list as those of the other lists do.
void TLookupPovaha::AddLine() {
    // A two-character code puts the text at column 5, the list's DescColumn.
    Insert(new std::string(" " + Code + " " + Rest));
}

TLookupKodyPoh::TLookupKodyPoh() : TLookupCisel(2, 2, "Zvláštní pohyby zboží"_kam) {
    DescColumn = 5;
    Fill("CIS_KODP.TXT", kMovements, std::size(kMovements));
    // Added after Fill, because an entry inserted earlier would make Count nonzero and keep the
    // built-in table out. The four blanks leave key positions 2 and 3 blank, the value of an
    // unused movement code.
    Insert(new std::string("    nevyplňuje se"_kam.str()));
}

void TLookupKodyPoh::AddLine() {
    Insert(new std::string(" " + Code + " " + Rest));
}

}  // namespace kavlen

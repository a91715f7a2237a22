/*
 * Lays the job sheet out as a grid of fixed-width rows for the document printer, and lists a
 * sheet's parts and work through the general report run. PrintJobSheet collects the customer,
 * firm, description and terms in a JobSheetPage, opens the printer, and only then takes the page
 * length that ComposeJobSheetPage needs. Composing places the header and vehicle block downwards
 * from the top and the terms and signatures by distance from the bottom; the description and
 * equipment box get the rows between. LinesReport reads the same kind of chain but bypasses the
 * grid.
 */
#include "agendas/job_sheets/job_sheet_print.h"

#include <algorithm>

#include "agendas/job_sheets/job_sheet_files.h"
#include "base/files/program_values.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/code_list_files.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/report_print_dialog.h"
#include "print/report_run.h"
#include "sales/print_blocks/printed_document.h"
#include "sales/prints/invoice_print.h"

namespace kavlen {

namespace {

constexpr int kTermsLines = 20;
constexpr std::size_t kTermsWidth = 78;
constexpr std::uint16_t kJobSheetStyle = 4114;

// The two style codes are characters of the row, so text put at column 2 starts at column 3 and
// everything after it on the row sits two positions further on.
std::string Bold(std::string_view text) {
    return kCodeBoldOn + std::string(text) + kCodeBoldOff;
}
bool Blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Rows and columns count from 1. Each row starts as 90 blanks, so pieces can be put in any order,
// and a later piece overwrites an earlier one.
class Page {
public:
    explicit Page(int rows)
        : rows_(static_cast<std::size_t>(rows), std::string(kJobSheetPageWidth, ' ')) {}
    // Rows beyond the page are not written.
    void Put(int row, int column, std::string_view text) {
        if (row < 1 || row > static_cast<int>(rows_.size())) return;
        std::string& r = rows_[static_cast<std::size_t>(row - 1)];
        r = OverlayText(column, text, r);
        if (r.size() > kJobSheetPageWidth) r.resize(kJobSheetPageWidth);
    }
    // The count is clamped, so a negative one gives no rows and one over the page gives the whole
    // page.
    std::vector<std::string> Rows(int count) const {
        return {rows_.begin(),
                rows_.begin() + std::clamp(count, 0, static_cast<int>(rows_.size()))};
    }

private:
    std::vector<std::string> rows_;
};

}  // namespace

std::string BusinessTermsFileName() {
    return DataDirectory + "\\KVO040.TXT";
}

// Splits at LF and drops CR wherever it stands, so both line-end styles read alike. Empty lines
// inside the text are kept, and a last line without a line end still counts.
std::vector<std::string> ReadBusinessTerms() {
    std::vector<std::string> lines;
    std::string bytes;
    if (ReadWholeFile(BusinessTermsFileName(), bytes) != 0) return lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> PrintedTerms(const std::vector<std::string>& lines) {
    // The cut to 20 lines comes before the trimming: with 17 lines of text, three blank ones and a
    // 21st with text, the 21st is dropped first and 17 remain.
    std::vector<std::string> terms(
        lines.begin(), lines.begin() + std::min<std::size_t>(lines.size(), kTermsLines));
    for (std::string& t : terms)
        if (t.size() > kTermsWidth) t.resize(kTermsWidth);
    while (!terms.empty() && Blank(terms.back())) terms.pop_back();
    return terms;
}

std::vector<std::string> ComposeJobSheetPage(const JobSheetPage& in) {
    const JobSheetRecord& s = in.sheet;
    const PartnerRecord& c = in.customer;
    // Every row written and printed stays within the page.
    const int P = std::min(in.linesPerPage - in.verticalOffset, kJobSheetPageRows);
    const int T = static_cast<int>(in.terms.size());
    // L is the last row of the description and equipment box. The six rows besides the terms are a
    // rule, the returned-parts and price row, a gap, a second rule, the signatures and a blank
    // last row. With P = 63 and T = 5, L is 52, the terms take rows 56 to 60 and the signatures
    // row 62.
    const int L = P - T - 6;
    Page page(kJobSheetPageRows);
    page.Put(1, 39, "Zakázkový list č."_kam);
    page.Put(
        1, 58,
        kCodeBoldWideOn + StripChar('L', ' ', std::string(s.number.View())) + kCodeBoldWideOff);
    page.Put(2, 1, std::string(78, '='));
    page.Put(3, 2, "Zhotovitel: IČO:"_kam);
    page.Put(3, 20, in.firmId);
    page.Put(4, 2, "            DIČ:"_kam);
    page.Put(4, 20, in.firmVatId);
    int rF = 5;
    for (std::size_t i = 0; i < in.firmLines.size(); ++i) {
        const bool last = i + 1 == in.firmLines.size();
        // Blank address lines take no row, but the last one, postal code and town, always takes
        // its own. Name, two blanks and town fill rows 6 and 7.
        if (!last && Blank(in.firmLines[i])) continue;
        page.Put(++rF, 2, in.firmLines[i]);
    }
    page.Put(3, 48, "Objednavatel:"_kam);
    int rC = 5;
    for (const auto* line : {&c.registeredName, &c.further1, &c.further2, &c.street})
        if (!Blank(line->View())) page.Put(++rC, 48, Bold(PadRight(30, std::string(line->View()))));
    ++rC;
    // Six blanks stand in for a missing postal code so that the place keeps its column: code at
    // 41, postal code from 42, separating blank at 48, place from 49, just under the bold names
    // put at 48.
    const std::string postal = c.postcode == 0 ? std::string(6, ' ') : PostalCodeText(c.postcode);
    page.Put(rC, 41, Bold(postal + " " + PadRight(30, std::string(c.place.View()))));
    // The taller of the two address columns sets the length of the border and the start of all
    // that follows. With the customer's postal row at 10 and the firm ending at 7, the rule is row
    // 11, V is 12 and C is 17.
    const int r = std::max(rC, rF);
    for (int row = 3; row <= r; ++row) page.Put(row, 40, "I");
    page.Put(r + 1, 1, std::string(78, '-'));
    const int V = r + 2;
    page.Put(V, 2, Bold("Podvozek  "_kam) + std::string(s.chassis.View()));
    page.Put(V + 1, 2, Bold("Motor     "_kam) + std::string(s.engine.View()));
    page.Put(V + 2, 2, Bold("Palivo    "_kam) + RealToStrDec(s.fuel.ToDouble(), 1) + " l");
    page.Put(V + 3, 2, Bold("Kilometry "_kam) + std::to_string(s.kilometres));
    page.Put(V, 35, Bold("Typ   "_kam) + std::string(s.type.View()));
    page.Put(V + 1, 35, Bold("Barva "_kam) + std::string(s.colour.View()));
    page.Put(V + 2, 35, Bold("SPZ   "_kam) + std::string(s.plate.View()));
    page.Put(V + 3, 35, Bold("Směs  "_kam) + std::string(s.mixture.View()));
    page.Put(V + 2, 56, Bold("Datum přijetí    "_kam) + DateNumToText(s.accepted, 3));
    page.Put(V + 3, 56, Bold("Termín provedení "_kam) + DateNumToText(s.completion, 3));
    page.Put(V + 4, 1, std::string(78, '-'));
    const int C = V + 5;
    page.Put(C, 2, Bold("Popis požadovaných oprav:"_kam));
    // Description lines that would pass row L are left out, so they can't run into the footer.
    for (std::size_t i = 0; i < in.description.size() && C + 1 + static_cast<int>(i) <= L; ++i)
        page.Put(C + 1 + static_cast<int>(i), 2, in.description[i]);
    // Two positions right of the border in the rows below, because the bold heading before it on
    // this row holds two style codes.
    page.Put(C, 64, "I");
    page.Put(C, 66, "Výbava:"_kam);
    // Item k is bit k-1 and stands on row C+1+k. The names are 12 characters once in the file code
    // page, which puts the mark at column 77 on each row.
    for (int k = 1; k <= kEquipmentCount; ++k)
        page.Put(C + 1 + k, 64,
                 Utf8ToCodePage(FileCodePage, kEquipmentNames[k - 1]) + " " +
                     ((s.equipment >> (k - 1)) & 1 ? "X" : "-"));
    for (int row = C + 1; row <= L; ++row) page.Put(row, 62, "I");
    page.Put(L + 1, 1, std::string(78, '-'));
    page.Put(L + 2, 2,
             Bold("Vrácení vyměněných součástí      "_kam) + (s.returnParts == 1 ? "ANO" : "NE"));
    page.Put(L + 2, 46,
             "I " + Bold("Předpokládaná cena "_kam) + RealToStr(s.estimate.ToDouble(), 10, 2) +
                 " Kč"_kam.str());
    for (int i = 0; i < T; ++i) page.Put(L + 4 + i, 1, in.terms[static_cast<std::size_t>(i)]);
    page.Put(L + T + 4, 1, std::string(78, '-'));
    page.Put(L + T + 5, 2, Bold("Technik:  "_kam) + std::string(s.technician.View()));
    page.Put(L + T + 5, 46, "I " + Bold("Objednavatel:  "_kam) + std::string(s.driver.View()));
    return page.Rows(P);
}

void PrintJobSheet(int year, const JobSheetRecord& sheet) {
    JobSheetPage page;
    page.sheet = sheet;
    ReadPartner(sheet.customer, page.customer);
    const SupplierRecord firm = OwnFirmSupplier();
    page.firmLines.assign(firm.lines.begin(), firm.lines.end());
    page.firmId = firm.companyNumber;
    page.firmVatId = firm.vatId;
    page.description = JobSheetChain(year, sheet, kRepairDescription).DescriptionTexts();
    page.terms = PrintedTerms(ReadBusinessTerms());
    page.verticalOffset = Ks3ParConfig.topMargin;
    // Nothing has been printed yet, so a printer that does not open ends the job here without
    // closing any output.
    if (!OpenDocumentPrinter(
            4, "Zakázkový list "_kam.str() + StripChar('L', ' ', std::string(sheet.number.View()))))
        return;
    SetLSTFont(kJobSheetStyle);
    // Must be set before composing, since every footer row is counted from it.
    page.linesPerPage = PageLength;
    const std::string shift(static_cast<std::size_t>(std::max(0, Ks3ParConfig.leftMargin)), ' ');
    // These empty lines are the ones ComposeJobSheetPage subtracts from the page length, so both
    // must use the same offset.
    for (int i = 0; i < page.verticalOffset; ++i) PrintStyledLine("");
    for (const std::string& row : ComposeJobSheetPage(page))
        PrintStyledLine(shift + StripChar('R', ' ', row));
    if (!IsGraphicPrinter()) PrintNewPage();
    ClosePrintOutput();
}

namespace {

class LinesReport : public TDataReport {
public:
    // Heading is static because the base class needs it, and its length as the line width, before
    // lines_ is constructed.
    LinesReport(int year, const JobSheetRecord& sheet)
        : TDataReport(ReportPeriodHeading(), "", static_cast<std::int32_t>(Heading().size()), 62,
                      "Materiál, ND a práce na zakázce "_kam.str() +
                          StripChar('L', ' ', std::string(sheet.number.View())),
                      Heading(), "", ""),
          lines_(year, sheet, kPartsAndWork) {}

    static std::string Heading() {
        return ScreenToFile(ItemCodeHeading()) + " n á z e v                     "_kam.str() +
               "  množství  prod. cena"_kam.str();
    }
    void ReadRecord() override { line_ = lines_.Read(next_++); }
    // next_ is already past the line just read, so with two lines this turns true once the second
    // is in line_. An empty chain is at its end from the start.
    bool AtEnd() override { return next_ >= lines_.Count(); }
    std::int32_t RecordCount() override { return lines_.Count(); }
    void PrintRecord() override {
        // The widths 10 and 12 match the quantity and price parts of Heading; change them
        // together.
        PrintLine(FileToInput(FormatItemCode(line_.item.View()) + " " +
                              PadRight(30, std::string(line_.text.View()))) +
                  RealToStr(line_.quantity.ToDouble(), 10, 2) +
                  RealToStr(line_.price.ToDouble(), 12, 2));
    }

private:
    JobSheetChain lines_;
    JobSheetLine line_{};
    std::int32_t next_ = 0;
};

}  // namespace

std::unique_ptr<TDataReport> JobSheetLinesReport(int year, const JobSheetRecord& sheet) {
    return std::make_unique<LinesReport>(year, sheet);
}

void PrintJobSheetLines(int year, const JobSheetRecord& sheet) {
    PrintReport("", {}, JobSheetLinesReport(year, sheet), 0);
}

}  // namespace kavlen

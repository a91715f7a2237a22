// The excise-duty note: the general sentence, the product lines of diesel
// and oil, and the short form without details.

#include "sales/print_blocks/excise_note.h"

#include <gtest/gtest.h>

#include "base/text/code_page_literal.h"
#include "core/program_ini.h"
#include "print/channel/czech_printer.h"
#include "sales/print_blocks/print_doc_test_support.h"
#include "sales/print_blocks/printed_document.h"

namespace kavlen {
namespace {

// The cases replace the excise entries in the program-wide settings, so these are reset after the
// test.
class ExciseNoteTest : public testing::PrintedDocFixture {
protected:
    void TearDown() override {
        GlobalSettings = GlobalIniSettings{};
        PrintedDocFixture::TearDown();
    }
};

TEST_F(ExciseNoteTest, SentenceProductLinesOrTheShortForm) {
    // The expected texts are literals in the Kamenický code page; with the printer in the same
    // mode the captured lines can be compared with them directly.
    CzechSettings.mode = kCzechKamenicky;
    struct Case {
        const char* name;
        std::vector<ExciseProofEntry> entries;
        ExciseDuties duties;
        std::vector<std::string> expected;  // the printed lines, empty lines included
    };
    ExciseDuties otherKind{}, diesel{}, none{};
    otherKind[3] = 12.5;
    diesel[kExciseDiesel] = 109.5;
    diesel[6] = 99;  // kind 6 never counts
    // The first case shows that the entries alone choose the long form: without diesel duty the
    // sentence stands with no product line. In the short form the total must be 109.50; counting
    // kind 6 would make it 208.50.
    const std::vector<Case> cases = {
        {"a diesel entry and duty of other kinds only: the sentence alone",
         {{"NAFTA", "27102011", 10.95}},
         otherKind,
         {"", std::string("V ceně zboží je obsažena spotřební daň."_kam), ""}},
        {"the diesel line with its code, rate and duty",
         {{"NAFTA", "27102011", 10.95}},
         diesel,
         {"", std::string("V ceně zboží je obsažena spotřební daň."_kam),
          std::string(
              "Nafta motorová, kód nomenklatury 27102011, 10.95 Kč/l, celkem 109.50 Kč."_kam),
          ""}},
        {"rates 0 give the short form with the total",
         {{"NAFTA", "27102011", 0}, {"OLEJ", "2710", 0}},
         diesel,
         {"", std::string("V ceně zboží je obsažena spotřební daň ve výši 109.50 Kč"_kam), ""}},
        {"no duty prints nothing", {{"NAFTA", "27102011", 10.95}}, none, {}},
    };
    for (const Case& c : cases) {
        // The entries are set before the call because PrintExciseNote reads them while printing. A
        // new document per case starts its line counter afresh.
        GlobalSettings.exciseProof = c.entries;
        TPrintedDoc doc;
        const auto lines = PlainLines(OnPort([&] { PrintExciseNote(doc, c.duties); }));
        EXPECT_EQ(lines, c.expected) << c.name;
        EXPECT_EQ(doc.LineNo, c.expected.empty() ? 0 : 3) << c.name;
    }
}

}  // namespace
}  // namespace kavlen

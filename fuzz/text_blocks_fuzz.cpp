// The text-block file KAVLEN.RES as a firm's own tool left it: a directory
// of numbered blocks of lines, read by every printing routine's reader.

#include <array>
#include <string>

#include "base/messages/in_out_error.h"
#include "base/text_block_file.h"
#include "fuzz/fuzz_support.h"

// Stores the input as the text-block file, opens it once and passes the same object through the
// readers in turn. An EInOutError or the program's end, thrown at any step, skips the readers that
// remain and still counts as a handled input, so other exceptions and crashes are what stand out.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    static const fuzz::Setup setup;
    setup.Write("KAVLEN.RES", data, size);
    try {
        TTxtResources texts("F:\\KAVLEN.RES");
        texts.Close();
        std::array<std::string, 27> header;
        std::array<std::string, 21> closing;
        std::array<std::string, 6> notes;
        std::array<std::string, 4> layout;
        std::array<std::string, 8> status;
        std::string line;
        ReadInvoiceHeaderTexts(texts, header);
        ReadDocumentClosingTexts(texts, closing);
        // The closing array here, and status further down, are filled by two readers in turn, so
        // the second starts with whatever strings the first left.
        ReadSalesSlipTexts(texts, closing);
        ReadStockDocumentNotes(texts, notes);
        for (std::uint16_t block = 4; block <= 7; ++block)
            ReadStockDocumentLayoutTexts(texts, block, layout);
        for (std::uint16_t block = 8; block <= 11; ++block)
            ReadPostingRuleCaption(texts, block, line, 40);
        ReadStockJournalTitle(texts, 0, line, 60);
        ReadStockJournalCaption(texts, 1, line, 60);
        ReadStockStatusTexts(texts, status);
        ReadStockStatusColumnTexts(texts, status);
    } catch (const EInOutError&) {
    } catch (const fuzz::ProgramEnd&) {
    }
    return 0;
}

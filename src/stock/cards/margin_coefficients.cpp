/*
 * Keeps the group coefficients on disk as one raw block and uses them to turn a price into crowns
 * with a margin. No table stays in memory: a lookup reads the whole file again, and a change reads
 * the table, replaces one entry and writes the whole back. The price rule picks a coefficient
 * first, converts the price, then multiplies and rounds.
 */
#include "stock/cards/margin_coefficients.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "core/program/site_rules.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/host_path.h"

namespace kavlen {

namespace {

constexpr std::size_t kTableBytes = sizeof(MarginCoefficientTable);

void WriteTable(const MarginCoefficientTable& table) {
    const std::string bytes(reinterpret_cast<const char*>(table.data()), kTableBytes);
    if (ReplaceFileContents(KoefFileName(), bytes) != 0)
        FatalError(std::string("Chyba zápisu souboru "_kam) + KoefFileName());
}

}  // namespace

std::string KoefFileName() {
    return DataDirectory + "\\KOEF.DAT";
}

MarginCoefficientTable ReadMarginCoefficients() {
    MarginCoefficientTable table{};
    if (!FileOrFolderExists(KoefFileName())) {
        WriteTable(table);
        return table;
    }
    std::ifstream in(HostPath(KoefFileName()), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that did not open leaves the stream failed without end of file, so it is reported
    // here and not as a damaged one.
    if (!in.good() && !in.eof())
        FatalError(std::string("Chyba čtení souboru "_kam) + KoefFileName());
    // A longer file passes; its bytes beyond the first 600 are ignored.
    if (bytes.size() < kTableBytes)
        FatalError(std::string("Poškozený soubor "_kam) + KoefFileName());
    std::memcpy(table.data(), bytes.data(), kTableBytes);
    return table;
}

void SetMarginCoefficient(int group, double coefficient) {
    if (group < 1 || group > 99) return;
    MarginCoefficientTable table = ReadMarginCoefficients();
    table[static_cast<std::size_t>(group)] = coefficient;
    WriteTable(table);
}

double MarginCoefficient(int group) {
    const MarginCoefficientTable table = ReadMarginCoefficients();
    return group >= 1 && group <= 99 ? table[static_cast<std::size_t>(group)].ToDouble() : 0;
}

double ItemMarginCoefficient(int markupPercent, int group) {
    if (markupPercent != 0) return RoundMoney(1 + markupPercent / 100.0);
    return MarginCoefficient(group);
}

void ApplyMarginCoefficient(double& price, int markupPercent, int group) {
    // k = 0 means no margin and leaves the converted price as it is; a markup of 15 gives k =
    // 1.15, whatever the group's entry says.
    const double k = MarginCoefficientsUsed() ? ItemMarginCoefficient(markupPercent, group) : 0;
    ConvertToHomeInPlace(price);
    if (k > 0) price = RoundMoney(price * k);
}

}  // namespace kavlen

/*
 * Feeds a line report from a vector of rows, so that a test knows the figures to expect.
 * ReadRecord copies one row into three fields whose addresses the constructor has registered as
 * break and sum fields, and PrintRecord prints from the same fields. AtEnd has to be asked before
 * each ReadRecord, and since the position is not set back, one object serves for one pass over its
 * rows.
 */
#pragma once
// The sample report of the print tests: two break levels (group text, item
// number), one sum (quantity) and a footer block of two paragraphs after the
// totals, over rows given by the test.

#include <memory>
#include <vector>

#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/short_string.h"
#include "print/report_run.h"

namespace kavlen {

struct SampleRow {
    const char* group;
    std::int16_t item;
    double quantity;
};

class SampleReport : public TDataReport {
public:
    explicit SampleReport(std::vector<SampleRow> rows)
        : TDataReport("Sklad", "Test", 40, 12, "Přehled skladu"_kam, "Skupina Polozka    Mnozstvi",
                      "", ""),
          rows_(std::move(rows)) {
        PrintDate = EncodeDateNum(1, 2, 2005);
        AddBreakField('S', 3, &group_);
        AddBreakField('I', 3, &item_);
        AddSumField('R', 10, 2, &quantity_);
        auto group = std::make_unique<TReportGroup>(this);
        // Levels count from the inside, break fields in the order they were added: level 2 goes
        // with field 1, the group text, and level 1 with field 2, the item number.
        group->HeaderRoutine = [](TLineReport& r) {
            if (r.Level() == 2) r.PrintLine("Skupina " + r.FormatBreakField(1));
            if (r.Level() == 1) r.PrintLine("  Polozka" + r.FormatBreakField(2));
        };
        group->FooterRoutine = [](TLineReport& r) {
            if (r.Level() == 1) r.PrintLine("  Soucet" + r.FormatSum(1));
            if (r.Level() == 2) {
                r.PrintLine("Soucet " + r.FormatBreakField(1) + r.FormatSum(1) + " pocet " +
                            std::to_string(r.Group->RecordCount));
            }
        };
        SetGroup(std::move(group));
    }
    void PrintRecord() override { PrintLine("    " + RealToStr(quantity_, 10, 2)); }
    void PrintTotals() override {
        PrintLine("Celkem" + FormatSum(1));
        PrintFooterLines({"Tato sestava byla vytvorena programem pro sklad a obchod", "", "Konec"},
                         3);
    }
    void ReadRecord() override {
        const SampleRow& row = rows_[next_++];
        group_ = row.group;
        item_ = row.item;
        quantity_ = row.quantity;
    }
    bool AtEnd() override { return next_ >= rows_.size(); }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(rows_.size()); }

    ShortString<3> group_;
    std::int16_t item_ = 0;
    Real48 quantity_;

private:
    std::vector<SampleRow> rows_;
    std::size_t next_ = 0;
};

// The quantities come to 3.5 and 3 for the two items of AAA, 6.5 for that group, 4 for BBB and
// 10.5 in all.
inline const std::vector<SampleRow> kRows = {
    {"AAA", 1, 1.5}, {"AAA", 1, 2}, {"AAA", 2, 3}, {"BBB", 1, 4}};

}  // namespace kavlen

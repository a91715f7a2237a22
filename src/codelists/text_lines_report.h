#pragma once
// A line report over lines made beforehand: the small code-list reports
// collect and sort their lines first, then print them one by one through the
// print dialog and its outputs.

#include <string>
#include <vector>

#include "print/report_run.h"

namespace kavlen {

class TTextLinesReport : public TDataReport {
public:
    TTextLinesReport(std::string_view title, std::string_view rightTitle, int width, int pageLength,
                     std::string_view name, std::string_view head1, std::string_view head2,
                     std::vector<std::string> lines)
        : TDataReport(title, rightTitle, width, pageLength, name, head1, head2, ""),
          lines_(std::move(lines)) {}
    void ReadRecord() override { ++next_; }
    bool AtEnd() override { return next_ >= static_cast<std::int32_t>(lines_.size()); }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(lines_.size()); }
    void PrintRecord() override { PrintLine(lines_[static_cast<std::size_t>(next_ - 1)]); }

private:
    std::vector<std::string> lines_;
    std::int32_t next_ = 0;
};

}  // namespace kavlen

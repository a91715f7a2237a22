// The packaging return block: heading, price list and the frame of totals.

#include "sales/print_blocks/packaging_return.h"

#include <gtest/gtest.h>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "sales/print_blocks/print_doc_test_support.h"
#include "sales/print_blocks/printed_document.h"

namespace kavlen {
namespace {

// Runs the block against a captured port with readable style tags, which PlainLines strips so that
// positions can be compared.
class PackagingReturnTest : public testing::PrintedDocFixture {};

// With both groups at 0 the item part is empty, leaving four heading lines and eight frame lines.
// The base TPrintedDoc has empty page hooks, so no page header adds to the twelve.
TEST_F(PackagingReturnTest, WithoutPackagingGroupsTheFrameAndTotalsStillPrint) {
    BusinessConfig.receivedPackagingGroup = BusinessConfig.ownPackagingGroup = 0;
    EXPECT_TRUE(PackagingLines().empty());
    TPrintedDoc doc;
    const auto lines = PlainLines(OnPort([&] { PrintPackagingReturn(doc, 1234.5); }));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1].substr(0, 5), "Vratk");
    EXPECT_EQ(lines[2], "============ ");
    EXPECT_EQ(lines[6], std::string(78, '-'));
    EXPECT_EQ(lines[7].size(), 78u);
    // The amount starts at offset 65, right after the padded label.
    EXPECT_EQ(lines[7].substr(65), RealToStr(1234.5, 13, 2)) << "the delivered total";
    EXPECT_EQ(lines[11], Spaces(46) + std::string(32, '='));
    EXPECT_EQ(doc.LineNo, 12);
}

}  // namespace
}  // namespace kavlen

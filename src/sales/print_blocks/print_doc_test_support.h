#pragma once
// The print station of the document-print tests with a printer set-up whose
// control strings are readable tags: "<P>" pica, "<E>" elite, "<C>"/"</C>"
// condensed, "<W>"/"</W>" double width, "<B>"/"</B>" bold.

#include <functional>
#include <string>

#include "print/channel/print_channel.h"
#include "stock/prints/stock_print_test_support.h"

namespace kavlen::testing {

class PrintedDocFixture : public StockPrintTest {
protected:
    void SetUp() override {
        StockPrintTest::SetUp();
        PrinterSetupRecord setup = DefaultPrinterSetup();
        setup.Init = "";
        setup.Draft = "<Dr>";
        setup.Pica = "<P>";
        setup.Elite = "<E>";
        setup.Cond = "<C>";
        setup.NoCond = "</C>";
        setup.Double = "<W>";
        setup.NoDouble = "</W>";
        setup.Bold = "<B>";
        setup.NoBold = "</B>";
        setup.User1 = setup.User2 = setup.User3 = "";
        SetPrinterSetup(setup);
    }
    // What the routine sends to port LPT1 after the opening style.
    std::string OnPort(const std::function<void()>& print) {
        std::remove(PortFile().c_str());
        EXPECT_EQ(OpenPortOutput("LPT1:"), 0);
        print();
        ClosePrintOutput();
        std::string bytes = PortBytes();
        if (bytes.rfind("<P>", 0) == 0) bytes.erase(0, 3);  // the style every opened port starts in
        return bytes;
    }
    // The port bytes without the tags, split into lines.
    static std::vector<std::string> PlainLines(const std::string& bytes) {
        std::string plain;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '<') {
                const std::size_t end = bytes.find('>', i);
                if (end != std::string::npos) {
                    i = end;
                    continue;
                }
            }
            plain += bytes[i];
        }
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t at; (at = plain.find("\r\n", start)) != std::string::npos; start = at + 2)
            lines.push_back(plain.substr(start, at - start));
        if (start < plain.size()) lines.push_back(plain.substr(start));
        return lines;
    }
};

}  // namespace kavlen::testing

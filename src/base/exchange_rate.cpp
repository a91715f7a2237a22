/*
 * Keeps one global exchange rate, converts prices with it and moves it to and from a file as the
 * raw bytes of the record. Loading falls back to saving when the file is missing, and replaces the
 * global only after a complete read.
 */
#include "base/exchange_rate.h"

#include <cstring>
#include <string>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"

namespace kavlen {

// With rate 0 each converted price becomes 0 until a rate is loaded or assigned.
ExchangeRate CurrentExchangeRate{ShortString<15>("EUR"), 1, Real48()};

void ForeignPriceToCrowns(Real48& price) {
    long double value = static_cast<long double>(price) * CurrentExchangeRate.rate;
    // At 18.5 crowns for 100 units, a price of 1000 gives 18500 and then 185. A count of 0 or less
    // skips the division.
    if (CurrentExchangeRate.unitCount > 0) value /= CurrentExchangeRate.unitCount;
    price = Real48(value);
}

bool SaveExchangeRateFile(std::string_view fileName) {
    FileHandle file;
    int result = file.Create(fileName, kOpenReadWrite | kShareDenyNone);
    if (result == 0) result = file.Write(0, &CurrentExchangeRate, sizeof(ExchangeRate));
    // Closed explicitly so that an error on closing is reported too.
    if (result == 0) result = file.Close();
    if (result != 0) {
        ShowIOError(fileName, result);
        return false;
    }
    return true;
}

bool LoadExchangeRateFile(std::string_view fileName) {
    FileHandle file;
    int result = file.Open(fileName, kOpenRead | kShareDenyNone);
    if (result == kErrorFileNotFound || result == kErrorPathNotFound) {
        return SaveExchangeRateFile(fileName);
    }
    std::int64_t size = 0;
    if (result == 0) result = file.Size(&size);
    if (result != 0) {
        ShowIOError(fileName, result);
        return false;
    }
    if (size != static_cast<std::int64_t>(sizeof(ExchangeRate))) {
        std::string text(fileName);
        text += ":\r";
        text += "Soubor kurzu je poškozen (má "_kam.view();
        text += std::to_string(size);
        text += " bajtů, má mít 24)."_kam.view();
        ShowErrorBox(text);
        return false;
    }
    // Read into a local record, so a failed read leaves the current rate untouched.
    ExchangeRate rate;
    std::size_t done = 0;
    result = file.Read(0, &rate, sizeof rate, &done);
    // The size was right a moment ago, but the file may have become shorter before the read.
    if (result == 0 && done != sizeof rate) result = 100;  // read past the end
    if (result != 0) {
        ShowIOError(fileName, result);
        return false;
    }
    CurrentExchangeRate = rate;
    return true;
}

}  // namespace kavlen

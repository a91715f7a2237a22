#include "tools/data_description.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>

#include "base/messages/error_text.h"
#include "base/messages/exclusive_file.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/host_path.h"

namespace kavlen {
namespace {

std::string Upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// A whole number of at most 9 digits; nothing else.
bool WholeNumber(std::string_view text, std::int32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

std::string RightAligned(std::string text, std::int32_t width) {
    if (static_cast<std::int32_t>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

template <typename T>
T Load(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void Store(std::uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

// The bytes behind a length byte, limited by the field.
std::string_view Counted(const TFieldDesc& field, const std::uint8_t* at) {
    std::size_t n = std::min<std::size_t>(at[0], field.size - 1);
    return {reinterpret_cast<const char*>(at + 1), n};
}

void StoreCounted(const TFieldDesc& field, std::uint8_t* at, std::string_view bytes) {
    std::size_t n = std::min<std::size_t>(bytes.size(), field.size - 1);
    std::memset(at, 0, field.size);
    at[0] = static_cast<std::uint8_t>(n);
    std::memcpy(at + 1, bytes.data(), n);
}

}  // namespace

std::int32_t DescribedFieldSize(char type, std::int32_t length, std::int32_t decimals) {
    switch (type) {
        case 'A':
            return decimals > 0 ? decimals + 1 : length / 3 * 2 + 1;
        case 'B':
        case 'h':
            return 1;
        case 'D':
        case 'H':
        case 'I':
        case 'W':
            return 2;
        case 'L':
            return 4;
        case 'P':
            return (length + 1) / 2 + 1;
        case 'R':
            return 6;
        case 'S':
            return length + 1;
        default:
            return 0;
    }
}

bool ParseDescription(const std::vector<std::string>& lines, std::vector<TFieldDesc>& fields,
                      std::string& error) {
    fields.clear();
    std::int32_t offset = 0;
    for (const std::string& raw : lines) {
        std::string_view line = raw;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\0'))
            line.remove_suffix(1);
        if (line.empty() || line == "0") continue;
        if (Upper(line).find("INDEX_ACCESS") != std::string::npos) continue;
        auto tokens = Tokens(line);
        if (tokens.empty()) continue;
        TFieldDesc field;
        field.name = Upper(tokens[0].substr(0, 6));
        if (tokens.size() < 2) {
            error = field.name + std::string(": chybí typ údaje"_kam.str());
            return false;
        }
        char type = tokens[1][0];
        field.type =
            type == 'h' ? 'h' : static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
        if (tokens.size() < 3) {
            error = field.name + std::string(": chybí délka výst. řetězce."_kam.str());
            return false;
        }
        if (!WholeNumber(tokens[2], field.length) || field.length < 1 || field.length > 255) {
            error = field.name + std::string(": špatná délka výst. řetězce."_kam.str());
            return false;
        }
        if (tokens.size() > 3 &&
            (!WholeNumber(tokens[3], field.decimals) || field.decimals > 254)) {
            error = field.name + std::string(": špatný počet des. míst"_kam.str());
            return false;
        }
        if (field.type == 'D') {
            field.length = field.length <= 8 ? 8 : 10;
            field.decimals = field.length > 9 ? 3 : 2;
        }
        field.size = DescribedFieldSize(field.type, field.length, field.decimals);
        if (field.size == 0) {
            error = field.name + std::string(" špatný typ"_kam.str());
            return false;
        }
        field.offset = offset;
        offset += field.size;
        if (offset > kMaxDescribedRecord) {
            error = field.name + std::string(": popis je delší než největší věta"_kam.str());
            return false;
        }
        fields.push_back(std::move(field));
    }
    if (fields.empty()) {
        error = std::string("Popis neobsahuje žádný údaj"_kam.str());
        return false;
    }
    return true;
}

std::string DescribedFieldText(const TFieldDesc& f, const std::uint8_t* record) {
    const std::uint8_t* at = record + f.offset;
    switch (f.type) {
        case 'A': {
            std::string text = UnpackRadix40(Counted(f, at));
            if (static_cast<std::int32_t>(text.size()) > f.length) text.resize(f.length);
            return text;
        }
        case 'B':
            return RightAligned(std::to_string(at[0]), f.length);
        case 'D':
            return DateNumToText(Load<std::uint16_t>(at), f.decimals);
        case 'H':
            return ByteToHex(at[1]) + ByteToHex(at[0]);
        case 'I':
            return RightAligned(std::to_string(Load<std::int16_t>(at)), f.length);
        case 'L':
            return RightAligned(std::to_string(Load<std::int32_t>(at)), f.length);
        case 'P': {
            std::string digits = BcdToDigits(Counted(f, at));
            if (static_cast<std::int32_t>(digits.size()) > f.length) digits.resize(f.length);
            return digits;
        }
        case 'R': {
            Real48 value;
            std::memcpy(value.bytes, at, 6);
            return RealToStr(static_cast<long double>(value), std::max(0, f.length - f.decimals),
                             f.decimals);
        }
        case 'S': {
            std::string text(Counted(f, at));
            if (static_cast<std::int32_t>(text.size()) > f.length) text.resize(f.length);
            return text;
        }
        case 'W':
            return RightAligned(std::to_string(Load<std::uint16_t>(at)), f.length);
        case 'h':
            return ByteToHex(at[0]);
        default:
            return {};
    }
}

void SetDescribedFieldText(const TFieldDesc& f, std::uint8_t* record, std::string_view text) {
    std::uint8_t* at = record + f.offset;
    std::string trimmed(text);
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(trimmed.begin());
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    switch (f.type) {
        case 'A':
            StoreCounted(
                f, at,
                PackRadix40(Upper(text.substr(0, std::min<std::size_t>(text.size(), f.length)))));
            break;
        case 'B':
            at[0] = static_cast<std::uint8_t>(TextToInt(trimmed));
            break;
        case 'I':
            Store(at, static_cast<std::int16_t>(TextToInt(trimmed)));
            break;
        case 'L':
            Store(at, static_cast<std::int32_t>(TextToLong(trimmed)));
            break;
        case 'W':
            Store(at, static_cast<std::uint16_t>(TextToLong(trimmed)));
            break;
        case 'D':
            Store(at, static_cast<std::uint16_t>(DateTextToNum(trimmed, 3)));
            break;
        case 'H': {
            std::string hex = Upper(trimmed);
            if (hex.size() < 4) hex.insert(0, 4 - hex.size(), '0');
            at[1] = HexToByte(hex.substr(0, 2));
            at[0] = HexToByte(hex.substr(2, 2));
            break;
        }
        case 'h': {
            std::string hex = Upper(trimmed);
            if (hex.size() < 2) hex.insert(0, 2 - hex.size(), '0');
            at[0] = HexToByte(hex);
            break;
        }
        case 'P': {
            std::string digits = trimmed.substr(0, std::min<std::size_t>(trimmed.size(), f.length));
            StoreCounted(f, at, DigitsToBcd(digits));
            break;
        }
        case 'R': {
            double value = 0;
            try {
                value = StrToReal(trimmed);
            } catch (const RealRangeError&) {
                value = 0;
            }
            Real48 stored(value);
            std::memcpy(at, stored.bytes, 6);
            break;
        }
        case 'S':
            StoreCounted(f, at, text.substr(0, std::min<std::size_t>(text.size(), f.length)));
            break;
        default:
            break;
    }
}

// --- the described file

TDescribedFile::TDescribedFile(char mode, std::string fileName, std::string descriptionName)
    : fileName_(std::move(fileName)) {
    if (mode != 'R' && mode != 'W') return;
    if (descriptionName.find('.', descriptionName.find_last_of("\\/:") == std::string::npos
                                      ? 0
                                      : descriptionName.find_last_of("\\/:")) == std::string::npos)
        descriptionName += ".DPS";
    if (!ReadDescriptionFile(descriptionName)) return;
    buffer_.assign(recordSize_, 0);
    opened_ = OpenData(mode == 'W');
}

TDescribedFile::~TDescribedFile() = default;

void TDescribedFile::Error(std::string_view storedText) {
    ShowErrorBox(storedText);
}

bool TDescribedFile::ReadDescriptionFile(const std::string& name) {
    std::ifstream in(HostPath(name), std::ios::binary);
    if (!in) {
        Error(std::string("Nenalezen soubor "_kam.str()) + name);
        return false;
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line) && lines.size() < 100000) lines.push_back(line);
    std::string error;
    if (!ParseDescription(lines, fields_, error)) {
        Error(error);
        return false;
    }
    recordSize_ = fields_.back().offset + fields_.back().size;
    return true;
}

bool TDescribedFile::OpenData(bool create) {
    int mode = kOpenReadWrite | kShareDenyNone;
    int result = create ? file_.Create(fileName_, mode) : file_.Open(fileName_, mode);
    if (result == 2 || result == 3) {
        Error(std::string("Nenalezen soubor "_kam.str()) + fileName_);
        return false;
    }
    if (result != 0) {
        Error(ErrorNumberText(result) + " " + fileName_);
        return false;
    }
    std::int64_t size = 0;
    if (file_.Size(&size) != 0 || size % recordSize_ != 0) {
        Error(std::string("Délka souboru neodpovídá popisu věty: "_kam.str()) + fileName_);
        file_.Close();
        return false;
    }
    position_ = 0;
    return true;
}

bool TDescribedFile::Reopen() {
    file_.Close();
    opened_ = !fields_.empty() && OpenData(false);
    return opened_;
}

std::int64_t TDescribedFile::FileRecords() {
    std::int64_t size = 0;
    if (!opened_ || file_.Size(&size) != 0) return 0;
    return size / recordSize_;
}

bool TDescribedFile::ReadRecord() {
    if (!opened_) return false;
    std::size_t done = 0;
    int result = file_.Read(position_ * recordSize_, buffer_.data(), buffer_.size(), &done);
    if (result != 0 || done != buffer_.size()) {
        Error(result != 0 ? ErrorNumberText(result) + " " + fileName_
                          : std::string("Věta za koncem souboru "_kam.str()) + fileName_);
        return false;
    }
    ++position_;
    return true;
}

bool TDescribedFile::WriteRecord() {
    if (!opened_) return false;
    std::unique_ptr<ExclusiveFile> lock;
    if (!UpdateLockName.empty()) {
        lock = std::make_unique<ExclusiveFile>(UpdateLockName);
        if (!lock->ok()) {
            Error(lock->error());
            return false;
        }
    }
    int result = file_.Write(position_ * recordSize_, buffer_.data(), buffer_.size());
    if (result != 0) {
        Error(ErrorNumberText(result) + " " + fileName_);
        return false;
    }
    ++position_;
    return true;
}

void TDescribedFile::ClearBuffer() {
    std::fill(buffer_.begin(), buffer_.end(), 0);
}

const TFieldDesc* TDescribedFile::Field(std::string_view name) const {
    std::string key = Upper(name);
    for (const TFieldDesc& f : fields_)
        if (f.name == key) return &f;
    return nullptr;
}

std::string TDescribedFile::FieldText(std::string_view name) const {
    const TFieldDesc* f = Field(name);
    return f ? DescribedFieldText(*f, buffer_.data()) : std::string();
}

void TDescribedFile::SetFieldText(std::string_view name, std::string_view text) {
    if (const TFieldDesc* f = Field(name)) SetDescribedFieldText(*f, buffer_.data(), text);
}

}  // namespace kavlen

/*
 * Turns the flat key and value list of an INI section into checked supplier price-file
 * descriptions, and opens or closes a fixed group of supplier files. The loader walks the entries
 * once, starting a new description at each further SOUBOR. DELKAVETY opens the named file, and
 * only after that does FillField take the remaining keys, so the order of entries in the section
 * matters. IsValid then adjusts and judges each description before it may join the collection.
 */
#include "partners/prices/supplier_price_lists.h"

#include <cctype>
#include <filesystem>

#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/ini_tokens.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"

namespace kavlen {

bool SupplierDescriptionsFirstLoad = true;

namespace {

constexpr std::size_t kMaxFileName = 80;
constexpr int kMaxKeyLength = 13;

// Splits on commas and keeps the order, so "12,8,2" gives {12, 8, 2}; callers pick the parts by
// index.
std::vector<int> Numbers(std::string_view value) {
    std::vector<int> numbers;
    for (const std::string& part : SplitText(std::string(value), ','))
        numbers.push_back(TextToLong(StripChar('B', ' ', part)));
    return numbers;
}

// A part left out of the INI value reads as 0. IsValid turns down a key or price position of 0,
// while a key length of 0 becomes 13.
int NumberAt(const std::vector<int>& numbers, std::size_t i) {
    return i < numbers.size() ? numbers[i] : 0;
}

bool OpenShared(FileHandle& file, std::string_view name) {
    return file.Open(name, kOpenRead | kShareDenyNone) == 0;
}

// A drive letter the drive map cannot place.
bool DriveMissing(std::string_view name, char& letter) {
    // Names without a leading letter and colon give false before letter is written, so the caller
    // may use letter only after a true result.
    if (name.size() < 2 || name[1] != ':' || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    const auto folder = DriveFolder(letter);
    std::error_code ec;
    // The error_code form reports a failed lookup as false instead of throwing, so an unreadable
    // folder counts as a missing drive.
    return !folder || !std::filesystem::is_directory(*folder, ec);
}

// Unknown keys are passed over, and a repeated key overwrites the earlier value.
void FillField(TSupplierPriceFile& d, std::string_view key, std::string_view value) {
    const std::vector<int> n = Numbers(value);
    if (key == "MS") {
        d.materialGroup = StripChar('B', ' ', value);
    } else if (key == "KLIC") {
        d.keyPosition = NumberAt(n, 0);
        d.keyLength = NumberAt(n, 1);
    } else if (key == "NAZEV") {
        d.namePosition = NumberAt(n, 0);
        d.nameLength = NumberAt(n, 1);
    } else if (key == "CENA") {
        d.pricePosition = NumberAt(n, 0);
        d.priceLength = NumberAt(n, 1);
        d.priceDecimals = NumberAt(n, 2);
        // The divisor follows the decimals just read: "40,8,2" gives position 40, length 8 and
        // divisor 100. Counts outside 1..3 give 1.
        d.priceDivisor = d.priceDecimals == 1   ? 10
                         : d.priceDecimals == 2 ? 100
                         : d.priceDecimals == 3 ? 1000
                                                : 1;
    } else if (key == "INDEXCENY") {
        d.priceLevel = NumberAt(n, 0);
    } else if (key == "TYPKLIC") {
        d.keyType = NumberAt(n, 0);
    } else if (key == "VYPUSTIT") {
        d.dropCharacters = std::string(value.substr(0, 8));
    } else if (key == "ABC123") {
        // The presence of the key is enough; its value is not looked at.
        d.abc123 = true;
    } else if (key == "MENA") {
        d.currency = std::string(value.substr(0, 3));
    }
}

}  // namespace

// Changes the object as well as judging it: the length must be normalised first because the range
// check below uses it. Positions count from 1 and the last two characters of lineLength are out of
// bounds. With lineLength 80 and keyLength 13, keyPosition 66 ends at 78 and passes, while 67
// fails.
bool TSupplierPriceFile::IsValid() {
    if (keyLength < 1 || keyLength > kMaxKeyLength) keyLength = kMaxKeyLength;
    if (keyType < 0 || keyType > 1) keyType = 0;
    const bool group = materialGroup.size() == 2 && IsAllDigits(materialGroup);
    return hasFile && group && keyPosition > 0 && keyPosition + keyLength - 1 <= lineLength - 2 &&
           pricePosition > 0 && pricePosition + priceLength - 1 <= lineLength - 2 &&
           keyLength <= kMaxKeyLength && priceLength <= 16 && priceDecimals <= 2;
}

void SupplierFiles::Open() {
    const std::string data = DataDirectory + "\\";
    // The second file is tried only when the first cannot be opened. Failures are not reported,
    // which is why Close asks each handle whether it is open.
    if (!OpenShared(diskczsl, data + "DISKCZSL.TXT"))
        OpenShared(disk2048, WorkingPeriod.YearDataDir + "DISK2048.HFT");
    OpenShared(tolven, data + "TOLVEN.TXT");
    OpenShared(et009dm, data + "ET009DM.ASC");
    OpenShared(traktory, data + "TRAKTORY.TXT");
}

void SupplierFiles::Close() {
    for (FileHandle* f : {&diskczsl, &disk2048, &tolven, &et009dm, &traktory})
        if (f->IsOpen()) f->Close();
}

void LoadSupplierDescriptions(std::unique_ptr<TCenikyDod>& collection) {
    collection = std::make_unique<TCenikyDod>();
    std::vector<std::pair<std::string, std::string>> entries;
    const std::string& dir = DataDirectory;
    // With data in F:\FIRMA the section is first looked for in C:\FIRMA\KAVLEN.INI, and the data
    // directory's own file is read only if that gives nothing. Data already on C: skips this step,
    // as both names would be the same.
    if (dir.size() >= 2 && dir[1] == ':' && std::toupper(static_cast<unsigned char>(dir[0])) != 'C')
        entries = ReadIniEntries("C" + dir.substr(1) + "\\KAVLEN.INI", "Dodavatelsky_cenik");
    if (entries.empty()) entries = ReadIniEntries(dir + "\\KAVLEN.INI", "Dodavatelsky_cenik");
    // Leaving here keeps the new, empty collection and does not touch the first-load flag.
    if (entries.empty()) return;

    std::string pendingName;
    // The first entry is dealt with before the loop, so scanning starts at the second. INDEXCENY
    // in first place sets the default level; later on it belongs to a description.
    std::size_t i = 1;
    if (entries[0].first == "INDEXCENY")
        collection->defaultLevel = NumberAt(Numbers(entries[0].second), 0);
    if (entries[0].first == "SOUBOR") pendingName = entries[0].second.substr(0, kMaxFileName);

    // A SOUBOR that ends the section leaves no entries but a pending name, which still needs its
    // own pass to be checked and reported.
    while (i < entries.size() || !pendingName.empty()) {
        auto d = std::make_unique<TSupplierPriceFile>();
        d->fileName = pendingName;
        pendingName.clear();
        for (; i < entries.size(); ++i) {
            const auto& [key, value] = entries[i];
            if (key == "SOUBOR") {
                if (d->fileName.empty()) {
                    d->fileName = value.substr(0, kMaxFileName);
                    continue;
                }
                pendingName = value.substr(0, kMaxFileName);
                // Steps past this SOUBOR, since its name already waits in pendingName for the next
                // description.
                ++i;
                break;
            }
            if (key == "DELKAVETY") {
                const int length = NumberAt(Numbers(value), 0);
                // A description opens at most one file: once hasFile is set, a further DELKAVETY
                // changes nothing.
                if (length > 0 && !d->hasFile && !d->fileName.empty() &&
                    OpenShared(d->file, d->fileName)) {
                    d->hasFile = true;
                    d->lineLength = length;
                }
                continue;
            }
            if (d->hasFile) FillField(*d, key, value);
        }
        // Must be settled before the move below. Earlier invalid descriptions are dropped without
        // a message.
        const bool last = i >= entries.size() && pendingName.empty();
        const bool valid = d->IsValid();
        if (last && !valid && SupplierDescriptionsFirstLoad) {
            char letter = 0;
            if (DriveMissing(d->fileName, letter)) {
                ShowErrorBox("Disk "_kam.str() + letter + ": nenalezen."_kam.str());
            } else {
                ShowErrorBox("Ceník: "_kam.str() + d->fileName + " nenalezen."_kam.str());
            }
        }
        if (valid) collection->items.push_back(std::move(d));
    }
    if (collection->items.empty()) collection.reset();
    SupplierDescriptionsFirstLoad = false;
}

}  // namespace kavlen

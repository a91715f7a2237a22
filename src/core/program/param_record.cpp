/*
 * Fills a parameter record with the values a new installation starts from. The full set-up zeroes
 * the record first, then writes single fields and calls the VAT and archiver routines, which touch
 * nothing but their own fields. The VAT table also serves an existing record: its gaps are filled
 * from a scratch record holding the defaults. The routines work on the caller's record in memory
 * and do no file access.
 */
#include "core/program/param_record.h"

#include <cstring>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"

namespace kavlen {

namespace {

// Units of measure 0..23 of a new installation, right-aligned in 10.
constexpr const char* kDefaultUnits[] = {
    "",      "g",      "kg",      "100 kg", "t",        "l",         "100 l",  "ks",
    "10 ks", "100 ks", "1000 ks", "m",      "m2",       "m3",        "svazek", "100 svazku",
    "par",   "sada",   "tucet",   "balik",  "plnometr", "plechovky", nullptr,  "hodiny",
};

}  // namespace

// Overwrites all eleven kinds unconditionally; to keep kinds already in use, go through
// FillEmptyVatKinds.
void SetVatKindDefaults(TParamRecord& record) {
    static const std::string names[11] = {
        std::string("Bez daně"_kam),
        std::string("Osv.od daně (§51)"_kam),
        std::string("Osv.od daně (§17)"_kam),
        std::string("Vývoz zboží (§66)"_kam),
        " 5% ze základu",
        std::string("23% ze základu"_kam),
        "",
        "",
        std::string("Dodání zboží (§64)"_kam),
        std::string("Ostatní osvob.(§67-§70)"_kam),
        std::string("Plnění mimo tuzemsko §10"_kam),
    };
    for (int k = 0; k < 11; ++k) {
        record.vatKinds[k].name = PadRight(25, names[k]);
        // The rates must agree with the names above: kind 4 gets 5, kind 5 gets 23, the others 0.
        record.vatKinds[k].rate = Real48(k == 4 ? 5.0L : k == 5 ? 23.0L : 0.0L);
    }
}

void FillEmptyVatKinds(TParamRecord& record) {
    // Only vatKinds of this scratch record is set and read; its other fields must not be relied
    // on.
    TParamRecord defaults;
    SetVatKindDefaults(defaults);
    // A kind is replaced only if its name is blank and its rate is zero, so an unnamed kind with a
    // rate of 5 stays as it is.
    for (int k = 0; k < 11; ++k)
        if (StripChar('B', ' ', record.vatKinds[k].name.View()).empty() &&
            static_cast<long double>(record.vatKinds[k].rate) == 0)
            record.vatKinds[k] = defaults.vatKinds[k];
}

void SetArchiverDefaults(TParamRecord& record) {
    record.archiveCommand = "PKZIP -b -u ";
    record.restoreCommand = "PKUNZIP -o ";
    record.listCommand = "PKZIP -v ";
    record.archiveExtension = ".ZIP";
}

void SetParamRecordDefaults(TParamRecord& record) {
    // Must come before every assignment, as it wipes the whole record; fields not set below, the
    // reserved bytes included, stay zero.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.warehouseCodes[0] = "00/000";
    record.warehouseCount = 1;
    record.invoiceFlags = 2;
    record.singlePlantMode = 1;
    record.userLetter = "0";
    record.transferDirName = "\\QD93\\";
    record.accountingDirName = "\\YB\\";
    record.vjDirName = "\\VJ\\";
    record.xwDirName = "\\XW\\";
    record.priceDiffPerformanceOrJob = 917;
    // Account numbers such as 112801 exceed 16 bits, hence the 32-bit fields.
    const std::int32_t accounts1[4] = {112801, 111000, 501800, 112801};
    const std::int32_t accounts2[4] = {132801, 131000, 501800, 132801};
    for (int i = 0; i < 4; ++i) {
        record.priceDiffAccounts1[i] = accounts1[i];
        record.priceDiffAccounts2[i] = accounts2[i];
    }
    record.priceDiffGroupFrom2 = 30;
    record.priceDiffGroupTo2 = 94;
    record.priceDiffGroupFrom3 = 95;
    record.priceDiffGroupTo3 = 98;
    record.transferSetting = 1;
    record.highestUnitCode = 23;
    for (int u = 0; u < 24; ++u) {
        // Entry 22 of the table is a null pointer, from which no std::string may be built; its
        // name needs the code page conversion and is supplied here.
        std::string name = u == 22 ? std::string("Kč"_kam) : std::string(kDefaultUnits[u]);
        record.unitNames[u] = PadLeft(10, name);
    }
    // The highest index, not the count: kinds run 0..10.
    record.highestVatKind = 10;
    SetVatKindDefaults(record);
    record.optionsLow = 1;
    record.text1612 = "6..";
    const ParamGroupInterval intervals[4] = {
        {21, 29, 601000}, {30, 94, 642000}, {95, 97, 604000}, {98, 98, 324000}};
    // Only four of the ten intervals are filled; the other six stay zero.
    for (int i = 0; i < 4; ++i) record.groupIntervals[i] = intervals[i];
    record.roundingJob = 971;
    record.roundingAccount = 648200;
    record.itemKeyType = 1;
    record.itemKeySetting2 = 1;
    for (auto& text : record.blankTexts) text = " ";
    record.value1952 = 80000;
    record.salesPostingSetting2 = 917;
    const std::int32_t sales[9] = {123800, 112800, 132800, 501800, 501800,
                                   504800, 123800, 112800, 132800};
    for (int i = 0; i < 9; ++i) record.salesPostingAccounts[i] = sales[i];
    record.accountGroupMask = "60/69";
    record.values2028[0] = 1;
    record.values2028[1] = 2;
    record.values2028[2] = 4;
    record.value2646 = 80;
    record.value2648 = 64;
    record.accountList = "60,61";
    record.value2690 = 308;
    record.values3156[0] = 1;
    record.values3156[1] = 180;
    record.values3156[2] = 10;
    SetArchiverDefaults(record);
    record.value4512 = 3;
    record.remoteTransferMask = 3;
    record.salesSlipMovementType = 52;
    record.priceLevel = 1;
    // Word 7 of the array lies at 5566 + 7 * 2 = 5580.
    record.switches5566[kSwitch5580] = 255;
    record.archiveDrive = " ";
    record.discount6734 = 20;
    record.discount6740 = 60;
    record.discount6748 = 1;
}

}  // namespace kavlen

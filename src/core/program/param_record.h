#pragma once
// The installation parameter record: the first 7412 bytes of the shared
// parameter file KS3PAR.000, as every station reads and writes it.
//
// Only the fields the program addresses are named; every other byte is kept
// as the file holds it (zero in a new record) in the `reserved*` and `raw*`
// arrays, so that a record written back by any station stays byte for byte
// what the others wrote. Integers are little-endian, texts length-prefixed in
// the file code page, amounts 6-byte reals.

#include <cstddef>
#include <cstdint>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)

// A VAT kind as the record keeps it.
struct ParamVatKind {
    ShortString<25> name;
    Real48 rate;
};
static_assert(sizeof(ParamVatKind) == 32);

// A material-group interval with its revenue account (used once at start-up
// to fill the accounts of groups that have none).
struct ParamGroupInterval {
    std::uint8_t firstGroup;
    std::uint8_t lastGroup;
    std::int32_t revenueAccount;
};
static_assert(sizeof(ParamGroupInterval) == 6);

struct PlantAndCentre {
    std::int16_t plant;
    std::int16_t centre;
};

struct TParamRecord {
    std::uint8_t reserved0[2];
    ShortString<6> warehouseCodes[20];          // 2: "ZZ/SSS" of warehouses 1..20
    std::int16_t warehouseCount;                // 142
    ShortString<10> firmId;                     // 144: identification number
    ShortString<20> firmHeading1;               // 155
    ShortString<20> firmHeading2;               // 176
    std::int32_t postalCode;                    // 197
    ShortString<20> town;                       // 201
    ShortString<33> firmHeading3;               // 222: at most 28 used
    std::int16_t taxOfficeCode;                 // 256
    ShortString<10> taxNumber;                  // 258
    std::uint8_t invoiceStartSetting;           // 269
    std::uint8_t warehouseMaterialGroup[20];    // 270
    std::uint16_t warehousePostingStorage[20];  // 290: posting flag low byte, storage high byte
    std::int16_t ownPaymentFormCount;           // 330
    std::uint8_t reserved332[31];               // 332..362
    std::uint8_t invoicePrintSetting;           // 363
    std::uint8_t reserved364[2];                // 364..365
    std::uint16_t currentPeriodFirstDay;        // 366: day number
    std::int16_t priceListType;                 // 368
    std::uint16_t invoiceFlags;                 // 370
    std::int16_t invoiceDialogSetting;          // 372
    ShortString<6> invoicePostingAccount;       // 374
    ShortString<2> invoiceAccountSuffix;        // 381
    ShortString<60> firmText384;                // 384: converted to CP1250 at start
    std::uint8_t resetAtStart;                  // 445
    std::uint8_t documentNumberingSwitch;       // 446: 2 or more reads as 0
    std::uint8_t reserved447[3];                // 447..449
    PlantAndCentre warehousePlantCentre[20];    // 450
    std::int16_t invoiceNumberLengthCode;       // 530
    std::int32_t highestDocumentNumber;         // 532
    std::uint8_t reserved536[2];                // 536..537
    std::int16_t documentSetting538;            // 538
    std::int16_t documentSetting540;            // 540
    std::uint8_t reserved542[2];                // 542..543
    std::int16_t packagingGroupFirst;           // 544
    std::int16_t singlePlantMode;               // 546
    ShortString<1> userLetter;                  // 548
    ShortString<40> transferDirName;            // 550
    ShortString<40> accountingDirName;          // 591
    ShortString<40> vjDirName;                  // 632
    ShortString<40> xwDirName;                  // 673
    std::int16_t currentMonth;                  // 714: 0 = no period chosen yet
    std::int16_t currentYear;                   // 716: two digits
    std::int16_t accountingTransferSetting;     // 718: 1 = price differences are not posted
    std::int16_t priceDiffCentre;               // 720: 0 = the warehouse's centre
    std::int16_t priceDiffPerformanceOrJob;     // 722
    std::int32_t priceDiffAccounts1[4];         // 724
    std::int16_t priceDiffGroupFrom2;           // 740
    std::int16_t priceDiffGroupTo2;             // 742
    std::int32_t priceDiffAccounts2[4];         // 744
    std::int16_t priceDiffGroupFrom3;           // 760
    std::int16_t priceDiffGroupTo3;             // 762
    std::int32_t lastDocumentNumber;            // 764
    std::uint8_t reserved768[8];                // 768..775
    std::int16_t transferSetting;               // 776
    std::uint8_t reserved778[4];                // 778..781
    std::int16_t highestUnitCode;               // 782
    ShortString<10> unitNames[31];              // 784
    std::uint8_t reserved1125;                  // 1125
    std::int16_t highestVatKind;                // 1126
    ParamVatKind vatKinds[11];                  // 1128
    ShortString<20> firmLine;                   // 1480
    std::uint8_t reserved1501[109];             // 1501..1609
    std::uint16_t optionsLow;                   // 1610
    ShortString<3> text1612;                    // 1612
    ParamGroupInterval groupIntervals[10];      // 1616
    std::uint8_t reserved1676[60];              // 1676..1735 (cleared with the intervals)
    std::int16_t roundingCentre;                // 1736
    std::int16_t roundingJob;                   // 1738
    std::int32_t roundingAccount;               // 1740
    std::int16_t salesPriceCount;               // 1744
    std::uint8_t reserved1746[44];              // 1746..1789
    std::int16_t itemNameLength;                // 1790
    std::int16_t itemKeyType;                   // 1792: 0 reads as 1
    std::int16_t itemKeySetting2;               // 1794: 0 reads as 1
    ShortString<30> blankTexts[5];              // 1796: one blank when empty
    std::uint8_t reserved1951;                  // 1951
    std::int32_t value1952;                     // 1952
    std::int16_t salesPostingSetting1;          // 1956
    std::int16_t salesPostingSetting2;          // 1958
    std::int32_t salesPostingAccounts[9];       // 1960
    ShortString<31> accountGroupMask;           // 1996
    std::int16_t values2028[3];                 // 2028
    ShortString<76> firmText2034;               // 2034: converted to CP1250 at start
    std::uint8_t reserved2111[5];               // 2111..2115
    std::int16_t invoiceSetting2116;            // 2116
    ShortString<20> jkpovMask;                  // 2118
    std::uint8_t reserved2139[165];             // 2139..2303
    std::int16_t invoiceSetting2304;            // 2304
    std::int16_t invoiceSetting2306;            // 2306
    std::uint8_t reserved2308[42];              // 2308..2349
    std::int16_t packagingGroupLast;            // 2350
    std::uint8_t reserved2352[294];             // 2352..2645
    std::int16_t value2646;                     // 2646
    std::int16_t value2648;                     // 2648
    ShortString<31> accountList;                // 2650
    std::int32_t invoiceAccount;                // 2682
    std::int16_t belowCostSwitch;               // 2686
    std::uint8_t reserved2688[2];               // 2688..2689
    std::int16_t value2690;                     // 2690
    // The record names no place for the names of stations 1..9 and the
    // groups' jobs: they take blocks nothing else uses.
    ShortString<20> stationNames[10];  // 2692..2901: [n] station n (1..9); [0] unused
    std::int16_t groupJobs[100];       // 2902..3101: [g] job of group g (1..99)
    std::uint8_t reserved3102[54];     // 3102..3155
    std::int16_t values3156[3];        // 3156
    std::uint16_t installationDate;    // 3162: day number
    std::uint8_t reserved3164[18];     // 3164..3181
    // Archiving block: command lines of an outside archiver of old
    // installations, kept for the file's sake and never run.
    ShortString<79> archiveCommand;          // 3182
    ShortString<79> restoreCommand;          // 3262
    ShortString<79> listCommand;             // 3342
    ShortString<4> archiveExtension;         // 3422: with its dot
    std::uint16_t archiveOptions;            // 3427: option bits of the archiver
    std::uint8_t reserved3429;               // 3429
    std::uint8_t rawTexts3430[642];          // 3430..4071: firm and document texts
    std::int16_t invoiceSetting4072;         // 4072
    std::uint8_t reserved4074[436];          // 4074..4509
    std::int16_t paymentTransferSetting;     // 4510
    std::int16_t value4512;                  // 4512
    std::int16_t remoteTransferMask;         // 4514
    std::int16_t salesSlipMovementType;      // 4516
    std::int32_t salesSlipWarehouse;         // 4518
    std::int16_t salesSlipCentreB;           // 4522
    std::int16_t salesSlipJob;               // 4524
    std::int32_t pricesWithVat;              // 4526
    std::uint8_t pricesWithVatByte;          // 4530
    std::uint8_t reserved4531;               // 4531
    std::int16_t priceLevel;                 // 4532
    std::uint8_t reserved4534[434];          // 4534..4967
    std::uint16_t optionsHigh;               // 4968
    std::uint8_t reserved4970[196];          // 4970..5165
    std::int32_t groupRevenueAccounts[100];  // 5166: [g] for groups 1..99; [0] unused
    std::int16_t switches5566[9];            // 5566..5583: [5] quality coding (5576), [7] 5580
    std::uint8_t reserved5584[410];          // 5584..5993
    // Archive medium: drive letter (blank in the file), kind (0 removable,
    // 1 fixed), the label the medium must carry, the target directory.
    ShortString<1> archiveDrive;            // 5994
    std::uint16_t archiveMediumKind;        // 5996
    ShortString<11> archiveDiskLabel;       // 5998
    ShortString<72> archiveDirectory;       // 6010
    std::uint8_t reserved6083[191];         // 6083..6273
    std::uint8_t warehouseStation[20];      // 6274
    std::int16_t warehouseSincePeriod[20];  // 6294
    std::int16_t resetOnRead;               // 6334
    // The feed consumption's movement types ("10,20/25"): the record names
    // no place for them, so they take the start of a block nothing else uses.
    ShortString<30> feedSelection;  // 6336..6366
    std::uint8_t reserved6367[37];  // 6367..6403: the material-cost analysis's settings
    // The sub-key length of the received-order reports' subtotals: the next
    // bytes of the same block.
    std::int16_t subtotalKeyLength;      // 6404
    std::uint8_t reserved6406[316];      // 6406..6721
    std::int16_t invoiceDiscountWord;    // 6722
    std::uint8_t reserved6724[10];       // 6724..6733
    std::int16_t discount6734;           // 6734
    std::int32_t discount6736;           // 6736
    std::int32_t discount6740;           // 6740
    std::int32_t discount6744;           // 6744
    std::int16_t discount6748;           // 6748
    ShortString<30> warehouseNames[20];  // 6750
    std::int16_t wholesalePartners[20];  // 7370
    std::int16_t invoiceListSetting;     // 7410
};

#pragma pack(pop)

inline constexpr std::size_t kParamRecordSize = 7412;
static_assert(sizeof(TParamRecord) == kParamRecordSize);
static_assert(offsetof(TParamRecord, warehouseCount) == 142);
static_assert(offsetof(TParamRecord, postalCode) == 197);
static_assert(offsetof(TParamRecord, taxOfficeCode) == 256);
static_assert(offsetof(TParamRecord, warehousePostingStorage) == 290);
static_assert(offsetof(TParamRecord, ownPaymentFormCount) == 330);
static_assert(offsetof(TParamRecord, invoicePrintSetting) == 363);
static_assert(offsetof(TParamRecord, currentPeriodFirstDay) == 366);
static_assert(offsetof(TParamRecord, firmText384) == 384);
static_assert(offsetof(TParamRecord, resetAtStart) == 445);
static_assert(offsetof(TParamRecord, warehousePlantCentre) == 450);
static_assert(offsetof(TParamRecord, highestDocumentNumber) == 532);
static_assert(offsetof(TParamRecord, singlePlantMode) == 546);
static_assert(offsetof(TParamRecord, userLetter) == 548);
static_assert(offsetof(TParamRecord, xwDirName) == 673);
static_assert(offsetof(TParamRecord, currentMonth) == 714);
static_assert(offsetof(TParamRecord, priceDiffPerformanceOrJob) == 722);
static_assert(offsetof(TParamRecord, priceDiffGroupFrom2) == 740);
static_assert(offsetof(TParamRecord, priceDiffAccounts2) == 744);
static_assert(offsetof(TParamRecord, lastDocumentNumber) == 764);
static_assert(offsetof(TParamRecord, transferSetting) == 776);
static_assert(offsetof(TParamRecord, unitNames) == 784);
static_assert(offsetof(TParamRecord, highestVatKind) == 1126);
static_assert(offsetof(TParamRecord, vatKinds) == 1128);
static_assert(offsetof(TParamRecord, firmLine) == 1480);
static_assert(offsetof(TParamRecord, optionsLow) == 1610);
static_assert(offsetof(TParamRecord, groupIntervals) == 1616);
static_assert(offsetof(TParamRecord, roundingCentre) == 1736);
static_assert(offsetof(TParamRecord, salesPriceCount) == 1744);
static_assert(offsetof(TParamRecord, itemNameLength) == 1790);
static_assert(offsetof(TParamRecord, blankTexts) == 1796);
static_assert(offsetof(TParamRecord, value1952) == 1952);
static_assert(offsetof(TParamRecord, salesPostingAccounts) == 1960);
static_assert(offsetof(TParamRecord, accountGroupMask) == 1996);
static_assert(offsetof(TParamRecord, values2028) == 2028);
static_assert(offsetof(TParamRecord, firmText2034) == 2034);
static_assert(offsetof(TParamRecord, invoiceSetting2116) == 2116);
static_assert(offsetof(TParamRecord, jkpovMask) == 2118);
static_assert(offsetof(TParamRecord, invoiceSetting2304) == 2304);
static_assert(offsetof(TParamRecord, packagingGroupLast) == 2350);
static_assert(offsetof(TParamRecord, value2646) == 2646);
static_assert(offsetof(TParamRecord, accountList) == 2650);
static_assert(offsetof(TParamRecord, invoiceAccount) == 2682);
static_assert(offsetof(TParamRecord, belowCostSwitch) == 2686);
static_assert(offsetof(TParamRecord, value2690) == 2690);
static_assert(offsetof(TParamRecord, stationNames) == 2692);
static_assert(offsetof(TParamRecord, groupJobs) == 2902);
static_assert(offsetof(TParamRecord, values3156) == 3156);
static_assert(offsetof(TParamRecord, installationDate) == 3162);
static_assert(offsetof(TParamRecord, archiveCommand) == 3182);
static_assert(offsetof(TParamRecord, subtotalKeyLength) == 6404);
static_assert(offsetof(TParamRecord, restoreCommand) == 3262);
static_assert(offsetof(TParamRecord, listCommand) == 3342);
static_assert(offsetof(TParamRecord, archiveExtension) == 3422);
static_assert(offsetof(TParamRecord, archiveOptions) == 3427);
static_assert(offsetof(TParamRecord, rawTexts3430) == 3430);
static_assert(offsetof(TParamRecord, invoiceSetting4072) == 4072);
static_assert(offsetof(TParamRecord, paymentTransferSetting) == 4510);
static_assert(offsetof(TParamRecord, salesSlipMovementType) == 4516);
static_assert(offsetof(TParamRecord, pricesWithVat) == 4526);
static_assert(offsetof(TParamRecord, priceLevel) == 4532);
static_assert(offsetof(TParamRecord, optionsHigh) == 4968);
static_assert(offsetof(TParamRecord, groupRevenueAccounts) == 5166);
static_assert(offsetof(TParamRecord, switches5566) == 5566);
static_assert(offsetof(TParamRecord, archiveDrive) == 5994);
static_assert(offsetof(TParamRecord, archiveMediumKind) == 5996);
static_assert(offsetof(TParamRecord, archiveDiskLabel) == 5998);
static_assert(offsetof(TParamRecord, archiveDirectory) == 6010);
static_assert(offsetof(TParamRecord, reserved6083) == 6083);
static_assert(offsetof(TParamRecord, warehouseStation) == 6274);
static_assert(offsetof(TParamRecord, warehouseSincePeriod) == 6294);
static_assert(offsetof(TParamRecord, resetOnRead) == 6334);
static_assert(offsetof(TParamRecord, feedSelection) == 6336);
static_assert(offsetof(TParamRecord, invoiceDiscountWord) == 6722);
static_assert(offsetof(TParamRecord, discount6734) == 6734);
static_assert(offsetof(TParamRecord, discount6748) == 6748);
static_assert(offsetof(TParamRecord, warehouseNames) == 6750);
static_assert(offsetof(TParamRecord, wholesalePartners) == 7370);
static_assert(offsetof(TParamRecord, invoiceListSetting) == 7410);

// Index of the quality-coding mode (offset 5576) and of the word at 5580 in switches5566.
inline constexpr int kQualityCodingSwitch = 5;
inline constexpr int kSwitch5580 = 7;

// Fills the record with zeros and the defaults of a new installation.
void SetParamRecordDefaults(TParamRecord& record);
// The eleven VAT kinds of a new installation (names padded to 25 characters).
void SetVatKindDefaults(TParamRecord& record);
// Only the kinds whose name is empty get their default name and rate.
void FillEmptyVatKinds(TParamRecord& record);
// The archive command lines and the extension ".ZIP".
void SetArchiverDefaults(TParamRecord& record);

}  // namespace kavlen

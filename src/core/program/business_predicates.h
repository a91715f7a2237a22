#pragma once
// The small questions many agendas ask of a movement type, a document
// record, an invoice header, a payment form or a stock item, answered in one
// place so that every agenda gets the same answer. None of them does input or
// output.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers/date_num.h"

namespace kavlen {

class TCollection;
struct DocumentRecord;
struct InvoiceHeaderRecord;
struct StockCardRecord;

// Settings the rules read; start-up fills them from KAVLEN.INI, the text
// parameter file and the parameter record.
struct BusinessSettings {
    bool categoriesOn = false;                      // [Global] KATEGORIE
    bool cooperativeMode = false;                   // cooperative reports
    std::string cooperativeVatCashTypes;            // [DRUZSTVO] DPHOTOVE, "n:n:n"
    std::string cooperativeTransferTypes;           // [DRUZSTVO] DPPREVOD
    std::int32_t cooperativeWarehouse = 0;          // [DRUZSTVO] SKLAD, ZZSSS
    std::int32_t cooperativeLastStartDocument = 0;  // [DRUZSTVO] POSLEDNISTARTCD
    bool foreignCurrencyInvoices = false;           // [Global] FAKTURY CIZIMENA
    std::string invoiceUnitCode = "00";             // [KS3PAR] PORIZFAKTURY KODOJ
    bool invoiceYearPrefix = false;                 // [KS3PAR] TISKFAKTURY bit 0x0001 (ROKFAK)
    int kofNoWriteBits = 0;                         // [KS3PAR] KOF NEZAPISDOKOF
    int par52Method = 0;                            // [KS3PAR] PARFI52 ZPUSOB
    int par52Range = 0;                             // [KS3PAR] PARFI52 ROZSAH
    bool remoteTransferOn = false;                  // [Global] MODEM or the text parameter file
    int remoteTransferContent = 0;                  // 1 DKP, 2 warehouses, 4 documents, 8 invoices
    int priceDiffGroupFrom1 = 0, priceDiffGroupTo1 = -1;  // material-group intervals
    int priceDiffGroupFrom2 = 0, priceDiffGroupTo2 = -1;  // of the parameter record
    DateNum vatIdCutOver = EncodeDateNum(1, 5, 2004);     // set at start-up
    DateNum roundingCutOver = EncodeDateNum(1, 9, 2008);  // the end of rounding to halves
    std::string intrastatGroups;                          // [Global] INTRASTAT MS
    int receivedPackagingGroup = 0;                       // [KS3PAR] MS OBALPRIJATE
    int ownPackagingGroup = 0;                            // [KS3PAR] MS OBALVLASTNI
    std::string packagingGroups;                          // [Global] MSPROOBALY
    std::string packagingItems;                           // [Global] OBALY SKLPOL
    int salesPriceKinds[5] = {};  // [KS3PAR] CENY PRODEJNICENASDANI: 1 with VAT, 2 foreign
};
extern BusinessSettings BusinessConfig;

// The document record being entered (the document-entry agendas fill it).
extern DocumentRecord DocumentEntryRecord;

// --- movement types (0..99) and movement records
bool IsReceiptMovement(int type);
bool IsIssueMovement(int type);
bool IsTransferMovement(int type);
bool IsTwoWayTransferMovement(int type);
bool IsIncomingMovementRecord(const DocumentRecord& record);
bool IsOutgoingMovementRecord(const DocumentRecord& record);
bool IsCooperativeMovement(int type);

// --- document records
bool DocFlagSet(const DocumentRecord& record, std::uint16_t bits);
void SetDocFlags(DocumentRecord& record, std::uint16_t bits);
void ClearDocFlags(DocumentRecord& record, std::uint16_t bits);
bool DocFlag512Set(const DocumentRecord& record);
std::int32_t DocumentLinkField(const DocumentRecord& record);
void SetDocumentLinkField(std::int32_t value, DocumentRecord& record);
void CopyDocumentLinkField(const DocumentRecord& from, DocumentRecord& to);
bool UsesCategory(int type);
int LineCategory(const DocumentRecord& record);
void PackCategoryAndPrice(std::int32_t& out, int category, double price);
bool IsPre2004NegativeLine(const DocumentRecord& record);
bool IsSingleCentreSale();

// --- invoices and payment
bool IsAdvanceInvoice(const InvoiceHeaderRecord& header);
bool IsProForma(const InvoiceHeaderRecord& header);
bool IsAdvanceOrProForma(const InvoiceHeaderRecord& header);
bool InForeignCurrency(std::uint16_t flags);
void SetInvoiceForeignCurrency(InvoiceHeaderRecord& header);
void ClearInvoiceForeignCurrency(InvoiceHeaderRecord& header);
void SetInvoiceRoundingFlags(InvoiceHeaderRecord& header, DateNum date);
bool IsUnlinkedInvoiceHeader(const InvoiceHeaderRecord& header);
// Payment forms: 0 transfer order, 1 cash, 2 postal order, 3 cash on the
// delivery round, 4 cash on delivery, 5 cheque.
bool IsCashPayment(int form);
bool IsPaidOnDelivery(int form);
bool IsCashLikePayment(int form);
bool ForeignCurrencyAllowedFor(int form);
std::string InvoiceNumberPrefix(int length);
std::string CurrentInvoiceNumberPrefix();
std::string InvoiceNumberText(std::int32_t n);
std::string FullInvoiceNumberText(std::int32_t n);
bool KofPostToRevenue();
bool KofWritePaymentDate();
bool Par52CashInvoices();
bool Par52SalesSlips();
bool Par52AppliesTo(int form);
int CooperativePartnerCode(const InvoiceHeaderRecord& header);
int CooperativePartnerCodeForDoc(const InvoiceHeaderRecord& header, const DocumentRecord& record);
int LeadingFourDigits(std::int32_t n);

// --- accounting transfer, remote transfer and VAT identification
bool RemoteTransferIncludes(int bits);
bool NoAccountingTransfer();
int PriceDiffPostingGroup(int materialGroup);
std::string VatIdForDate(std::string_view vatNumber, std::string_view countryPrefix, DateNum date);
// The partner's VAT identification as printed at a date, from the partner's
// country prefix, VAT number and tax office.
std::string PartnerVatIdText(std::string_view countryPrefix, std::string_view vatNumber,
                             int taxOffice, DateNum date);
bool IsPositiveDigitText(std::string_view text);

// --- items and packaging
bool ItemsByName();
bool IsIntrastatMaterialGroup(std::string_view group);
bool HasPackagingMaterialGroups();
bool IsPackagingMaterialGroup(int group);
bool IsPackagingItem(int group, std::string_view storedKey);
bool SalesPriceWithVat(int level);
bool SalesPriceInForeignCurrency(int level);
void SetStockCardMark(StockCardRecord& card, bool on);
bool StockCardMarked(const StockCardRecord& card);
double StockCardValue(const StockCardRecord& card);
// The value a card holds beyond its quantity at the average price, rounded
// to hellers: balance value - balance quantity x average price; 0 for a card
// with stock unless it is of a packaging item.
double CardValueDifference(const StockCardRecord& card);
// The selection condition (ActiveCondition) on one field of the caller's
// record: every group holds when its terms on that field hold; terms on other
// fields count as true. A report uses it to skip a whole warehouse early.
bool MatchesSelectionCondition(const void* field);
// The temporary collection of the document-entry agendas (none until created).
extern TCollection* TempCollection;
// Creates it empty (room for 10, growing by 1), freeing one left from before.
void CreateTempCollection();
// Frees it with its items.
void FreeTempCollection();
bool AlwaysTrue();

}  // namespace kavlen

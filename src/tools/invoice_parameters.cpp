/*
 * Turns the invoice settings held in memory into the composite INI values and writes them out.
 * Each builder joins fixed tokens and numbers into one comma-separated value, taking its input
 * from GlobalSettings, Ks3ParConfig, BusinessConfig or PeriodSettings. SaveInvoiceParameters calls
 * the builders, adds the texts of InvoiceTexts and rewrites the car list, so the settings must be
 * changed before it runs. HeaderFirstLine and SetHeaderFirstLine join and split two of those
 * texts, and LoadCars supplies rows in the form the save takes back.
 */
#include "tools/invoice_parameters.h"

#include <algorithm>

#include "base/files/text_ini.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"

namespace kavlen {

namespace {

std::string Num(int n) {
    return IntToStrPlain(n);
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// Without lockInvoices the value starts with a comma, as in ",RozpNeev", and with nothing set it
// is empty.
std::string InvoiceLockValue() {
    const GlobalIniSettings& g = GlobalSettings;
    std::string v;
    if (g.lockInvoices) v += "Zamykat";
    // The two blocking tokens exclude each other: addLinesToBlocked suppresses ",BlokPoTisk" and
    // writes ",BlokPoTisk1", even when blockPrintedInvoices is off.
    if (g.blockPrintedInvoices && !g.addLinesToBlocked) v += ",BlokPoTisk";
    if (g.addLinesToBlocked) v += ",BlokPoTisk1";
    if (g.spreadLinesOutsideVat) v += ",RozpNeev";
    if (BusinessConfig.foreignCurrencyInvoices) v += ",CiziMena";
    return v;
}

std::string InvoiceEntryValue() {
    const Ks3ParSettings& k = Ks3ParConfig;
    std::string v =
        "TxtFakHot:" + Num(k.cashSaleDocument) + ",KodOJ:" + BusinessConfig.invoiceUnitCode +
        ",DelkaCF:" + Num(PeriodSettings.invoiceNumberCode) + ",MaskaMD:" + k.customerAccount +
        ",MDBezDane:" + Num(k.customerAccountWithoutVat);
    if (k.thirtyDocumentsPerInvoice) v += ",30";
    if (k.secondDiscountAfterFirst) v += ",ZakladPoSleve";
    return v;
}

// The first recap setting that is on wins, and the DodList token is written either way, so the
// value is never empty. With recapWithVat and totalInForeign alone it is "UcRekD,EURO,DodList:NE".
std::string InvoicePrintGlobalValue() {
    const GlobalIniSettings& g = GlobalSettings;
    std::string v;
    if (g.recapWithVat)
        v = "UcRekD";
    else if (g.recapWithoutVat)
        v = "UcRek";
    else if (g.recapWithVatOnRequest)
        v = "UcRek1";
    if (g.totalInForeign) v += ",EURO";
    if (g.linePricesInForeign) v += ",PolEURO";
    if (g.separateDocuments) v += ",OddelDoklady";
    if (g.separateDeliveryNotes) v += ",OddelDodLi";
    // Outside 1 to 4 the Telef token is left out altogether.
    if (g.phoneNumberSetting >= 1 && g.phoneNumberSetting <= 4)
        v += ",Telef:" + Num(g.phoneNumberSetting);
    v += g.printDeliveryNoteNumber ? ",DodList:ANO" : ",DodList:NE";
    return v;
}

std::string InvoicePrintValue() {
    const Ks3ParSettings& k = Ks3ParConfig;
    std::string v = "OdsazFakP:" + Num(k.rightMargin) + ",OdsazVert:" + Num(k.topMargin) +
                    ",OdsazSpodni:" + Num(k.bottomMargin) + ",PosunFAK:" + Num(k.leftMargin) +
                    ",PosunAdr:" + Num(k.addressIndent) + ",PocKop:" + Num(k.copies);
    if (k.footerMode == 0) v += ",PatiNaSpodek";
    // Tokens are appended in the order of this table, whatever the numeric order of the bits; a
    // new flag needs just a row here.
    static constexpr std::pair<std::uint16_t, const char*> kFlags[] = {
        {kPrintYearInNumber, ",ROKFAK"},    {kPrintShortHeading, ",Kratke"},
        {kPrintCondensed, ",Siroka"},       {kPrintSortedLines, ",PolABC"},
        {kPrintDealer, ",Dealer"},          {kPrintItemCode, ",JKPOV"},
        {kPrintMaterialGroup, ",MS"},       {kPrintVatPerLine, ",ProcPol"},
        {kPrintPackagingReturn, ",Vratka"}, {kShowItemOnEntry, ",SklPol"}};
    for (const auto& [bit, token] : kFlags)
        if ((k.invoicePrintFlags & bit) != 0) v += token;
    return v;
}

std::string InvoiceDiscountValue() {
    const Ks3ParSettings& k = Ks3ParConfig;
    std::string v = "Text";
    // Every text adds its colon even when blank, so the position of each text survives: "Sleva  "
    // followed by a blank text gives "Text:Sleva:".
    for (const std::string& text : k.discountTexts) v += ":" + TrimRight(text);
    return v + ",SlevaPartner:" + Num(k.partnerDiscountBits) +
           ",SlevaODB:" + Num(k.partnerDiscountOnLines) +
           ",SlevaSazby:" + IntToStrZero(k.discountVatKindBits, 4);
}

std::string InvoiceBookValue() {
    return "KniFaDef:" + Num(Ks3ParConfig.defaultInvoiceBook) +
           ",NeZapisDoKOF:" + Num(BusinessConfig.kofNoWriteBits);
}

std::string HeaderFirstLine() {
    std::string line = InvoiceTexts.priceListAssessment + InvoiceTexts.headings[0];
    if (line.size() > 76) line.resize(76);
    return line;
}

// The split goes by position: a line of 70 characters gives 60 to priceListAssessment and 10 to
// headings[0]. At 60 or fewer the heading is emptied, and substr(60), which throws on a shorter
// text, is not reached.
void SetHeaderFirstLine(std::string_view line) {
    const std::string text(line.substr(0, std::min<std::size_t>(line.size(), 76)));
    InvoiceTexts.priceListAssessment = text.substr(0, std::min<std::size_t>(text.size(), 60));
    InvoiceTexts.headings[0] = text.size() > 60 ? text.substr(60) : std::string();
}

std::vector<CarRow> LoadCars() {
    std::vector<CarRow> cars;
    for (auto& [key, value] : ReadIniEntries(OpenIniFileName(), "Auta"))
        cars.emplace_back(key, value == "&" ? std::string() : value);
    return cars;
}

bool SaveInvoiceParameters(const std::vector<CarRow>& cars) {
    bool ok = true;
    // The write has already run as the argument by the time ok is combined, so one failure does
    // not stop the later writes; it only makes the final answer false.
    auto write = [&ok](bool result) { ok = ok && result; };
    // Pořízení
    write(WriteIniValue("KS3PAR", "PorizFaktury", InvoiceEntryValue()));
    write(WriteIniValue("Global", "Faktury", InvoiceLockValue()));
    // Tisk
    write(WriteIniValue("KS3PAR", "TiskFaktury", InvoicePrintValue()));
    write(WriteIniValue("Global", "TiskFaktury", InvoicePrintGlobalValue()));
    // Slevy
    write(WriteIniValue("KS3PAR", "SlevyFAK", InvoiceDiscountValue()));
    // Header and footer texts
    const InvoiceTextSettings& t = InvoiceTexts;
    write(WriteParamIniText("CenVym", t.priceListAssessment));
    write(WriteParamIniText("HlavFak1", t.headings[0]));
    for (int i = 2; i <= 5; ++i)
        write(WriteParamIniText("HlavFak" + Num(i), t.headings[static_cast<std::size_t>(i - 1)]));
    // The tenth footer line goes under the digit 0: i = 10 writes PatickaFakP0.
    for (int i = 1; i <= 10; ++i)
        write(WriteParamIniText("PatickaFakP" + Num(i % 10),
                                t.secondFooter[static_cast<std::size_t>(i - 1)]));
    write(WriteIniValue("KS3PAR", "TiskZahlFak", Num(Ks3ParConfig.invoiceHeadingMode)));
    for (int i = 1; i <= 6; ++i)
        write(WriteParamIniText("TextPredF" + Num(i),
                                t.proFormaTexts[static_cast<std::size_t>(i - 1)]));
    for (int i = 1; i <= 2; ++i)
        write(WriteParamIniText("AdresarR" + Num(i),
                                t.senderAddress[static_cast<std::size_t>(i - 1)]));
    // Převod do KOF
    write(WriteIniValue("KS3PAR", "KOF", InvoiceBookValue()));
    // Auta: the section written anew.
    for (const auto& [key, value] : ReadIniEntries(OpenIniFileName(), "Auta"))
        write(DeleteIniKey(OpenIniFileName(), "Auta", key));
    // The old keys are deleted first, so a car dropped from the list also disappears from the
    // section. Blanks are removed from the job order to form the key: "12 34" is stored as "1234".
    for (const auto& [order, car] : cars) {
        std::string key = order;
        std::erase(key, ' ');
        if (key.empty()) continue;
        // An empty designation is stored as "&", which LoadCars turns back into an empty text.
        write(WriteIniString(OpenIniFileName(), "Auta", key, car.empty() ? std::string("&") : car));
    }
    write(WriteProgramOptions());
    return ok;
}

}  // namespace kavlen

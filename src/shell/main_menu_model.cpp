/*
 * Keeps the menus as one flat table and works out which entries may be seen and run. The
 * constructor derives each item's parent and first state from the table, ApplyMenuIni changes that
 * base state, and UpdateMenuVisibility rebuilds the current state from the base by numbered rules.
 * Warehouses, months and years have entries made at run time, for which the model holds just their
 * counts and the shown years. CommandAllowed and ItemAllowed answer from the current state, so the
 * rules must have been applied first. The free functions at the end gather the inputs of the rules
 * and make help texts and captions.
 */
#include "shell/main_menu_model.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"

namespace kavlen {

namespace {

// A row holds the name, the caption, the command tag, the help number, the depth, whether it
// starts hidden, and its bar. The order of the rows makes the tree: a main-bar row belongs to the
// nearest row above it that is one level higher, so moving a row can change its parent.
// DenikZasob3 (depth 4) hangs under DenikReduk (3), DenikZasob (2), Zakladni (1) and Sestavy (0).
// The rules find rows by name. Tags may repeat, as 300 does in Karty and KartySB.
const std::vector<MenuItemDef> kItems = {
    {"Dokumenty", "&Dokumenty", 1, 96, 0, false, kMainBar},
    {"Doklady", "&Doklady", 100, 107, 1, false, kMainBar},
    {"Faktury", "&Faktury", 141, 108, 1, false, kMainBar},
    {"Partneri", "&Partneři", 142, 109, 1, false, kMainBar},
    {"Receptar", "&Receptář", 144, 110, 1, true, kMainBar},
    {"ObjDosle", "&Objednávky došlé", 145, 111, 1, false, kMainBar},
    {"ObjOdeslane", "Obj&ednávky odeslané", 143, 112, 1, false, kMainBar},
    {"Doplnky", "Doplňky INTRASTAT", 1492, 0, 1, false, kMainBar},
    {"ZakListy", "Zakázkové &listy", 149, 0, 1, false, kMainBar},
    {"ZakVozidla", "&Zakázky dle vozidel", 1491, 0, 1, false, kMainBar},
    {"BlokacniKarty", "&Blokační karty", 148, 113, 1, false, kMainBar},
    {"DSestavy", "&Sestavy", 147, 114, 1, true, kMainBar},
    {"Rozvoz", "&Rozvoz", 0, 115, 1, true, kMainBar},
    {"RozvozDne", "&Rozvoz dne", 405, 116, 2, false, kMainBar},
    {"UpravaRozvozu", "Ú&prava rozvozu", 406, 117, 2, false, kMainBar},
    {"TiskRozvozu", "&Tisk rozvozu", 408, 118, 2, false, kMainBar},
    {"MaskaTrasy", "&Maska trasy", 407, 119, 2, false, kMainBar},
    {"CenikOrvak", "&Ceník Orvak", 462, 0, 1, false, kMainBar},
    {"CenikTolven", "Ceník Tolven", 4621, 0, 1, false, kMainBar},
    {"Karty", "&Karty", 300, 120, 1, false, kMainBar},
    {"Dodavatele", "Dod&avatelé", 150, 121, 1, true, kMainBar},
    {"MHlaseniORO", "Hlášení ORO", 0, 0, 1, true, kMainBar},
    {"Rekonstrukce", "Rekonstrukce", 0, 0, 1, false, kMainBar},
    {"ReinstBlokKaret", "Reinstalace blok. karet", 179, 123, 2, false, kMainBar},
    {"RekonstrukceCeniku", "Rekonstrukce ceníku", 373, 124, 2, false, kMainBar},
    {"PrecenCenik", "Přecenění ceníku", 178, 125, 2, false, kMainBar},
    {"RekoObjD", "Objednávky došlé", 487, 126, 2, false, kMainBar},
    {"RekoObjO", "Objednávky odeslané", 488, 127, 2, false, kMainBar},
    {"ReZakListy", "Zakázkové listy", 906, 0, 2, false, kMainBar},
    {"DataIntrastat", "Data Intrastat", 904, 0, 2, false, kMainBar},
    {"KartySP", "Karty zemí původu", 905, 0, 2, false, kMainBar},
    {"RekoSpDan", "Rekonstrukce sp. daně", 397, 0, 2, false, kMainBar},
    {"CopyToWWW", "Odeslání do schránky www", 0, 0, 1, true, kMainBar},
    {"Sep392", "", 0, 0, 1, true, kMainBar},
    {"CenikDBF", "Odběratelský ceník do .DBF", 0, 0, 1, true, kMainBar},
    {"ReceptyDBF", "Receptář do .DBF", 0, 0, 1, true, kMainBar},
    {"SepKonec", "", 0, 0, 1, false, kMainBar},
    {"Konec", "Ko&nec", 9999, 129, 1, false, kMainBar},
    {"Sestavy", "&Sestavy", 3, 97, 0, false, kMainBar},
    {"Zakladni", "&Základní", 4, 0, 1, false, kMainBar},
    {"DenikZasob", "&Deník Kavlen", 5, 0, 2, false, kMainBar},
    {"DenikZasob1", "třídit dle dokladů", 1310, 131, 3, false, kMainBar},
    {"DenikZasob2", "třídit dle položek", 413, 131, 3, false, kMainBar},
    {"DenikZasob5", "třídit dle zakázek", 4131, 131, 3, false, kMainBar},
    {"DenikReduk", "redukovaný", 6, 0, 3, false, kMainBar},
    {"DenikZasob3", "dle dokladů", 437, 131, 4, false, kMainBar},
    {"DenikZasob4", "dle firem", 486, 131, 4, false, kMainBar},
    {"Zrusene", "zrušené věty", 4132, 131, 3, false, kMainBar},
    {"CenoveRozdily", "&Cenové rozdíly", 7, 0, 2, false, kMainBar},
    {"CenoveRozdily1", "položkové", 1320, 132, 3, false, kMainBar},
    {"CenoveRozdily2", "zkrácené", 1321, 132, 3, false, kMainBar},
    {"MesicniVyuct", "&Měsíční vyúčtování Kavlen", 1340, 133, 2, false, kMainBar},
    {"ZustSoupiska", "&Zůstatková soupiska Kavlen", 8, 0, 2, false, kMainBar},
    {"ZustSoupiska1", "dle skladů", 1300, 134, 3, false, kMainBar},
    {"ZustSoupiska2", "dle položek", 9, 0, 3, false, kMainBar},
    {"ZustSoupiska21", "všechny položky", 388, 134, 4, false, kMainBar},
    {"ZustSoupiska22", "jen součty", 456, 134, 4, false, kMainBar},
    {"Duplicitni", "duplicitní", 4560, 134, 4, false, kMainBar},
    {"ZustSoupiska3", "dle regálů", 412, 134, 3, false, kMainBar},
    {"DleDodavatelu", "dle dodavatelů", 4121, 166, 3, false, kMainBar},
    {"ZustSoupiska4", "s prodejními cenami", 0, 0, 3, false, kMainBar},
    {"Soupiska2004641", "2004641.Txt", 0, 0, 3, true, kMainBar},
    {"Soupiska2000", "2000.Txt", 0, 0, 3, true, kMainBar},
    {"Soupiska2001", "2001.Txt", 0, 0, 3, true, kMainBar},
    {"VzhledSest", "Vzhled sestavy", 478, 134, 3, false, kMainBar},
    {"UcetniStav", "Účetní &stav Kavlen", 1330, 136, 2, false, kMainBar},
    {"InventurniStav", "&Inventurní stav", 10, 137, 2, false, kMainBar},
    {"InventurniStav1", "dle aktuálního zůstatku", 1350, 137, 3, false, kMainBar},
    {"InventurniStav2", "dle ročního počátečního stavu", 417, 137, 3, false, kMainBar},
    {"MInstInvent", "Vzhled sestavy", 489, 138, 3, false, kMainBar},
    {"ObratovaSoupiska", "&Obratová soupiska", 357, 139, 2, false, kMainBar},
    {"Bezobratkove", "&Bezobrátkové zásoby", 1301, 140, 2, false, kMainBar},
    {"RozboryMN", "&Rozbory materiál. nákladů", 1360, 141, 2, false, kMainBar},
    {"Naklady142", "Náklady na zakázky .DBF", 452, 0, 2, false, kMainBar},
    {"SpotrebaKrmiv", "S&potřeba krmiv", 1440, 142, 2, false, kMainBar},
    {"Doplnkove", "&Doplňkové", 11, 0, 1, false, kMainBar},
    {"Limity", "&Limity", 1450, 144, 2, false, kMainBar},
    {"Cenik", "C&eník", 1370, 145, 2, false, kMainBar},
    {"CenikOdb", "Ceník odběratelský", 0, 0, 2, true, kMainBar},
    {"CenikOdbOdb", "dle odběratelů", 1371, 0, 3, false, kMainBar},
    {"CenikOdbZbozi", "dle zboží", 1372, 0, 3, false, kMainBar},
    {"CenikExcel", "Ceník do Excel", 0, 0, 2, true, kMainBar},
    {"NabidkaZboziS", "N&abídka zboží", 1380, 146, 2, false, kMainBar},
    {"RekapTrzeb", "Rekapitulace &tržeb", 158, 147, 2, false, kMainBar},
    {"NakupyProdeje", "Nák&upy a prodeje", 12, 0, 2, false, kMainBar},
    {"NakupyDod", "Nákupy dle dodavatelů", 354, 149, 3, false, kMainBar},
    {"RozboryNakupu", "Rozbory nákupů", 13, 0, 3, false, kMainBar},
    {"RozbNakPri", "dle příjmů", 483, 151, 4, false, kMainBar},
    {"RozbNakZust", "dle zůstatků", 484, 152, 4, false, kMainBar},
    {"NakupyProdejePartn", "Nákupy a prodeje dle partnerů", 435, 153, 3, false, kMainBar},
    {"ObratyZbozi", "Obraty zboží", 439, 154, 3, false, kMainBar},
    {"PodkladPrznDPH", "Podklad pro přiznání k DPH", 14, 0, 3, false, kMainBar},
    {"VykazDPH", "Suma pro vykaz", 4611, 0, 4, false, kMainBar},
    {"SoupisDPH", "Soupis dokladů", 4612, 0, 4, false, kMainBar},
    {"ProdejeOdb", "Prodeje dle odběratelů", 15, 0, 3, false, kMainBar},
    {"ProdejeOdbSoucty", "součty", 402, 155, 4, false, kMainBar},
    {"ProdejeOdbPolozky", "položky", 355, 155, 4, false, kMainBar},
    {"ProdejeDealer", "Prodeje dle dealerů", 16, 0, 3, false, kMainBar},
    {"ProdejeDealerSoucty", "součty", 403, 156, 4, false, kMainBar},
    {"ProdejeDealerPolozky", "položky", 356, 156, 4, false, kMainBar},
    {"ProdejeNakCena", "Prodeje v nákupní ceně", 17, 0, 3, false, kMainBar},
    {"ProdejeNakCenaSoucty", "součty", 400, 157, 4, false, kMainBar},
    {"ProdejeNakCenaPolozky", "položky", 401, 157, 4, false, kMainBar},
    {"ProdejeBezVydeje", "Prodeje bez výdeje ze skladu", 404, 158, 3, false, kMainBar},
    {"VyrobaTrzbCeny", "Výroba v tržb. cenách", 0, 0, 2, true, kMainBar},
    {"KOF", "Kniha &odeslaných faktur", 18, 159, 2, false, kMainBar},
    {"KOFDatVyst", "dle data vystavení", 350, 160, 3, false, kMainBar},
    {"KOFOdb", "dle odběratelů", 351, 161, 3, false, kMainBar},
    {"KOFDealer", "dle dealerů", 352, 162, 3, false, kMainBar},
    {"KOFCisFak", "dle čísla faktury", 353, 163, 3, false, kMainBar},
    {"VzhledSestavy", "Vzhled sestavy", 433, 164, 3, false, kMainBar},
    {"PlatbyHotove", "Platby za &hotové", 374, 165, 2, false, kMainBar},
    {"ParagonyPokladna", "&Paragony z pokladen", 455, 167, 2, false, kMainBar},
    {"RekapitulaceFak", "Rekapitulace &faktur", 392, 168, 2, false, kMainBar},
    {"RekapitulaceDodListy", "Rekapitulace &dodacích listů", 380, 169, 2, false, kMainBar},
    {"RekapitulacePrevodu", "Rekapitulace převodů na prodejnu", 426, 170, 2, false, kMainBar},
    {"NabidkaZbozi", "&Nabídka zboží", 600, 171, 1, false, kMainBar},
    {"Odbyt", "&Odbyt", 19, 172, 1, false, kMainBar},
    {"RekapOdbytu", "&Rekapitulace odbytu", 384, 173, 2, false, kMainBar},
    {"NDDemrol", "ND &Demrol", 495, 0, 2, false, kMainBar},
    {"KolacGraf", "&Koláčový graf", 385, 174, 2, false, kMainBar},
    {"MINETH", "MINETH", 1451, 443, 1, true, kMainBar},
    {"Brodal", "BRODAL", 0, 0, 1, true, kMainBar},
    {"INTRASTAT", "INTRASTAT", 20, 0, 1, false, kMainBar},
    {"VykazINTRA", "Podklady pro výkaz", 0, 0, 2, false, kMainBar},
    {"IntraVykaz1", "Podrobný rozpis", 900, 0, 3, false, kMainBar},
    {"IntraVykaz2", "Standard", 901, 0, 3, false, kMainBar},
    {"ExportINTRA", "Export", 902, 191, 2, false, kMainBar},
    {"ZelenaNafta", "&Zelená nafta", 0, 0, 1, false, kMainBar},
    {"ZNVypocet", "Výpočet", 0, 0, 2, true, kMainBar},
    {"ZNRozpocet", "Rozpočítání limitů na měsíce", 0, 0, 2, true, kMainBar},
    {"ZNMesicni", "Měsíční výkaz čerpání normativů", 0, 0, 2, true, kMainBar},
    {"ZNRocni", "Roční výkaz čerpání normativů", 0, 0, 2, true, kMainBar},
    {"ZNPrilohy", "Přílohy k vyhlášce  76/2000 sb.", 0, 0, 2, true, kMainBar},
    {"PrevodPasmar", "Převod do &Pasmar", 474, 186, 2, false, kMainBar},
    {"ProdejePest", "Prodeje přes pěstitele", 0, 0, 1, false, kMainBar},
    {"RekapFak", "Rekapitulace faktur", 0, 0, 2, false, kMainBar},
    {"RekapFakMesic", "v měsíci", 1452, 0, 3, false, kMainBar},
    {"RekapFakSaldo", "saldo od počátku", 1455, 0, 3, false, kMainBar},
    {"RekapOdbyt", "Rekapitulace odbytu", 0, 0, 2, false, kMainBar},
    {"RekapOdbytOdb", "za odběratele", 1453, 0, 3, false, kMainBar},
    {"RekapOdbytPest", "za pěstitele", 1454, 0, 3, false, kMainBar},
    {"TarmekSestavy", "Oleje a obaly Tarmek", 0, 0, 1, true, kMainBar},
    {"Uzaverka", "&Uzávěrka", 21, 98, 0, false, kMainBar},
    {"PrevodSadvik", "&Převod do Sadvik", 170, 193, 1, false, kMainBar},
    {"NovyMesic", "&Nový měsíc", 171, 194, 1, false, kMainBar},
    {"Prepocitani", "Př&epočítání", 174, 195, 1, false, kMainBar},
    {"OpravaDat", "Opra&va dat", 175, 196, 1, false, kMainBar},
    {"Predkontace", "Pře&dkontace", 172, 199, 1, false, kMainBar},
    {"LikvidaceDiference", "&Likvidace diference", 176, 200, 1, false, kMainBar},
    {"PreceneniDP80", "Přecenění DP 80", 441, 0, 1, false, kMainBar},
    {"UhradyKOF", "Převzetí úhrad z &KOF", 477, 201, 1, false, kMainBar},
    {"Archivace", "&Archivace", 190, 202, 1, false, kMainBar},
    {"PrenosCiselniku", "Přen&os číselníků", 177, 203, 1, false, kMainBar},
    {"RocniArchiv", "Roční arc&hiv", 22, 0, 1, false, kMainBar},
    {"RArchivUloz", "uložení na archiv", 445, 204, 2, false, kMainBar},
    {"RArchivObnov", "obnova z archivu", 446, 204, 2, false, kMainBar},
    {"RocniPrepocet", "Roční přepočí&tání", 447, 205, 1, false, kMainBar},
    {"Rontestintegritysklad1", "Roční test integrity skladů", 0, 0, 1, false, kMainBar},
    {"OpravaDP80", "Oprava DP 80", 0, 0, 1, true, kMainBar},
    {"Obaly", "O&baly", 23, 100, 0, false, kMainBar},
    {"ObaloveKarty", "&Karty", 341, 206, 1, false, kMainBar},
    {"ObalPrepocitani", "&Přepočítání", 343, 207, 1, false, kMainBar},
    {"ObalKonto", "&Obalové konto", 342, 208, 1, false, kMainBar},
    {"ObratyObalu", "Obraty obalů", 24, 0, 1, false, kMainBar},
    {"ObratyObaluMesic", "měsíční", 3421, 0, 2, false, kMainBar},
    {"ObratyObaluRok", "roční", 3422, 0, 2, false, kMainBar},
    {"ZboziVObalech", "&Zboží v obalech", 410, 209, 1, false, kMainBar},
    {"BlokObalKon", "Vyřazení odběratelé", 344, 210, 1, false, kMainBar},
    {"DKP", "D&KP", 25, 99, 0, false, kMainBar},
    {"PorizeniDKP", "&Pořízení pohybů DKP", 700, 211, 1, false, kMainBar},
    {"DKPZeSkladu", "Pře&vzetí DKP ze skladu", 701, 212, 1, false, kMainBar},
    {"JmenovkyOM", "&Jmenovky - odpov. místa", 702, 213, 1, false, kMainBar},
    {"MDenikDKP", "&Deník DKP", 703, 214, 1, false, kMainBar},
    {"InventuraDKP", "&Inventurní seznam DKP", 26, 215, 1, false, kMainBar},
    {"InventuraDKPTisk", "&Tisk", 704, 216, 2, false, kMainBar},
    {"InventuraDKPPaticka", "&Patička", 427, 217, 2, false, kMainBar},
    {"ObratyDKP", "&Obratová soupiska DKP", 387, 218, 1, false, kMainBar},
    {"MMapaDKP", "&Mapa DKP", 707, 0, 1, false, kMainBar},
    {"MPrenosDKP", "Pře&nosová disketa", 705, 219, 1, false, kMainBar},
    {"KonverzeDBF", "&Konverze .DBF", 708, 220, 1, false, kMainBar},
    {"Obdobi", "&Období", 27, 101, 0, false, kMainBar},
    {"Mesic", "&Měsíc", 28, 0, 1, false, kMainBar},
    {"Rok", "&Rok", 29, 0, 1, false, kMainBar},
    {"PoslObdobi", "&Poslední období", 409, 223, 1, false, kMainBar},
    {"MZamek", "Zámek", 480, 347, 1, false, kMainBar},
    {"Ciselniky", "Číse&lníky", 30, 102, 0, false, kMainBar},
    {"DruhyPohybu", "&Druhy pohybů", 151, 224, 1, false, kMainBar},
    {"ZuctPredpis", "&Zúčtovací předpis", 152, 225, 1, false, kMainBar},
    {"MaterSkupiny", "M&ateriálové skupiny", 159, 0, 1, false, kMainBar},
    {"UctovaniCenRozd", "Účtování &cen. rozdílu", 153, 226, 1, false, kMainBar},
    {"UctovaniTrzeb", "Účtování &tržeb", 428, 227, 1, false, kMainBar},
    {"HalVyrovnani", "&Haléřové vyrovnání", 155, 228, 1, false, kMainBar},
    {"UctovaniDiference", "Účtování di&ference", 156, 229, 1, false, kMainBar},
    {"KodovaniJakosti", "&Kódování jakosti", 395, 230, 1, false, kMainBar},
    {"OznaceniJakosti", "&Označení jakosti", 394, 231, 1, false, kMainBar},
    {"ZelenaNaftaC", "&Zelená nafta", 463, 232, 1, false, kMainBar},
    {"CisVykonSP", "Výkon - položka", 499, 0, 1, false, kMainBar},
    {"SpDanUpd", "Položky se sp. daní", 396, 0, 1, false, kMainBar},
    {"MPolozkyAkce", "Položky do akce", 0, 0, 1, true, kMainBar},
    {"RekapitulaceUctu", "&Rekapitulace účtů", 157, 233, 1, false, kMainBar},
    {"VytvNAZVY30", "Vytvoření &NAZVY30", 386, 234, 1, false, kMainBar},
    {"NazvyVzdStanic", "Názvy &vzdálených stanic", 416, 235, 1, false, kMainBar},
    {"ZmenaCislaSt", "Změna čísla &stanice", 411, 236, 1, false, kMainBar},
    {"SepStanice", "", 0, 0, 1, false, kMainBar},
    {"MHistDavek", "Historie přenosu dávek", 0, 0, 1, false, kMainBar},
    {"FormyUhrad", "Form&y úhrad", 442, 237, 1, false, kMainBar},
    {"CiTarmek", "Kraje a okresy", 0, 0, 1, true, kMainBar},
    {"Instalace", "&Instalace", 31, 103, 0, false, kMainBar},
    {"Sklady", "&Sklady", 160, 238, 1, false, kMainBar},
    {"ChovaniProgramu", "&Chování programu", 32, 239, 1, false, kMainBar},
    {"MNastavDoklady", "Doklady", 0, 0, 2, false, kMainBar},
    {"ModifFaktury", "Faktury", 377, 0, 2, false, kMainBar},
    {"NastavParametry", "Ostatní parametry", 376, 0, 2, false, kMainBar},
    {"ModifINI", "Úprava parametrů", 497, 0, 2, false, kMainBar},
    {"VyhrazenyRezim", "Vyhrazený režim", 4972, 0, 2, false, kMainBar},
    {"ZelenaNaftaI", "&Zelená nafta", 475, 303, 2, false, kMainBar},
    {"InstArchivace", "&Archivace", 194, 318, 1, false, kMainBar},
    {"Tiskarna", "&Tiskárna", 36, 321, 1, false, kMainBar},
    {"NastaveniTiskarny", "&Nastavení", 481, 321, 2, false, kMainBar},
    {"FormatStranky", "&Formát stránky", 240, 324, 2, false, kMainBar},
    {"DokumentyPRN", "&Dokumenty", 371, 325, 2, false, kMainBar},
    {"PortyLPT", "Nastavení &portů LPT", 249, 326, 2, false, kMainBar},
    {"Zvetseni", "Zvětšení", 0, 0, 1, false, kMainBar},
    {"Paragon", "&Paragon", 37, 327, 1, false, kMainBar},
    {"ParagonPorizeni", "&Pořízení", 220, 328, 2, false, kMainBar},
    {"ParagonTisk", "&Tisk", 38, 327, 2, false, kMainBar},
    {"ParagonHlavicka", "&Hlavička", 221, 330, 3, false, kMainBar},
    {"ParagonPaticka", "&Patička", 222, 331, 3, false, kMainBar},
    {"SeznamPokladniku", "&Seznam pokladníků", 381, 332, 2, false, kMainBar},
    {"PreMustek", "Převodový &můstek", 485, 333, 2, false, kMainBar},
    {"ModifPoklINI", "Úprava parametrů", 4971, 0, 2, false, kMainBar},
    {"CislovaniDokladu", "Číslování &dokladů", 372, 334, 1, false, kMainBar},
    {"CislovaniFaktur", "Čís&lování faktur", 479, 335, 1, false, kMainBar},
    {"Nulovani", "&Nulování", 39, 336, 1, false, kMainBar},
    {"NulDoklady", "&Doklady", 191, 337, 2, false, kMainBar},
    {"NulFaktury", "&Faktury", 192, 338, 2, false, kMainBar},
    {"IndexFaktur", "&Index faktur", 193, 336, 2, false, kMainBar},
    {"IndexDokladu", "I&ndex dokladů", 195, 336, 2, false, kMainBar},
    {"IndexySkladu", "Indexy &skladů", 414, 336, 2, false, kMainBar},
    {"NulBlokacniKarty", "&Blokační karty", 415, 342, 2, false, kMainBar},
    {"NulKarty", "&Skladové karty", 500, 343, 2, false, kMainBar},
    {"StatusSoub", "Status souborů", 4973, 0, 1, false, kMainBar},
    {"InfoZmeny", "Informace o změnách", 0, 0, 1, false, kMainBar},
    {"DatEdit", "Datový editor", 4974, 0, 1, true, kMainBar},
    {"MenuModem", "&Modem", 40, 104, 0, false, kMainBar},
    {"ModemPrijem", "&Příjem", 231, 344, 1, false, kMainBar},
    {"ModemVysilani", "&Vysílání", 232, 345, 1, false, kMainBar},
    {"PrinterSetup", "&Nastavení tisku", 481, 0, 0, false, kPrinterPopup},
    {"PrinterParams", "&Parametry tisku", 482, 0, 0, false, kPrinterPopup},
    // The colour settings by the titles of their colour dialogs (ui/screen/color_settings.h).
    {"ColorListBox", "Barva pozadí seznamů", 1001, 0, 0, false, kColorPopup},
    {"ColorNote", "Barva objektů TNote", 1002, 0, 0, false, kColorPopup},
    {"ColorAkce1", "Barva položky v AKCI 1", 1003, 0, 0, false, kColorPopup},
    {"ColorAkce2", "Barva položky v AKCI 2", 1004, 0, 0, false, kColorPopup},
    {"ColorAkce3", "Barva položky v AKCI 3", 1005, 0, 0, false, kColorPopup},
    {"ColorAkce4", "Barva položky v AKCI 4", 1006, 0, 0, false, kColorPopup},
    {"DokladySB", "Doklady", 100, 0, 0, false, kToolBar},
    {"FakturySB", "Faktury", 141, 0, 0, false, kToolBar},
    {"PartneriSB", "Obchodní partneři", 142, 0, 0, false, kToolBar},
    {"KartySB", "Karty", 300, 0, 0, false, kToolBar},
};

}  // namespace

// A position in this table is also the index that state_, base_ and parent_ use.
const std::vector<MenuItemDef>& MenuItems() {
    return kItems;
}

// Compares names exactly, including case, and gives -1 for an unknown one. Callers must test for
// -1 before using the result as an index.
int MenuItemIndex(std::string_view name) {
    for (std::size_t i = 0; i < kItems.size(); ++i)
        if (name == kItems[i].name) return static_cast<int>(i);
    return -1;
}

// Builds the parent links in one pass, with a stack of the items still open above the current row,
// and takes the first visibility from the table.
MainMenuModel::MainMenuModel() {
    base_.resize(kItems.size());
    parent_.assign(kItems.size(), -1);
    std::vector<int> open;  // the item of each depth above the current one
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        const MenuItemDef& d = kItems[i];
        base_[i].visible = !d.hidden;
        // Cuts the stack to the row's depth, so that its last element is the parent. At Faktury
        // (depth 1) the stack holds Dokumenty and Doklady; cut to one element it leaves Dokumenty.
        // Depth may grow by at most one from row to row: a bigger jump would fill the gap with
        // index 0 and hang the row under the first item.
        open.resize(static_cast<std::size_t>(d.depth));
        // Rows of depth 0 and those of the popups and the tool bar keep -1, which ends the climb
        // in Usable.
        if (d.depth > 0 && d.bar == kMainBar) parent_[i] = open.back();
        open.push_back(static_cast<int>(i));
    }
    // Gives the model a valid current state even before any rule has been applied.
    state_ = base_;
}

// Gives the item's own flags, without asking its parents; Usable does that. An unknown name yields
// a hidden, disabled state, held in a static object so that the returned reference stays valid.
const MainMenuModel::ItemState& MainMenuModel::State(std::string_view name) const {
    static const ItemState kNone{false, false};
    const int i = MenuItemIndex(name);
    return i < 0 ? kNone : State(i);
}

// Climbs from the item to its top-level menu and requires each step to be visible and enabled.
// Hiding Uzaverka therefore also blocks NovyMesic and Archivace, although their own flags stay as
// they were. An index of -1 would skip the loop and count as usable, so the index has to be
// checked beforehand.
bool MainMenuModel::Usable(int index) const {
    for (int i = index; i >= 0; i = parent_[static_cast<std::size_t>(i)]) {
        const ItemState& s = state_[static_cast<std::size_t>(i)];
        if (!s.visible || !s.enabled) return false;
    }
    return true;
}

// Changes the current state only, so the setting lasts until the state is next rebuilt from base_.
// An unknown name is ignored without a sign, so a name used in a rule has to match the table
// letter for letter.
void MainMenuModel::Set(std::string_view name, bool visible) {
    const int i = MenuItemIndex(name);
    if (i >= 0) state_[static_cast<std::size_t>(i)].visible = visible;
}

// Leaves the visible flag alone: a disabled item can still be seen, but Usable refuses it and
// whatever hangs below it.
void MainMenuModel::Enable(std::string_view name, bool enabled) {
    const int i = MenuItemIndex(name);
    if (i >= 0) state_[static_cast<std::size_t>(i)].enabled = enabled;
}

// Stores its result in base_, so the choices of the ini file survive each later
// UpdateMenuVisibility. It has to run before that method, because it starts from base_ again and
// drops what the rules have set. Repeated calls add up: a key missing from a second call does not
// undo what the first one did.
void MainMenuModel::ApplyMenuIni(const MenuIniKeys& keys, bool customerPriceList) {
    state_ = base_;
    // SESTAVY and ROZVOZ would show "Sestavy" (147) and "Rozvoz" (405 to 408),
    // whose commands have nothing to run: they stay hidden.
    if (keys.receptar) Set("Receptar", true);
    if (keys.dodavatele) Set("Dodavatele", true);
    // These two keys work the other way round from the ones above: their presence hides a menu
    // that the table shows.
    if (keys.obaly) Set("Obaly", false);
    if (keys.dkp) Set("DKP", false);
    if (customerPriceList) Set("CenikOdb", true);
    base_ = state_;
}

// Starts from base_ on each call, so rules that no longer apply leave no trace in the item states.
// The rules run in a fixed order and the last one to touch an item wins; several of them rely on
// that, so a rule must not be moved without checking the others that name the same items. The
// inputs come in as a struct, with remoteTransferSwitchedOff as the one value kept from earlier
// calls.
void MainMenuModel::UpdateMenuVisibility(const MenuRuleInputs& in) {
    state_ = base_;
    // Kept for CommandAllowed, which treats MZamek differently on a satellite.
    satellite_ = in.satellite;
    // The switch-off outlives the call: once a locked period has set it below, later calls also
    // count the remote transfer as off, even with an unlocked period, for nothing in this method
    // clears it.
    bool remote = in.remoteTransfer && !remoteTransferSwitchedOff;
    const auto hide = [this](std::initializer_list<const char*> names) {
        for (const char* n : names) Set(n, false);
    };
    const auto show = [this](std::initializer_list<const char*> names) {
        for (const char* n : names) Set(n, true);
    };
    // Hidden on each run, and no later rule shows it again. As no other row carries command 158,
    // CommandAllowed refuses that command from then on.
    Set("RekapTrzeb", false);                                                             // 1
    Set("ParagonyPokladna", in.receiptFileExists);                                        // 2
    // The two station items and their separator remain only on a main station with remote
    // transfer.
    if (in.satellite || !remote) hide({"NazvyVzdStanic", "ZmenaCislaSt", "SepStanice"});  // 3
    if (in.singlePlant)                                                                   // 4
        hide({"MMapaDKP", "SpotrebaKrmiv", "ZelenaNafta", "ZelenaNaftaI", "ZelenaNaftaC",
              "CisVykonSP"});
    if (!in.oldPeriodLock) Set("MZamek", false);                       // 5
    if (in.blockingCardsNotFromOrders) Set("ReinstBlokKaret", false);  // 6
    // At this site the settings items stay in view but are enabled in reserved mode only.
    // Dodavatele is set again by rule 17, so a locked period still hides it.
    if (in.site == "206") {                                            // 7
        show({"Dodavatele", "MHlaseniORO", "MPolozkyAkce"});
        for (const char* n : {"MNastavDoklady", "ModifFaktury", "NastavParametry", "ModifINI",
                              "ModifPoklINI", "SeznamPokladniku"})
            Enable(n, in.reservedMode);
    }
    if (in.site == "204") show({"MINETH", "Brodal"});  // 8
    if (in.site != "142") Set("Naklady142", false);    // 9
    hide({"CenikOrvak", "CenikTolven", "NDDemrol"});   // 10
    // Site 220 alone is not enough to keep this item: rule 19 hides it as well when there are no
    // job sheets.
    if (in.site != "220") Set("ZakVozidla", false);    // 11
    // Prepocitani stays visible but is disabled, which makes CommandAllowed refuse its command
    // 174.
    if (in.zeroValueSite517) {                         // 12
        Enable("Prepocitani", false);
        Set("OpravaDP80", true);
    }
    if (in.recipeProduction) show({"VyrobaTrzbCeny", "CenikDBF", "ReceptyDBF", "Sep392"});  // 13
    if (in.site == "706") Set("CenikExcel", true);                                          // 14
    if (!in.lptPrinting) Set("PortyLPT", false);                                            // 15
    if (!in.cooperativeSection) Set("ProdejePest", false);                                  // 16
    // Sets the flag both ways. With an unlocked period these items become visible whatever the
    // base state or an earlier rule said, so a rule that is to hide one of them has to come later.
    for (const char* n :
         {"Uzaverka", "Ciselniky", "Instalace", "PoslObdobi", "Dodavatele", "Rekonstrukce",
          "ObjDosle", "ObjOdeslane", "Doplnky", "ZakListy", "BlokacniKarty"})  // 17
        Set(n, !in.periodLocked);
    // A locked period also takes away the remote transfer, in time for rule 20. Rule 3 has already
    // run with the former value, but its items hang under Ciselniky, which rule 17 has just
    // hidden, so they cannot be used either.
    if (in.periodLocked) {
        remoteTransferSwitchedOff = true;
        remote = false;
    }
    // Rules 18 and 19 have to follow rule 17, which has just shown Doplnky and ZakListy for an
    // unlocked period.
    if (!in.intrastatRecords) Set("Doplnky", false);                    // 18
    if (!in.jobSheets) hide({"ZakListy", "ZakVozidla", "ReZakListy"});  // 19
    // Uses the value left after the lock was considered, so a locked period hides the modem menu
    // and the batch history even if the configuration turns the transfer on.
    Set("MenuModem", remote);                                           // 20
    Set("MHistDavek", remote && !in.satellite);
    if (in.english) Set("PodkladPrznDPH", false);      // 21
    // Here the item is only disabled and stays in view; rules 24 and 25 remove it from the menu
    // altogether.
    Enable("PrevodSadvik", !in.noAccountingTransfer);  // 22
    // PoslObdobi was set by rule 17, so hiding it has to wait until here.
    if (in.newMonthForbidden) {                        // 23
        Enable("NovyMesic", false);
        Set("PoslObdobi", false);
    }
    if (in.productDirectoryMode) Set("PrevodSadvik", false);  // 24
    // Single-entry bookkeeping drops the items that deal with accounts. MaterSkupiny is the
    // counterpart: it stays in that mode and is hidden in the other.
    if (in.singleEntryBookkeeping)                            // 25
        hide({"RekapitulaceUctu", "ZuctPredpis", "UctovaniCenRozd", "UctovaniTrzeb", "HalVyrovnani",
              "UctovaniDiference", "MesicniVyuct", "Predkontace", "LikvidaceDiference",
              "PrevodSadvik"});
    else
        Set("MaterSkupiny", false);
    if (in.blockingCardsNotFromOrders) Enable("ReinstBlokKaret", false);  // 26
    if (!in.programOptionBit1) Set("PreceneniDP80", false);               // 27
    // Reads the outcome of rule 20 and so must come after it. One direction is always disabled: a
    // satellite can send but not receive, and a main station can receive but not send.
    if (State("MenuModem").visible) {                                     // 28
        if (in.satellite)
            Enable("ModemPrijem", false);
        else
            Enable("ModemVysilani", false);
    }
    if (!in.intrastatRecords) hide({"DataIntrastat", "KartySP", "INTRASTAT"});  // 29
    // A cash desk keeps a short menu. The value cashDeskMenu is a set of bits: with 2 the reports
    // stay and the invoices go, with 1 it is the reverse, and with 3 both stay. The rule comes
    // after rule 17 because that one may just have shown ObjDosle, Dodavatele and others in this
    // list.
    if (in.cashDeskMode) {                                                      // 30
        if ((in.cashDeskMenu & 2) == 0) Set("Sestavy", false);
        // The menu item and the tool-bar button carry the same command 141, so both have to be
        // hidden; CommandAllowed would otherwise let the command through by the one that is left.
        if ((in.cashDeskMenu & 1) == 0) hide({"Faktury", "FakturySB"});
        hide({"Uzaverka", "Obaly", "DKP", "Obdobi", "Ciselniky", "Instalace", "MenuModem",
              "Receptar", "ObjDosle", "ObjOdeslane", "Doplnky", "BlokacniKarty", "DSestavy",
              "Rozvoz", "Dodavatele", "Rekonstrukce"});
    }
    if (!in.exciseProof) Set("SpDanUpd", false);  // 31
    // Hiding a parent such as Doplnkove, Odbyt or Paragon is enough to block what hangs below it,
    // since Usable climbs the whole chain. NabidkaZbozi takes the run-time warehouse entries from
    // tag 601 on with it.
    if (in.tarmek) {                              // 32
        show({"TarmekSestavy", "CiTarmek"});
        hide({"Faktury",       "ObjDosle",  "ObjOdeslane",     "BlokacniKarty",   "CenoveRozdily",
              "UcetniStav",    "RozboryMN", "Bezobratkove",    "ZustSoupiska3",   "ZustSoupiska4",
              "DleDodavatelu", "Odbyt",     "NabidkaZbozi",    "Doplnkove",       "UhradyKOF",
              "Obaly",         "DKP",       "KodovaniJakosti", "OznaceniJakosti", "VytvNAZVY30",
              "FormyUhrad",    "Paragon",   "CislovaniFaktur", "FakturySB"});
    }
    if (in.ftpMailbox) Set("CopyToWWW", true);  // 33
    // Being visible is not enough to run: the item hangs under Instalace, which rules 17 and 30
    // can hide.
    if (in.reservedMode) Set("DatEdit", true);  // 34
}

// With one warehouse or none there is nothing to choose, so no entries are counted: 1 gives 0,
// while 2 gives 2. Larger counts stop at kMaxMenuWarehouses.
void MainMenuModel::SetWarehouseCount(int count) {
    warehouseItems_ = count <= 1 ? 0 : std::min(count, kMaxMenuWarehouses);
}

void MainMenuModel::SetMonthCount(int count) {
    monthCount_ = std::clamp(count, 0, 12);
}

// Keeps the end of a list that is too long and notes in yearOffset_ how many entries were dropped
// in front. With three years more than kMaxMenuYears the first three are left out and the offset
// is 3. A list that fits is taken whole, with offset 0.
void MainMenuModel::SetYearList(const std::vector<int>& years) {
    const std::size_t shown = std::min<std::size_t>(years.size(), kMaxMenuYears);
    yearOffset_ = static_cast<int>(years.size() - shown);
    shownYears_.assign(years.end() - static_cast<std::ptrdiff_t>(shown), years.end());
}

// Turns a tag back into an index of the whole list given to SetYearList, not of the shown part.
// With an offset of 3 the tag kFirstYearTag + 2 gives 5. A tag outside the shown entries gives -1.
int MainMenuModel::YearListIndex(int tag) const {
    const int i = tag - kFirstYearTag;
    if (i < 0 || i >= static_cast<int>(shownYears_.size())) return -1;
    return i + yearOffset_;
}

namespace {

// The sub-menu item that carries a run-time range of tags, and the number of
// its entries.
struct RuntimeRange {
    const char* holder;
    // The entries follow without gaps, so entry n has the tag first + n - 1: the third warehouse
    // under Karty is 303.
    int first;  // tag of entry 1
};

}  // namespace

// Asks the run-time ranges first and the table afterwards. A tag inside a range is decided there
// and never reaches the table, so a table row must not be given a tag from one of these ranges. In
// the table one usable row is enough to allow a tag. A tag that no row carries is allowed, because
// the menu rules have nothing to say about it.
bool MainMenuModel::CommandAllowed(int tag) const {
    // Run-time sub-menus: the entry must exist and its holder be usable.
    const auto holderUsable = [this](const char* name) {
        // The index is tested first because Usable would accept -1.
        const int i = MenuItemIndex(name);
        return i >= 0 && Usable(i);
    };
    for (const RuntimeRange r : {RuntimeRange{"Karty", 301}, RuntimeRange{"NulKarty", 501},
                                 RuntimeRange{"NabidkaZbozi", 601}}) {
        if (tag >= r.first && tag < r.first + kMaxMenuWarehouses) {
            // With four warehouses the tag 304 is entry 4 and goes on to the holder, while 305 is
            // entry 5 and is refused.
            if (tag - r.first + 1 > warehouseItems_) return false;
            // The card lists can also be reached from the tool bar, so for the range from 301 a
            // usable KartySB button will do in place of the menu item.
            return holderUsable(r.holder) || (r.first == 301 && holderUsable("KartySB"));
        }
    }
    // The first month has offset 0, so with a monthCount_ of 5 the offsets 0 to 4 pass and 5 is
    // refused.
    if (tag >= kFirstMonthTag && tag < kFirstMonthTag + 12)
        return tag - kFirstMonthTag < monthCount_ && holderUsable("Mesic");
    if (tag >= kFirstYearTag && tag < kFirstYearTag + kMaxMenuYears)
        return YearListIndex(tag) >= 0 && holderUsable("Rok");
    // Remembers whether the table knows the tag at all, which separates a refused command from one
    // that has no menu item.
    bool carried = false;
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        if (kItems[i].tag != tag) continue;
        // Set before the satellite test below, so that 480, which MZamek alone carries, is refused
        // on a satellite instead of passing as a tag without an item.
        carried = true;
        // On a satellite the period-lock item carries 4801, which runs nothing.
        if (satellite_ && std::string_view(kItems[i].name) == "MZamek") continue;
        // The search goes on after an unusable row, since another may carry the same tag: 481
        // stands both under Tiskarna and in the printer popup.
        if (Usable(static_cast<int>(i))) return true;
    }
    return !carried;
}

// Looks at this one row, so another row with the same tag cannot make up for it. An unknown name
// is refused, whereas CommandAllowed lets an unknown tag pass.
bool MainMenuModel::ItemAllowed(std::string_view name) const {
    const int i = MenuItemIndex(name);
    return i >= 0 && Usable(i);
}

// Takes a snapshot of the global settings for UpdateMenuVisibility. A setting or period that
// changes later reaches the menu only when a new snapshot is taken and the rules are applied
// again.
MenuRuleInputs CurrentMenuRuleInputs() {
    MenuRuleInputs in;
    in.site = SiteCode;
    in.satellite = SatelliteMode;
    in.remoteTransfer = BusinessConfig.remoteTransferOn;
    in.singlePlant = SinglePlantMode;
    in.oldPeriodLock = GlobalSettings.oldPeriodLock;
    in.blockingCardsNotFromOrders = GlobalSettings.blockingCardsNotFromOrders;
    in.reservedMode = ReservedMode;
    // Filled from the switch for the value of empty cards; SiteCode is not compared here.
    in.zeroValueSite517 = SiteSwitches.zeroValueOfEmptyCards;
    in.recipeProduction = SiteSwitches.recipeProduction;
    in.lptPrinting = GlobalSettings.lptPrinting;
    in.cooperativeSection = SiteSwitches.cooperativeSection;
    in.periodLocked = PeriodIsLocked();
    in.intrastatRecords = GlobalSettings.intrastatRecords;
    in.jobSheets = GlobalSettings.jobSheets;
    in.english = !IsCzechUI();
    in.noAccountingTransfer = NoAccountingTransfer();
    in.newMonthForbidden = ParamValues.newMonthForbidden;
    in.productDirectoryMode = ProductDirectoryMode;
    in.singleEntryBookkeeping = SingleEntryBookkeeping;
    // The argument is a mask: 0x2 is bit 1 when counting from 0.
    in.programOptionBit1 = ProgramOptionOn(0x2);
    in.cashDeskMode = GlobalSettings.cashDeskMode;
    in.cashDeskMenu = GlobalSettings.cashDeskMenu;
    in.exciseProof = GlobalSettings.exciseProofOn;
    in.tarmek = ItemKeyConfig.tarmekMode;
    in.ftpMailbox = GlobalSettings.ftpMailboxOn;
    // Month 0 means that no period has been chosen yet. It is tested first, so that no file name
    // is asked for without a period.
    in.receiptFileExists = WorkingPeriod.Month > 0 && FileFound(ReceiptFileName());
    // The visibility rules do not read this field; ApplyMenuIni takes such a flag as an argument
    // of its own.
    in.customerPriceList = GlobalSettings.customerPriceList;
    return in;
}

// Only the presence of a key in the section counts, not its value: OBALY=0 hides the packaging
// menu just as OBALY=1 does. Keys are compared in upper case, so their spelling in the file may
// vary, and unknown keys are passed over.
MenuIniKeys ReadMenuIniKeys() {
    MenuIniKeys keys;
    for (const auto& [key, value] : ReadIniEntries(ProgramIniFileName(), "Menu")) {
        (void)value;
        const std::string k = UpperStr(key);
        if (k == "SESTAVY")
            keys.sestavy = true;
        else if (k == "ROZVOZ")
            keys.rozvoz = true;
        else if (k == "RECEPTAR")
            keys.receptar = true;
        else if (k == "DODAVATELE")
            keys.dodavatele = true;
        else if (k == "OBALY")
            keys.obaly = true;
        else if (k == "DKP")
            keys.dkp = true;
    }
    return keys;
}

// Looks up the text by the help number that a table row carries; a number without a text gives an
// empty string. The stated array size has to grow with the list, or an added row will not compile.
std::string CommandHelpText(int help) {
    static const std::array<std::pair<int, std::string_view>, 20> kTexts = {{
        {95, "Výběr skladu z předdefinovaného seznamu"_win},
        {96, "Pořizování, oprava, zobrazení zpracovávaných dat"_win},
        {98, "Operace na konci měsíce"_win},
        {101, "Změna účetního období"_win},
        {107, "Zobrazení seznamu dokladů; pořízení, opravy"_win},
        {120, "Zobrazení seznamu skladových karet; opravy pohybů"_win},
        {129, "Ukončení programu"_win},
        {131, "Pořízené doklady setříděné do formy deníku"_win},
        {134, "Stav skladu na konci měsíce"_win},
        {194, "Ukončení dosavadního a přechod na další měsíc"_win},
        {221, "Změna měsíce v aktuálním období"_win},
        {222, "Změna roku v aktuálním období"_win},
        {223, "Změna evidenčního období"_win},
        {239, "Nastavení parametrů pro definování chování programu"_win},
        {240, "Nastavení parametrů pro definování chování programu"_win},
        {336, "Výmaz souborů dat; založení prázdného souboru"_win},
        {343, "Výmaz souboru karet v aktuálním měsíci"_win},
        {344, "Příjem dat od modemu"_win},
        {345, "Příprava dat pro modem"_win},
        {424, "Položky sestav zboží podlimitem či nadlimitem"_win},
    }};
    // Converted on each call rather than once, so the result follows the ScreenCodePage in force
    // at that moment.
    for (const auto& [number, text] : kTexts)
        if (number == help) return ConvertCP(text, kWin1250, ScreenCodePage);
    return {};
}

// Joins the warehouse code and its name with one blank. In single-plant mode a code of six or more
// characters is cut to its fourth to sixth, so 012345 is shown as 345; a shorter code stays whole.
std::string WarehouseMenuCaption(std::string_view code, std::string_view storedName,
                                 bool singlePlant, std::size_t maxLength) {
    std::string caption(singlePlant && code.size() >= 6 ? code.substr(3, 3) : code);
    // Converted before the join so that the caption is in the screen code page; blanks at the end
    // of the stored name are then dropped and do not use up the length.
    std::string name = FileToScreen(storedName);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    caption += ' ';
    caption += name;
    // The limit covers the code and the blank too: with a code of three characters and a limit of
    // 10, six are left for the name.
    if (caption.size() > maxLength) caption.resize(maxLength);
    return caption;
}

}  // namespace kavlen

/*
 * Keeps quality grades, each with a warehouse and a material group, in ascending order and finds
 * the grade that applies to a warehouse or a group. Records from the file and from the list window
 * both enter through AddGrade, which keeps the order that the search relies on. Saving writes the
 * whole list back as plain records of fixed size.
 */
#include "codelists/own_lists/quality_grades.h"

#include <cstring>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/code_list_files.h"
#include "core/param_files.h"
#include "core/program/item_keys.h"

namespace kavlen {

TSeznamJak* SeznamJak = nullptr;

TSeznamJak::TSeznamJak() : TAccessCollection(10, 10) {}

TSeznamJak::~TSeznamJak() {
    FreeAll();
}

// An equal grade goes behind those already there: adding 2 to 1, 2, 3 puts it at index 2.
void TSeznamJak::AddGrade(const QualityGradeRecord& record) {
    std::int32_t at = 0;
    while (at < Count() && Entry(at)->record.grade <= record.grade) ++at;
    auto* entry = new TQualityGradeEntry;
    entry->record = record;
    AtInsert(at, entry);
}

std::string TSeznamJak::FileBytes() const {
    std::string bytes;
    for (std::int32_t i = 0; i < Count(); ++i)
        bytes.append(reinterpret_cast<const char*>(&Entry(i)->record), sizeof(QualityGradeRecord));
    return bytes;
}

void TSeznamJak::GetText(std::int32_t index, std::string& line) {
    const QualityGradeRecord& r = Entry(index)->record;
    line = IntToStrWidth(r.grade, 4) + "    " + WarehouseDisplayText(r.warehouse) +
           IntToStrWidth(r.materialGroup, 6);
}

void TSeznamJak::SetNew(void* record) {
    *static_cast<QualityGradeRecord*>(record) = QualityGradeRecord();
}

// The place follows from the grade, so an edited entry may come back on another line than the one
// it was taken from.
void TSeznamJak::TakeIn(void* record) {
    QualityGradeRecord r;
    std::memcpy(&r, record, sizeof r);
    AddGrade(r);
}

void TSeznamJak::TakeOut(std::int32_t index, void* record) {
    std::memcpy(record, &Entry(index)->record, sizeof(QualityGradeRecord));
    AtFree(index);
}

std::string QualityGradeFileName() {
    return DataDirectory + "\\KS3J01.DAT";
}

void LoadQualityGrades() {
    FreeQualityGrades();
    SeznamJak = new TSeznamJak;
    const std::string bytes = ReadCodeListFile(QualityGradeFileName());
    // A rest at the end shorter than one record is passed over, and empty content gives an empty
    // list.
    for (std::size_t at = 0; at + sizeof(QualityGradeRecord) <= bytes.size();
         at += sizeof(QualityGradeRecord)) {
        QualityGradeRecord r;
        std::memcpy(&r, bytes.data() + at, sizeof r);
        SeznamJak->AddGrade(r);
    }
}

void FreeQualityGrades() {
    delete SeznamJak;
    SeznamJak = nullptr;
}

bool SaveQualityGrades(const TSeznamJak& list) {
    return SaveCodeListFile(QualityGradeFileName(), list.FileBytes());
}

int QualityCodingMode() {
    return ParamRecord().switches5566[kQualityCodingSwitch];
}

// Mode 0 compares the warehouse alone and mode 1 the material group alone. The first match wins,
// which is the lowest grade because of the order; with grades 2 and 3 for one warehouse the answer
// is 2.
int QualityGradeOf(const TSeznamJak& list, std::int32_t warehouse, int materialGroup) {
    const int mode = QualityCodingMode();
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const QualityGradeRecord& r = list.Entry(i)->record;
        if ((mode == 0 && r.warehouse == warehouse) ||
            (mode == 1 && r.materialGroup == materialGroup))
            return r.grade;
    }
    // Reached when nothing matches, and also for any mode other than 0 and 1.
    return 1;
}

}  // namespace kavlen

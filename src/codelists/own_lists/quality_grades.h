#pragma once
// The quality grades of stock: the program-wide list `SeznamJak` over
// KS3J01.DAT in the company data directory, a headerless sequence of 8-byte
// QualityGradeRecords kept ordered by grade (a new entry after the entries of
// its grade), and the coding mode of the parameter record (int16 at 5576:
// 0 by warehouse, 1 by material group) that says which field a grade hangs on.
//
// The agenda (command 394) reads the file afresh when it opens and rewrites
// it when it closes only when the list changed, so that a station that only
// looked never overwrites another station's grades.

#include <cstdint>
#include <string>

#include "base/access_collection.h"
#include "base/base_object.h"

namespace kavlen {

#pragma pack(push, 1)
struct QualityGradeRecord {
    std::int16_t grade = 0;      // "Jakostní třída", 1..9
    std::int32_t warehouse = 0;  // ZZSSS
    std::int16_t materialGroup = 0;
};
#pragma pack(pop)
static_assert(sizeof(QualityGradeRecord) == 8);

class TQualityGradeEntry : public TBaseObject {
public:
    QualityGradeRecord record;
};

class TSeznamJak : public TAccessCollection {
public:
    TSeznamJak();
    ~TSeznamJak() override;

    TQualityGradeEntry* Entry(std::int32_t i) const { return ItemAt<TQualityGradeEntry>(i); }
    // Inserts after the entries of the same or a lower grade.
    void AddGrade(const QualityGradeRecord& record);
    // The file's bytes for the list, in list order.
    std::string FileBytes() const;

    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(QualityGradeRecord); }
};

extern TSeznamJak* SeznamJak;

// Company data directory + "\KS3J01.DAT".
std::string QualityGradeFileName();
// Reads the file (missing: an empty list; an input/output error is reported).
void LoadQualityGrades();
void FreeQualityGrades();
// Rewrites the file in list order; false after an error (reported).
bool SaveQualityGrades(const TSeznamJak& list);

// The parameter record's coding mode (0 by warehouse, 1 by material group).
int QualityCodingMode();
// Mode 0: the grade of the first entry of the warehouse; mode 1: of the first
// entry of the group; 1 when none matches (and in any other mode).
int QualityGradeOf(const TSeznamJak& list, std::int32_t warehouse, int materialGroup);

}  // namespace kavlen

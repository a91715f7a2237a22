#pragma once
// What the fuzz targets of a station's own files share: the application the
// readers' windows need (every dialog that shows is closed at once), and a
// station working in March 2026 on drive F:, whose year folder exists.

#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>

#include <filesystem>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/numbers/date_num.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"

namespace kavlen::fuzz {

class CloseDialogs : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(object))
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        return false;
    }
};

inline void StartApplication() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "kavlen_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static CloseDialogs closer;
    application.installEventFilter(&closer);
}

inline void SetUpStation() {
    DataDirectory = "F:\\FIRMA";
    UserLetter = "A";
    PeriodSettings.storedUserLetter = UserLetter;
    WorkingPeriod.Month = 3;
    WorkingPeriod.MonthText = "03";
    WorkingPeriod.MonthNameText = MonthName(3).substr(0, 8);
    WorkingPeriod.Year = 2026;
    WorkingPeriod.Year2 = 26;
    WorkingPeriod.YearText2 = "26";
    WorkingPeriod.YearText4 = "2026";
    WorkingPeriod.YearDataDir = YearDataDir("26");
    WorkingPeriod.ItemKeyType = ItemKeyTypeForPeriod(2026, 3);
    LockRetryDelay = 0;
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
}

}  // namespace kavlen::fuzz

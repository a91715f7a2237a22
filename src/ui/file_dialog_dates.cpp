/*
 * Puts a proxy model between a QFileDialog and its file system model. The proxy answers the
 * display text of the modification time column itself and passes other requests to the base class.
 */
#include "ui/file_dialog_dates.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

#include "platform/system/regional_settings.h"

namespace kavlen {

namespace {

// The file system model's column of modification times.
constexpr int kModifiedColumn = 3;

class RegionalDatesModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == kModifiedColumn) {
            // Another kind of source model, or a time that is not valid, falls through to the base
            // class's own text.
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QDateTime modified = files->lastModified(mapToSource(index));
                if (modified.isValid())
                    return QString::fromStdString(RegionalDateTimeText(
                        static_cast<std::time_t>(modified.toSecsSinceEpoch())));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

void ShowRegionalDates(QFileDialog& dialog) {
    // Qt applies a proxy model only to its own widget dialog, so the native one is switched off
    // first.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new RegionalDatesModel(&dialog));
}

}  // namespace kavlen

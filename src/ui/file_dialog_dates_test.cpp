#include "ui/file_dialog_dates.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "platform/system/regional_settings.h"

namespace kavlen {
namespace {

// The list of files shows a file's time as every other date of the program
// shows it, whatever the system's locale says ("Dec" in an English one).
TEST(FileDialogDates, ModificationTimeIsInTheRegionalForm) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Faktura 1.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFileDialog dialog(nullptr, QStringLiteral("Uložit"), folder.path());
    ShowRegionalDates(dialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 5000));
    const QModelIndex name = model->index(0, 0, view->rootIndex());
    EXPECT_EQ(model->data(name).toString(), QStringLiteral("Faktura 1.pdf"));
    const std::time_t modified =
        static_cast<std::time_t>(QFileInfo(path).lastModified().toSecsSinceEpoch());
    EXPECT_EQ(model->data(name.siblingAtColumn(3)).toString().toStdString(),
              RegionalDateTimeText(modified));
}

}  // namespace
}  // namespace kavlen

#pragma once
// The rows of an owner-drawn list over a collection: the model holds only
// their number, and every row is drawn from the collection when it comes
// into view, so a list of tens of thousands of lines costs nothing to open.

#include <QAbstractListModel>

namespace kavlen {

class ListRowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex& /*index*/, int /*role*/) const override { return {}; }
    void SetCount(int n) {
        if (n == count_) return;
        if (n > count_) {
            beginInsertRows({}, count_, n - 1);
            count_ = n;
            endInsertRows();
        } else {
            beginRemoveRows({}, n, count_ - 1);
            count_ = n;
            endRemoveRows();
        }
    }
    // Every row is drawn again.
    void Repaint() {
        if (count_ > 0) emit dataChanged(index(0), index(count_ - 1));
    }

private:
    int count_ = 0;
};

}  // namespace kavlen

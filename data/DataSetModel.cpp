/*
 * Presents a ClientDataSet to Qt views as a table whose columns are the dataset's visible fields,
 * mapped to field indexes through columns_. The model keeps its own row count, count_, which grows
 * only by rows it has announced to views. The dataset's layoutChanged signal, or any rowsAdded
 * that is not a plain append, resets the model and rebuilds both. Views pull more rows through
 * canFetchMore and fetchMore, one packet per call, and a fetch failure reaches a static handler
 * later, from the event loop. When editable is set, setData moves the dataset to the row, puts it
 * in edit state and writes the value.
 */
#include "data/DataSetModel.h"

#include "data/ClientDataSet.h"

DataSetModel::DataSetModel(ClientDataSet* dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset) {
    // Built before the signals are connected, so the first rowCount and columnCount already match
    // the dataset.
    rebuildColumns();
    connect(dataset, &ClientDataSet::layoutChanged, this, [this] {
        beginResetModel();
        rebuildColumns();
        endResetModel();
    });
    connect(dataset, &ClientDataSet::rowsAdded, this, [this](int first, int last) {
        // Only a range that starts exactly at the rows already announced counts as an append: with
        // count_ 50, rows 50..99 are inserted and count_ becomes 100, while rows 10..12 or an
        // empty range reset the model.
        if (first != count_ || last < first) { // not a plain append: start over
            beginResetModel();
            rebuildColumns();
            endResetModel();
            return;
        }
        beginInsertRows({}, first, last);
        count_ = last + 1;
        endInsertRows();
    });
    connect(dataset, &ClientDataSet::rowChanged, this, [this](int row) {
        // A negative row is ignored; a valid one repaints every visible column of that row.
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DataSetModel::rebuildColumns() {
    columns_.clear();
    // An inactive dataset shows no rows, but its visible fields still become columns.
    count_ = dataset_ && dataset_->active() ? dataset_->recordCount() : 0;
    if (!dataset_)
        return;
    for (int i = 0; i < dataset_->fieldCount(); ++i)
        if (dataset_->field(i).visible)
            columns_.push_back(i);
}

// at() throws std::out_of_range for a column outside the visible fields.
int DataSetModel::fieldOf(int column) const { return columns_.at(size_t(column)); }

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !dataset_ ? 0 : count_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !dataset_)
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return {};
    const int f = fieldOf(index.column());
    const Field& field = dataset_->field(f);
    if (role == Qt::TextAlignmentRole) {
        const bool number = field.type == FieldType::Integer || field.type == FieldType::Decimal ||
                            field.type == FieldType::Double;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    // Display and edit roles give the same text, so an editor starts from what the cell shows.
    return dataset_->valueAt(index.row(), f).toString();
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !dataset_)
        return {};
    if (orientation == Qt::Horizontal)
        return dataset_->field(fieldOf(section)).label();
    // Vertical headers number the rows from 1.
    return section + 1;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    // Becomes false once the dataset reports every packet fetched, so views stop asking.
    return !parent.isValid() && dataset_ && dataset_->active() && !dataset_->allFetched();
}

namespace {
std::function<void(const std::exception&)>& errorHandler() {
    // A single handler shared by every model, empty until setErrorHandler is called; while it is
    // empty, fetch failures are dropped.
    static std::function<void(const std::exception&)> h;
    return h;
}
} // namespace

std::function<void(const std::exception&)>
DataSetModel::setErrorHandler(std::function<void(const std::exception&)> handler) {
    // Returning the old handler lets a caller install its own for a while and put the previous one
    // back.
    return std::exchange(errorHandler(), std::move(handler));
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    try {
        dataset_->fetchPacket(); // a failure ends the fetching: no retry loop
    } catch (const std::exception&) {
        // The exception is captured and rethrown in a queued call because it cannot leave the
        // view's fetchMore call; the call runs once control is back in the event loop and is
        // dropped if this model is gone by then.
        QMetaObject::invokeMethod(
            this,
            [error = std::current_exception()] {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    if (errorHandler())
                        errorHandler()(e);
                }
            },
            Qt::QueuedConnection);
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable && index.isValid() && !dataset_->field(fieldOf(index.column())).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!editable || role != Qt::EditRole || !index.isValid())
        return false;
    // Moves only when needed, so editing the current row does not move the cursor.
    if (dataset_->recNo() != index.row())
        dataset_->moveTo(index.row());
    dataset_->edit();
    const QString text = value.toString();
    // An empty text is stored as a null Value, so clearing a cell clears the field.
    dataset_->setValue(fieldOf(index.column()), text.isEmpty() ? Value() : Value(text));
    // No dataChanged is emitted here; the cell is repainted through the rowChanged connection.
    return true;
}

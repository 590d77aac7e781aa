/*
 * ClientDataSet keeps query rows in memory as packed rows indexed by row id, with a parallel
 * alive_ flag vector and a change log (changes_ plus changeOrder_) that holds inserts,
 * modifications and deletes until applyUpdates hands them to a UnitOfWork or cancelUpdates
 * restores the originals. open() binds named parameters by position, reads the first packet
 * through the provider's reader and builds the fields from the column layout. Later packets arrive
 * through fetchPacket when navigation runs past the loaded rows. Navigation works on view
 * positions, which rowIdAt maps to row ids through view_ whenever a filter, an index order, a
 * deleted row or a master link is in effect. Editing copies the current row into buffer_, and post
 * writes it back and logs the change.
 */
#include "data/ClientDataSet.h"

#include "data/DataSetError.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/RowLayout.h"
#include "data/UnitOfWork.h"

#include <algorithm>
#include <firebird/Interface.h>

namespace {
// The lowest bit of the Firebird SQL type marks a nullable column, so it is cleared first and
// SQL_LONG+1 maps like SQL_LONG. Integer types with a negative scale become Decimal; for example,
// SQL_INT64 with scale -2 is Decimal. Any type not listed here, such as varying text, becomes
// Text.
FieldType typeOf(const ColumnInfo& c) {
    switch (c.sqlType & ~1u) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return c.scale < 0 ? FieldType::Decimal : FieldType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Double;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::Timestamp;
    case SQL_BLOB:
        return c.subType == 1 ? FieldType::Memo : FieldType::Blob;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    case SQL_TEXT:
        return FieldType::FixedText;
    default:
        return FieldType::Text;
    }
}

// Decimal keeps its scale on Int64 storage. Blob and Memo share Bytes storage, and only Blob sets
// the blob flag. defineField passes scale 0, while createDataSet passes the field's own scale.
ColumnFormat formatOf(FieldType type, int scale) {
    ColumnFormat f;
    switch (type) {
    case FieldType::Integer:
    case FieldType::Boolean:
        f.storage = Storage::Int64;
        break;
    case FieldType::Decimal:
        f.storage = Storage::Int64;
        f.scale = scale;
        break;
    case FieldType::Double:
        f.storage = Storage::Double;
        break;
    case FieldType::Date:
        f.storage = Storage::Date;
        break;
    case FieldType::Time:
        f.storage = Storage::Time;
        break;
    case FieldType::Timestamp:
        f.storage = Storage::Timestamp;
        break;
    case FieldType::Blob:
        f.storage = Storage::Bytes;
        f.blob = true;
        break;
    case FieldType::Memo:
        f.storage = Storage::Bytes;
        break;
    default:
        f.storage = Storage::Text;
        break;
    }
    return f;
}

// Used by the required-field check: null or empty text counts as empty, while a numeric zero does
// not.
bool emptyValue(const Value& v) {
    return v.isNull() || (v.type() == ValueType::Text && v.toString().isEmpty());
}

// Nulls sort before everything else, and two nulls are equal; for example, null against 5 gives
// -1. The type of a alone chooses the comparison. All numeric types compare as doubles, and any
// other type falls back to a locale-aware text comparison.
int compareValues(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    switch (a.type()) {
    case ValueType::Integer:
    case ValueType::Decimal:
    case ValueType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ValueType::Date:
        return a.toDate() < b.toDate() ? -1 : a.toDate() > b.toDate() ? 1 : 0;
    case ValueType::Time:
        return a.toTime() < b.toTime() ? -1 : a.toTime() > b.toTime() ? 1 : 0;
    case ValueType::Timestamp:
        return a.toDateTime() < b.toDateTime() ? -1 : a.toDateTime() > b.toDateTime() ? 1 : 0;
    default:
        return QString::localeAwareCompare(a.toString(), b.toString());
    }
}
} // namespace

ClientDataSet::ClientDataSet(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {
    setObjectName(name_);
}

// Unlinks this dataset from its master's detail list and clears master_ on each detail, so neither
// side keeps a pointer to a destroyed dataset.
ClientDataSet::~ClientDataSet() {
    if (master_)
        std::erase_if(master_->details_, [this](const Detail& d) { return d.set == this; });
    for (Detail& d : details_)
        d.set->master_ = nullptr;
}

// ---------------------------------------------------------------- source

void ClientDataSet::fetchParams() {
    // Without a provider, the parameter list is left as it is.
    if (!provider_)
        return;
    QStringList names;
    // positional fills names with the parameter names in statement order. A name that is used
    // twice is skipped below, so each name is listed once.
    QueryObject::positional(provider_->statementFor(commandText_), &names);
    ParamList fresh;
    for (const QString& n : names) {
        if (std::any_of(fresh.begin(), fresh.end(), [&](const auto& p) { return p.first == n; }))
            continue;
        Value v;
        for (const auto& [dn, dv] : provider_->query().defaultParams())
            if (dn.compare(n, Qt::CaseInsensitive) == 0)
                v = dv;
        // This loop runs after the defaults, so a value already in params_ wins over the
        // provider's default; within each loop the last match wins.
        for (const auto& [on, ov] : params_)
            if (on.compare(n, Qt::CaseInsensitive) == 0)
                v = ov;
        fresh.emplace_back(n, v);
    }
    // Replacing the list drops any parameter that the statement no longer uses.
    params_ = std::move(fresh);
}

// Names match case-insensitively, so setting "id" overwrites "ID"; an unknown name is appended.
void ClientDataSet::setParam(const QString& name, const Value& value) {
    for (auto& [n, v] : params_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    params_.emplace_back(name, value);
}

Value ClientDataSet::param(const QString& name) const {
    for (const auto& [n, v] : params_)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// Definitions are keyed by the upper-case name. A second call with the same name returns the
// existing definition, and its type and size are ignored.
Field& ClientDataSet::defineField(const QString& name, FieldType type, int size) {
    auto it = persistent_.find(name.toUpper());
    if (it == persistent_.end()) {
        Field f;
        f.name = name.toUpper();
        f.origin = f.name;
        f.type = type;
        f.size = size;
        f.format = formatOf(type, 0);
        it = persistent_.emplace(f.name, f).first;
    }
    return it->second;
}

// ---------------------------------------------------------------- open / close

void ClientDataSet::buildFields(const RowLayout& layout) {
    fields_.clear();
    // Updates go to the provider's updateTable when it is set; otherwise they go to the main table
    // parsed from the statement, which is empty when there is no provider.
    const QString table =
        provider_ && !provider_->updateTable.isEmpty()
            ? provider_->updateTable.toUpper()
            : QueryObject::mainTable(provider_ ? provider_->statementFor(commandText_) : QString());
    for (const ColumnInfo& c : layout.columns()) {
        Field f;
        f.name = c.name;
        f.origin = c.origin.isEmpty() ? c.name : c.origin;
        f.relation = c.relation;
        f.type = typeOf(c);
        f.size = c.displaySize();
        // Firebird scales are negative, so a scale of -2 is stored as 2 decimal places.
        f.scale = -c.scale;
        f.format = c.format();
        // A column is updatable only if it belongs to the update table and has an origin column,
        // which excludes computed expressions.
        f.inUpdate = !c.relation.isEmpty() && c.relation.compare(table, Qt::CaseInsensitive) == 0 &&
                     !c.origin.isEmpty();
        // Blob, memo and double columns are left out of the key comparison even when they can be
        // updated.
        f.inWhere = f.inUpdate && f.type != FieldType::Blob && f.type != FieldType::Memo &&
                    f.type != FieldType::Double;
        f.required = f.inUpdate && !c.nullable;
        // Persistent definitions overlay the label, visibility and read-only flag. Required is
        // combined with OR, so a definition can add the rule but never remove it.
        auto it = persistent_.find(f.name.toUpper());
        if (it != persistent_.end()) {
            const Field& p = it->second;
            if (!p.displayLabel.isEmpty())
                f.displayLabel = p.displayLabel;
            f.required = p.required || f.required;
            f.readOnly = p.readOnly;
            f.visible = p.visible;
        }
        fields_.push_back(f);
    }
    // formats_ is cached in field order because every row decode and encode indexes it by field
    // number.
    formats_ = formats();
}

std::vector<ColumnFormat> ClientDataSet::formats() const {
    std::vector<ColumnFormat> out;
    out.reserve(fields_.size());
    for (const Field& f : fields_)
        out.push_back(f.format);
    return out;
}

void ClientDataSet::open() {
    if (active())
        return;
    if (!provider_)
        throw DataSetError(DataSetError::Kind::Other, QStringLiteral("%1: Missing data provider").arg(name_));
    // Parameters are discovered only while the list is empty. Once setParam has added any entry,
    // the list is used as it stands, and unset names bind as null through param().
    if (params_.empty())
        fetchParams();
    QStringList names;
    const QString sql = QueryObject::positional(provider_->statementFor(commandText_), &names);
    std::vector<Value> values;
    for (const QString& n : names)
        values.push_back(param(n));
    if (beforeFetch)
        beforeFetch(*this);
    try {
        // The buffers are cleared only after the reader has opened, so a failed open throws
        // without changing the field list.
        reader_ = provider_->open(sql, values);
        buildFields(reader_->layout());
        rows_.clear();
        alive_.clear();
        changes_.clear();
        changeOrder_.clear();
        if (!reader_->fetch(packetRecords, rows_))
            reader_.reset();
    } catch (...) {
        // afterFetch still runs on failure, so it is always paired with beforeFetch; the dataset
        // stays Inactive.
        reader_.reset();
        if (afterFetch)
            afterFetch(*this);
        throw;
    }
    alive_.assign(rows_.size(), 1);
    if (afterFetch)
        afterFetch(*this);
    // Browse has to be set before loadDetails, because the details' passesMaster needs an active
    // master. current_ is still -1 here, so the detail views start empty until first() scrolls to
    // row 0.
    setState(State::Browse);
    rebuildView();
    loadDetails();
    emit layoutChanged();
    first();
    if (afterOpen)
        afterOpen(*this);
}

// Fields come from the persistent map, which orders them by upper-case name, not by the order of
// defineField calls. No reader is set, so the rows are only those added with append.
void ClientDataSet::createDataSet() {
    close();
    fields_.clear();
    for (const auto& [name, f] : persistent_) {
        Field copy = f;
        copy.format = formatOf(copy.type, copy.scale);
        fields_.push_back(copy);
    }
    formats_ = formats();
    setState(State::Browse);
    rebuildView();
    emit layoutChanged();
    first();
}

void ClientDataSet::close() {
    if (!active())
        return;
    // Details close first, so they never hold views over a master that has been emptied.
    for (Detail& d : details_)
        d.set->close();
    reader_.reset();
    rows_.clear();
    alive_.clear();
    changes_.clear();
    changeOrder_.clear();
    view_.clear();
    buffer_.clear();
    insertedAt_ = -1;
    current_ = -1;
    bof_ = eof_ = true;
    setState(State::Inactive);
    emit layoutChanged();
}

// Runs in its own transaction, committed immediately; the rows, state and change log are not
// touched.
void ClientDataSet::execute() {
    if (!provider_)
        throw DataSetError(DataSetError::Kind::Other, QStringLiteral("%1: Missing data provider").arg(name_));
    QStringList names;
    const QString sql = QueryObject::positional(provider_->statementFor(commandText_), &names);
    std::vector<Value> values;
    for (const QString& n : names)
        values.push_back(param(n));
    FbTransaction tx(provider_->query().connection());
    FbStatement stmt(tx, sql);
    stmt.execute(values);
    tx.commit();
}

int ClientDataSet::fetchPacket() {
    if (!reader_)
        return 0;
    if (beforeFetch)
        beforeFetch(*this);
    const size_t before = rows_.size();
    // The count is taken before the fetch, so rowsAdded starts at the old end. For example, 50
    // visible rows plus a packet of 50 gives rowsAdded(50, 99).
    const int oldCount = recordCount(); // before the new rows count
    try {
        if (!reader_->fetch(packetRecords, rows_))
            reader_.reset();
    } catch (...) {
        reader_.reset();
        // A partial fetch may have appended rows before failing, so alive_ is kept the same length
        // as rows_.
        alive_.resize(rows_.size(), 1);
        if (afterFetch)
            afterFetch(*this);
        throw;
    }
    alive_.resize(rows_.size(), 1);
    if (afterFetch)
        afterFetch(*this);
    const int added = int(rows_.size() - before);
    if (added > 0) {
        rebuildView();
        // With an index order, new rows can land anywhere in the view, so views get a full layout
        // reset instead of an append.
        if (indexNames_.isEmpty())
            emit rowsAdded(oldCount, recordCount() - 1);
        else
            emit layoutChanged();
    }
    return added;
}

void ClientDataSet::fetchAll() {
    // -1 makes the reader fetch everything in one packet. The old size is restored on both paths.
    const int saved = packetRecords;
    packetRecords = -1;
    try {
        fetchPacket();
    } catch (...) {
        packetRecords = saved;
        throw;
    }
    packetRecords = saved;
}

// ---------------------------------------------------------------- fields

int ClientDataSet::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Field& ClientDataSet::fieldByName(const QString& name) {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DataSetError(DataSetError::Kind::FieldNotFound,
                           QStringLiteral("%1: Field '%2' not found").arg(name_, name));
    return fields_[size_t(i)];
}

// rowId is an index into rows_, not a view position, and it is not range-checked.
Value ClientDataSet::rowValue(int rowId, int field) const {
    return rows_[size_t(rowId)].value(uint32_t(field), formats_[size_t(field)]);
}

// While editing or inserting, the buffer is returned whatever the position. In Browse mode, a
// missing current row gives a null Value.
Value ClientDataSet::value(int field) const {
    if (state_ == State::Edit || state_ == State::Insert)
        return buffer_.at(size_t(field));
    if (current_ < 0 || current_ >= recordCount())
        return {};
    return rowValue(rowIdAt(current_), field);
}

Value ClientDataSet::value(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DataSetError(DataSetError::Kind::FieldNotFound,
                           QStringLiteral("%1: Field '%2' not found").arg(name_, name));
    return value(i);
}

Value ClientDataSet::valueAt(int row, int field) const {
    // row is a view position. The row being edited shows its unposted buffer, so a grid shows
    // edits as they are typed.
    if ((state_ == State::Edit || state_ == State::Insert) && row == current_)
        return buffer_.at(size_t(field));
    return rowValue(rowIdAt(row), field);
}

void ClientDataSet::setValue(int index, const Value& v) {
    if (state_ != State::Edit && state_ != State::Insert)
        throw DataSetError(DataSetError::Kind::NotEditing,
                           QStringLiteral("%1: Dataset not in edit or insert mode").arg(name_));
    const Field& f = fields_.at(size_t(index));
    Value stored = v;
    // Values are kept in the field's own type, so conversions fail here, at
    // the edit, not later at the save.
    if (!v.isNull()) {
        // Memo, Text and FixedText all fall to the default branch and are stored as strings.
        switch (f.type) {
        case FieldType::Integer:
        case FieldType::Boolean:
            stored = Value(v.toInt());
            break;
        case FieldType::Decimal:
            stored = Value(v.toDecimal(f.scale));
            break;
        case FieldType::Double:
            stored = Value(v.toDouble());
            break;
        case FieldType::Date:
            stored = Value(v.toDate());
            break;
        case FieldType::Time:
            stored = Value(v.toTime());
            break;
        case FieldType::Timestamp:
            stored = Value(v.toDateTime());
            break;
        case FieldType::Blob:
            stored = Value(v.toBytes());
            break;
        default:
            stored = Value(v.toString());
            break;
        }
    }
    // Null flags are compared too, so a change from null to a value that compares equal to null
    // still counts. An unchanged value leaves bufferModified_ unset and emits no signals.
    if (buffer_[size_t(index)] == stored && buffer_[size_t(index)].isNull() == stored.isNull())
        return;
    buffer_[size_t(index)] = stored;
    // Only this flag makes post log a Modify for an edited row.
    bufferModified_ = true;
    emit rowChanged(current_);
    if (onFieldChange)
        onFieldChange(*this, f);
}

void ClientDataSet::setValue(const QString& name, const Value& v) {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DataSetError(DataSetError::Kind::FieldNotFound,
                           QStringLiteral("%1: Field '%2' not found").arg(name_, name));
    setValue(i, v);
}

// ---------------------------------------------------------------- navigation

int ClientDataSet::recordCount() const { return viewActive_ ? int(view_.size()) : int(rows_.size()); }

void ClientDataSet::scrolled() {
    // Each detail rebuilds its view for the new master row before afterScroll runs.
    emit currentChanged(current_);
    for (Detail& d : details_)
        d.set->masterScrolled();
    if (afterScroll)
        afterScroll(*this);
}

void ClientDataSet::first() {
    // Every move posts a pending edit first; if the post throws, the position does not change.
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    current_ = recordCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = current_ < 0;
    scrolled();
}

void ClientDataSet::last() {
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    // Everything is fetched first, so last reaches the true last row and not the end of the
    // current packet.
    fetchAll();
    current_ = recordCount() - 1;
    bof_ = current_ < 0;
    eof_ = true;
    scrolled();
}

void ClientDataSet::next() {
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    // A packet is fetched only when the next position is past the loaded rows and the reader is
    // still open.
    if (current_ + 1 >= recordCount() && reader_)
        fetchPacket();
    if (current_ + 1 < recordCount()) {
        ++current_;
        bof_ = false;
        eof_ = false;
        scrolled();
    } else {
        // At the end, only eof is set; no scroll notification is sent.
        eof_ = true;
    }
}

void ClientDataSet::prior() {
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    if (current_ > 0) {
        --current_;
        bof_ = eof_ = false;
        scrolled();
    } else {
        bof_ = true;
    }
}

// Packets are fetched until the row is loaded or the reader is done, and the target is then
// clamped. For example, moveTo(500) over 120 rows lands on 119, and a negative row lands on 0.
void ClientDataSet::moveTo(int row) {
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    while (row >= recordCount() && reader_)
        fetchPacket();
    if (recordCount() == 0) {
        current_ = -1;
        bof_ = eof_ = true;
        scrolled();
        return;
    }
    current_ = std::clamp(row, 0, recordCount() - 1);
    bof_ = eof_ = false;
    scrolled();
}

bool ClientDataSet::locate(const QStringList& names, const std::vector<Value>& values) {
    std::vector<int> idx;
    for (const QString& n : names) {
        const int i = fieldIndex(n);
        if (i < 0)
            return false; // no such field: nothing can match
        idx.push_back(i);
    }
    // Missing values mean no row can match.
    if (values.size() < idx.size())
        return false;
    for (int row = 0;; ++row) {
        // A filter may hide a whole packet: fetch until a visible row is there.
        while (row >= recordCount()) {
            if (!reader_)
                return false;
            if (fetchPacket() == 0 && reader_)
                fetchAll(); // a packet size that fetches nothing
        }
        bool match = true;
        for (size_t k = 0; k < idx.size() && match; ++k) {
            const Value v = valueAt(row, idx[k]);
            // Values match when equal or when their text forms agree, so an integer 5 matches the
            // text "5". A null never matches through the text form.
            match = v == values[k] || (v.toString() == values[k].toString() && !v.isNull());
        }
        if (match) {
            moveTo(row);
            return true;
        }
    }
}

// ---------------------------------------------------------------- editing

void ClientDataSet::setState(State s) {
    // The signal fires only on a real change of state.
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

std::vector<Value> ClientDataSet::rowValues(const PackedRow& row) const {
    std::vector<Value> v(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i)
        v[i] = row.value(uint32_t(i), formats_[i]);
    return v;
}

// Abort swaps the original error for OperationAborted. Fail, or no handler at all, returns, and
// the caller rethrows the original error.
void ClientDataSet::handleError(
    const std::function<ErrorAction(ClientDataSet&, const std::exception&)>& handler,
    const std::exception& e) {
    if (handler && handler(*this, e) == ErrorAction::Abort)
        throw OperationAborted();
}

void ClientDataSet::append() {
    if (!active())
        throw DataSetError(
            DataSetError::Kind::Other,
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name_));
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    buffer_.assign(fields_.size(), Value());
    // A detail insert takes its link fields from the master's current row, so the new row passes
    // the master filter.
    if (master_) {
        for (int k = 0; k < masterFields_.size(); ++k) {
            const int di = fieldIndex(linkFields_[k]);
            if (di >= 0)
                buffer_[size_t(di)] = master_->value(masterFields_[k]);
        }
    }
    // The new row shows at the end of the view until it is posted.
    rows_.push_back(PackedRow::fromValues(buffer_, formats_));
    alive_.push_back(1);
    insertedAt_ = int(rows_.size()) - 1;
    rebuildView();
    current_ = recordCount() - 1;
    bufferModified_ = false;
    setState(State::Insert);
    emit rowsAdded(current_, current_);
    emit currentChanged(current_);
    if (afterInsert)
        afterInsert(*this);
}

void ClientDataSet::insert() { append(); }

void ClientDataSet::edit() {
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    try {
        // The throw is caught here so onEditError sees the empty-dataset error before it goes on
        // to the caller.
        if (current_ < 0)
            throw DataSetError(
                DataSetError::Kind::Other,
                QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name_));
    } catch (const std::exception& e) {
        handleError(onEditError, e);
        throw;
    }
    buffer_ = rowValues(rows_[size_t(rowIdAt(current_))]);
    bufferModified_ = false;
    setState(State::Edit);
    if (afterEdit)
        afterEdit(*this);
}

// For example, a required text field left as "" fails here, while a required integer field holding
// 0 passes.
void ClientDataSet::checkRequired() {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].required && emptyValue(buffer_[i]))
            throw DataSetError(DataSetError::Kind::RequiredField,
                               QStringLiteral("Field '%1' must have a value").arg(fields_[i].name));
}

// The buffer is compared with every other live row that has been fetched. An unknown key field
// name gives index -1, which makes the comparison false, so it never reports a violation.
void ClientDataSet::checkKey() {
    if (keyFields_.isEmpty())
        return;
    std::vector<int> idx;
    for (const QString& k : keyFields_)
        idx.push_back(fieldIndex(k));
    const int self = rowIdAt(current_);
    for (size_t id = 0; id < rows_.size(); ++id) {
        if (int(id) == self || !alive_[id])
            continue;
        bool same = true;
        for (int i : idx)
            same = same && i >= 0 && rowValue(int(id), i) == buffer_[size_t(i)];
        if (same)
            throw DataSetError(DataSetError::Kind::KeyViolation, QStringLiteral("key violation."));
    }
}

void ClientDataSet::post() {
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    // beforePost runs before the checks, so it can fill in required values.
    if (beforePost)
        beforePost(*this);
    try {
        checkRequired();
        checkKey();
    } catch (const DataSetError& e) {
        handleError(onPostError, e);
        throw;
    }
    const int id = rowIdAt(current_);
    if (state_ == State::Insert) {
        // The insert replaces its placeholder and is logged with an empty original, because
        // nothing exists yet in the database.
        rows_[size_t(id)] = PackedRow::fromValues(buffer_, formats_);
        changes_[id] = Change{PendingChange::Kind::Insert, PackedRow()};
        changeOrder_.push_back(id);
        insertedAt_ = -1;
    } else if (bufferModified_) {
        PackedRow fresh = PackedRow::fromValues(buffer_, formats_);
        auto it = changes_.find(id);
        // Only the first modification keeps the original row. Later edits of the same row keep the
        // fetched version, and an edit with no changes logs nothing.
        if (it == changes_.end()) {
            changes_[id] = Change{PendingChange::Kind::Modify, std::move(rows_[size_t(id)])};
            changeOrder_.push_back(id);
        }
        rows_[size_t(id)] = std::move(fresh);
    }
    buffer_.clear();
    bufferModified_ = false;
    setState(State::Browse);
    emit rowChanged(current_);
    // A sort or filter can move or hide the posted row. It is found again by row id; if it is now
    // hidden, the position is clamped instead.
    if (!indexNames_.isEmpty() || filter_) {
        rebuildView();
        const auto pos = std::find(view_.begin(), view_.end(), id);
        current_ = pos == view_.end() ? std::min(current_, recordCount() - 1) : int(pos - view_.begin());
        emit layoutChanged();
    }
    if (afterPost)
        afterPost(*this);
}

void ClientDataSet::cancel() {
    if (state_ == State::Insert) {
        // drop the unposted row
        if (insertedAt_ == int(rows_.size()) - 1) {
            rows_.pop_back();
            alive_.pop_back();
        } else if (insertedAt_ >= 0) {
            rows_[size_t(insertedAt_)] = PackedRow();
            alive_[size_t(insertedAt_)] = 0;
        }
        insertedAt_ = -1;
        buffer_.clear();
        rebuildView();
        current_ = std::min(current_, recordCount() - 1);
        setState(State::Browse);
        emit layoutChanged();
        scrolled();
    } else if (state_ == State::Edit) {
        buffer_.clear();
        setState(State::Browse);
        emit rowChanged(current_);
    }
    // afterCancel fires even when there was nothing to cancel.
    bufferModified_ = false;
    if (afterCancel)
        afterCancel(*this);
}

void ClientDataSet::remove() {
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is thrown away, not posted, before the delete.
    if (state_ == State::Edit)
        cancel();
    try {
        if (current_ < 0)
            throw DataSetError(
                DataSetError::Kind::Other,
                QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name_));
        // A master row cannot be deleted while any active detail shows rows for it.
        for (const Detail& d : details_)
            if (d.set->active() && d.set->recordCount() > 0)
                throw DataSetError(DataSetError::Kind::MasterHasDetails,
                                   QStringLiteral("Cannot delete master record with details"));
    } catch (const DataSetError& e) {
        handleError(onDeleteError, e);
        throw;
    }
    const int id = rowIdAt(current_);
    auto it = changes_.find(id);
    // Deleting an insert that has not been applied removes it from the log completely, so nothing
    // is sent to the database.
    if (it != changes_.end() && it->second.kind == PendingChange::Kind::Insert) {
        changes_.erase(it);
        std::erase(changeOrder_, id);
        rows_[size_t(id)] = PackedRow();
    } else if (it != changes_.end()) {
        // A modified row that is then deleted keeps its fetched original, so the delete can
        // identify the database row.
        it->second.kind = PendingChange::Kind::Delete; // keeps the original as fetched
    } else {
        changes_[id] = Change{PendingChange::Kind::Delete, std::move(rows_[size_t(id)])};
        changeOrder_.push_back(id);
    }
    alive_[size_t(id)] = 0;
    rebuildView();
    emit layoutChanged();
    current_ = std::min(current_, recordCount() - 1);
    // After deleting the last remaining row, current_ is -1, and both bof and eof become true.
    bof_ = current_ <= 0;
    eof_ = current_ < 0;
    scrolled();
    if (afterDelete)
        afterDelete(*this);
}

// ---------------------------------------------------------------- change log

int ClientDataSet::changeCount() const {
    // The count is recursive, so it covers details of details too.
    int n = int(changes_.size());
    for (const Detail& d : details_)
        n += d.set->changeCount();
    return n;
}

int ClientDataSet::rowStatus(int row) const {
    auto it = changes_.find(rowIdAt(row));
    if (it == changes_.end())
        return 0;
    // Deleted rows are dead and never in the view, so 2 in practice marks modified rows.
    return it->second.kind == PendingChange::Kind::Insert ? 1 : 2;
}

void ClientDataSet::collectChanges(std::vector<std::pair<ClientDataSet*, int>>& order, bool deletesOnly,
                                   bool skipDeletes) {
    for (int id : changeOrder_) {
        const bool isDelete = changes_.at(id).kind == PendingChange::Kind::Delete;
        // The flags let a caller gather deletes separately from the other changes while keeping
        // the order in which changes were made.
        if ((deletesOnly && !isDelete) || (skipDeletes && isDelete))
            continue;
        order.emplace_back(this, id);
    }
}

// Removes the log entry for a change that has been applied. A deleted row also releases its stored
// original. An unknown id does nothing.
void ClientDataSet::mergeChange(int id) {
    auto it = changes_.find(id);
    if (it == changes_.end())
        return;
    if (it->second.kind == PendingChange::Kind::Delete)
        rows_[size_t(id)] = PackedRow();
    changes_.erase(it);
}

int ClientDataSet::applyUpdates(int maxErrors) {
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    // Details are counted too, so a master with only detail changes still opens a unit of work.
    // With no changes, the provider is never touched.
    if (changeCount() == 0)
        return 0;
    if (!provider_)
        throw DataSetError(DataSetError::Kind::Other, QStringLiteral("%1: Missing data provider").arg(name_));
    UnitOfWork uow(provider_->query().connection());
    const int refused = uow.apply(*this, maxErrors);
    // The commit runs after apply returns normally.
    uow.commit();
    return refused;
}

void ClientDataSet::cancelUpdates() {
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();
    // Details are reverted first, while their master links still hold.
    for (Detail& d : details_)
        d.set->cancelUpdates();
    for (auto& [id, c] : changes_) {
        if (c.kind == PendingChange::Kind::Insert) {
            // Inserts become empty dead slots. Modified and deleted rows get their originals back
            // and are made live again.
            rows_[size_t(id)] = PackedRow();
            alive_[size_t(id)] = 0;
        } else {
            rows_[size_t(id)] = std::move(c.original);
            alive_[size_t(id)] = 1;
        }
    }
    changes_.clear();
    changeOrder_.clear();
    if (active()) {
        rebuildView();
        emit layoutChanged();
        // The position is raised to at least 0 and then clamped to the last row, so an empty view
        // gives -1.
        current_ = std::min(std::max(current_, 0), recordCount() - 1);
        scrolled();
    }
}

// ---------------------------------------------------------------- view

void ClientDataSet::setFilter(std::function<bool(const ClientDataSet&, int)> filter) {
    // The filter is kept even while inactive and takes effect at the next open. It receives row
    // ids, not view positions.
    filter_ = std::move(filter);
    if (!active())
        return;
    rebuildView();
    emit layoutChanged();
    first();
}

void ClientDataSet::setIndexFieldNames(const QString& names) {
    indexNames_ = names;
    if (!active())
        return;
    rebuildView();
    emit layoutChanged();
    first();
}

bool ClientDataSet::passesMaster(int id) const {
    if (!master_)
        return true;
    // An inactive master, or a master with no current row, hides every detail row. A missing link
    // field also hides the row.
    if (!master_->active() || master_->recNo() < 0)
        return false;
    for (int k = 0; k < masterFields_.size(); ++k) {
        const int di = fieldIndex(linkFields_[k]);
        if (di < 0 || rowValue(id, di) != master_->value(masterFields_[k]))
            return false;
    }
    return true;
}

void ClientDataSet::rebuildView() {
    // Any dead row forces a view; otherwise view_ stays empty and rowIdAt treats a position as a
    // row id.
    const bool anyDead = std::find(alive_.begin(), alive_.end(), 0) != alive_.end();
    viewActive_ = filter_ || !indexNames_.isEmpty() || anyDead || master_;
    view_.clear();
    if (!viewActive_)
        return;
    for (size_t id = 0; id < rows_.size(); ++id) {
        if (!alive_[id])
            continue;
        // The pending insert bypasses the filter and the master link, so it stays visible while it
        // is being filled.
        if (int(id) != insertedAt_ && ((filter_ && !filter_(*this, int(id))) || !passesMaster(int(id))))
            continue;
        view_.push_back(int(id));
    }
    if (!indexNames_.isEmpty()) {
        std::vector<std::pair<int, bool>> keys;
        // For example, "NAME; DATE DESC" gives NAME ascending, then DATE descending. Unknown names
        // are dropped without an error.
        for (QString part : indexNames_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            part = part.trimmed();
            bool desc = false;
            if (part.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive)) {
                desc = true;
                part.chop(5);
            }
            const int i = fieldIndex(part.trimmed());
            if (i >= 0)
                keys.emplace_back(i, desc);
        }
        // A stable sort keeps fetch order among rows with equal keys, and the pending insert
        // always sorts after every other row.
        std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
            if (a == insertedAt_ || b == insertedAt_)
                return b == insertedAt_ && a != insertedAt_;
            for (const auto& [i, desc] : keys) {
                const int c = compareValues(rowValue(a, i), rowValue(b, i));
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
}

// ---------------------------------------------------------------- details

void ClientDataSet::addDetail(ClientDataSet* detail, const QStringList& masterFields,
                              const QStringList& detailFields) {
    // Both sides are linked. Calling this twice for the same detail adds a second entry.
    detail->master_ = this;
    detail->masterFields_ = masterFields;
    detail->linkFields_ = detailFields;
    details_.push_back(Detail{detail, masterFields, detailFields});
}

void ClientDataSet::loadDetails() {
    for (Detail& d : details_) {
        d.set->close();
        // Details are switched to fetching all rows at once, and the setting stays in place after
        // this call.
        d.set->packetRecords = -1;
        d.set->open(); // every row of every master; the view shows the current master's
        d.set->fetchAll();
    }
}

// A pending detail edit is posted against the old master row before the view is filtered to the
// new one.
void ClientDataSet::masterScrolled() {
    if (!active())
        return;
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    rebuildView();
    emit layoutChanged();
    first();
}

size_t ClientDataSet::rowBytes() const {
    // Counts the vector's full capacity of row headers plus each row's own byteSize.
    size_t n = rows_.capacity() * sizeof(PackedRow);
    for (const PackedRow& r : rows_)
        n += r.byteSize();
    return n;
}

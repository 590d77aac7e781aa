/*
 * Shows a list of messages one at a time in a small frameless window that never takes the
 * keyboard, with previous and next buttons, an "n of m" counter and popup, delete and close
 * buttons. The messages live in messages_, and current_ is -1 exactly when there are none. Each
 * change to the list or the counter format ends in refresh(), which renders the current message,
 * fills the counter, sets which buttons are enabled and adjusts the height. showAlert() refreshes,
 * places the window in the centre or stacked in the bottom-right corner among the owner's other
 * alerts, and fades it in. An application-wide event filter brings the clicked window to the front
 * and turns a left click on the message into messageClicked.
 */
#include "ui/AlertWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
enum class Glyph { Previous, Next, Popup, Delete, Close };

// The button artwork, drawn rather than shipped.
QIcon glyph(Glyph g) {
    // Each icon is a 16×16 pixmap on a transparent background, stroked with one ink colour and a
    // round-capped 1.6 pen.
    const int s = 16;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(50, 60, 80);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (g) {
    case Glyph::Previous:
    case Glyph::Next: {
        QPolygonF tri;
        // The two triangles mirror each other: the left-pointing one has its tip at x=4, the
        // right-pointing one at x=12.
        if (g == Glyph::Previous)
            tri << QPointF(11, 3) << QPointF(4, 8) << QPointF(11, 13);
        else
            tri << QPointF(5, 3) << QPointF(12, 8) << QPointF(5, 13);
        p.setBrush(ink);
        p.drawPolygon(tri);
        break;
    }
    case Glyph::Close:
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case Glyph::Delete:
        p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
        p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 2.5));
        p.drawLine(QPointF(6.5, 2.5), QPointF(9.5, 2.5));
        p.drawLine(QPointF(9.5, 2.5), QPointF(9.5, 4.5));
        p.drawRoundedRect(QRectF(4.5, 4.5, 7, 9), 1, 1);
        p.drawLine(QPointF(7, 7), QPointF(7, 11));
        p.drawLine(QPointF(9, 7), QPointF(9, 11));
        break;
    case Glyph::Popup: {
        // a speech balloon: answer, or open
        QPainterPath path;
        path.addRoundedRect(QRectF(2, 2.5, 12, 8.5), 2, 2);
        p.drawPath(path);
        p.drawLine(QPointF(5, 11), QPointF(4, 14));
        p.drawLine(QPointF(4, 14), QPointF(8, 11));
        break;
    }
    }
    return QIcon(pm);
}

// Buttons never take the focus, so clicking one leaves the keyboard with the screen being typed
// in.
QToolButton* makeButton(const QString& name, Glyph g) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setIcon(glyph(g));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setFixedSize(22, 20);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A counter format with its two "%d" filled in.
QString fillCounter(const QString& format, int position, int total) {
    // Only the first two "%d" are filled, the first with position and the second with total. Any
    // further "%d" and any other '%' are copied as they are: "%d de %d" with 2 and 5 gives "2 de
    // 5".
    QString out;
    int filled = 0;
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('%') && i + 1 < format.size() && format[i + 1] == QLatin1Char('d') &&
            filled < 2) {
            out += QString::number(filled == 0 ? position : total);
            ++filled;
            // Skips the 'd' of the "%d" just replaced.
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}
} // namespace

namespace {
// Every alert window, for stacking the reminders of one owner in the corner.
QList<AlertWindow*>& alerts() {
    // The constructor adds each window and the destructor removes it, so place() only ever walks
    // live windows.
    static QList<AlertWindow*> all;
    return all;
}

// Child of the owner: the alert goes when its owner goes.
class AlertKeeper : public QObject {
public:
    // As a child of the owner, the keeper is destroyed with it and takes the alert along. The
    // QPointer turns that delete into a no-op when the alert has already gone.
    AlertKeeper(QObject* owner, AlertWindow* alert) : QObject(owner), alert_(alert) {}
    ~AlertKeeper() override { delete alert_.data(); }

private:
    QPointer<AlertWindow> alert_;
};

// The message itself: rich text, clickable, taking the height left by the buttons.
QLabel* makeMessageText(QObject* clickFilter) {
    auto* text = new QLabel;
    text->setObjectName(QStringLiteral("messageText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setCursor(Qt::PointingHandCursor);
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The alert filters this label's events: a left release on it becomes messageClicked.
    text->installEventFilter(clickFilter);
    return text;
}

// "n of m" between the previous and next buttons, in a smaller font.
QLabel* makeCounter() {
    auto* counter = new QLabel;
    counter->setObjectName(QStringLiteral("counterText"));
    counter->setAlignment(Qt::AlignCenter);
    QFont small = counter->font();
    // The counter text is 85% of the default size, with enough minimum width for "n of m".
    small.setPointSizeF(small.pointSizeF() * 0.85);
    counter->setFont(small);
    counter->setMinimumWidth(44);
    return counter;
}
} // namespace

// An ordinary window of its own, not a tool window of the main window: the
// window manager keeps a tool or a window that belongs to another above that
// other, so the main window could never come in front of it.
AlertWindow::AlertWindow(QWidget* owner)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), owner_(owner) {
    setObjectName(QStringLiteral("AlertWindow"));
    // A reminder must not take the keyboard away from the screen being typed in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_QuitOnClose, false); // the program ends with its main window
    setWindowTitle(QStringLiteral("Aviso")); // how the user finds it in the window list
    alerts().append(this);
    if (owner)
        new AlertKeeper(owner, this);
    // The filter is application-wide so that clicks on the owner's window also reach eventFilter
    // and can raise it.
    qApp->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 6, 4);
    column->setSpacing(2);
    text_ = makeMessageText(this);
    column->addWidget(text_, 1);
    column->addLayout(buildButtonRow());

    // Must come after buildButtonRow(), which creates the buttons these texts go to.
    setHints(QStringLiteral("Popup"), QStringLiteral("Delete"), QStringLiteral("Next"),
             QStringLiteral("Previous"), QStringLiteral("Close"));
    connectButtons();

    // Starts at the base size; refresh() then grows the height to fit the message.
    setFixedSize(kWidth, kHeight);
    refresh();
}

AlertWindow::~AlertWindow() { alerts().removeAll(this); }

// Previous, counter and next on the left; popup, delete and close on the right.
QHBoxLayout* AlertWindow::buildButtonRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    previous_ = makeButton(QStringLiteral("previousButton"), Glyph::Previous);
    counter_ = makeCounter();
    next_ = makeButton(QStringLiteral("nextButton"), Glyph::Next);
    popup_ = makeButton(QStringLiteral("popupButton"), Glyph::Popup);
    delete_ = makeButton(QStringLiteral("deleteButton"), Glyph::Delete);
    close_ = makeButton(QStringLiteral("closeButton"), Glyph::Close);
    row->addWidget(previous_);
    row->addWidget(counter_);
    row->addWidget(next_);
    row->addStretch();
    row->addWidget(popup_);
    row->addWidget(delete_);
    row->addWidget(close_);
    return row;
}

void AlertWindow::connectButtons() {
    // Each navigation button moves first and emits afterwards, so listeners already see the new
    // current index.
    connect(previous_, &QToolButton::clicked, this, [this] {
        previous();
        emit previousClicked();
    });
    connect(next_, &QToolButton::clicked, this, [this] {
        next();
        emit nextClicked();
    });
    connect(popup_, &QToolButton::clicked, this, &AlertWindow::popupClicked);
    // When the last message is deleted, the window hides after deleteClicked has been emitted.
    connect(delete_, &QToolButton::clicked, this, [this] {
        removeCurrent();
        emit deleteClicked();
        if (messages_.empty())
            hideAlert();
    });
    connect(close_, &QToolButton::clicked, this, [this] {
        hideAlert();
        emit closeClicked();
    });
}

void AlertWindow::setCounterFormat(const QString& format) {
    counterFormat_ = format;
    refresh();
}

// Only hides or shows the button; refresh() still decides whether delete is enabled.
void AlertWindow::setShowDelete(bool show) { delete_->setVisible(show); }
void AlertWindow::setShowPopup(bool show) { popup_->setVisible(show); }

void AlertWindow::setHints(const QString& popup, const QString& del, const QString& next,
                           const QString& previous, const QString& close) {
    const std::pair<QToolButton*, QString> hints[] = {
        {popup_, popup}, {delete_, del}, {next_, next}, {previous_, previous}, {close_, close}};
    for (const auto& [button, hint] : hints) {
        button->setToolTip(hint);
        // The icon-only style keeps the text off screen, but it stays as a fallback and for the
        // accessible name.
        button->setText(hint);
        button->setAccessibleName(hint);
    }
}

void AlertWindow::setWindowColor(const QColor& color) {
    windowColor_ = color;
    update();
}

// ---------------------------------------------------------------- messages

void AlertWindow::clear() {
    messages_.clear();
    current_ = -1;
    refresh();
}

void AlertWindow::addMessage(const QString& text, const QColor& color, const QString& key) {
    // Only the first message added becomes current; later ones leave the current one alone. Adding
    // A and then B to an empty alert keeps A current with "1 of 2".
    messages_.push_back({text, color, key});
    if (current_ < 0)
        current_ = 0;
    refresh();
}

void AlertWindow::setCurrentIndex(int index) {
    if (messages_.empty())
        return;
    // Out-of-range indexes are clamped: with 3 messages, 7 becomes 2 and -4 becomes 0. An empty
    // list keeps current_ at -1.
    current_ = std::clamp(index, 0, count() - 1);
    refresh();
}

QString AlertWindow::messageText(int index) const {
    // Any index out of range, -1 included, gives an empty string, so callers can pass current_
    // without checking it first.
    return index >= 0 && index < count() ? messages_[size_t(index)].text : QString();
}

QString AlertWindow::messageKey(int index) const {
    return index >= 0 && index < count() ? messages_[size_t(index)].key : QString();
}

QColor AlertWindow::messageColor(int index) const {
    return index >= 0 && index < count() ? messages_[size_t(index)].color : QColor();
}

// Goes through the same rich text the label shows, so <b> is dropped, <br> becomes a line break
// and entities are decoded.
QString AlertWindow::plainText(int index) const {
    QTextDocument doc;
    doc.setHtml(toRichText(messageText(index)));
    return doc.toPlainText();
}

QString AlertWindow::counterText() const { return counter_->text(); }

void AlertWindow::next() {
    if (current_ + 1 < count())
        setCurrentIndex(current_ + 1);
}

void AlertWindow::previous() {
    if (current_ > 0)
        setCurrentIndex(current_ - 1);
}

void AlertWindow::removeCurrent() {
    if (current_ < 0)
        return;
    // After erasing, current_ stays at the same position, which now holds the following message.
    // Removing index 2 of 3 moves it back to 1; removing the only message sets it to -1.
    messages_.erase(messages_.begin() + current_);
    current_ = messages_.empty() ? -1 : std::min(current_, count() - 1);
    refresh();
}

// Keeps only <b>, </b> and the three <br> spellings, matched case-insensitively. Every other '<'
// and '>' is escaped. A '&' survives only at the start of one of the listed entities and otherwise
// becomes "&amp;". "\n" becomes <br> and "\r" is dropped. "a<i>" comes out as "a&lt;i&gt;".
QString AlertWindow::toRichText(const QString& markup) {
    static const QRegularExpression entity(QStringLiteral("&(lt|gt|amp|quot|apos|#39);"));
    QString out = QStringLiteral("<div style=\"white-space: pre-wrap\">");
    for (qsizetype i = 0; i < markup.size();) {
        const QChar c = markup[i];
        if (c == QLatin1Char('<')) {
            static const char* const tags[] = {"<b>", "</b>", "<br>", "<br/>", "<br />"};
            bool matched = false;
            for (const char* tag : tags) {
                const QLatin1StringView t(tag);
                // Near the end of the text, mid() returns fewer characters than the tag, so a
                // cut-off tag never matches.
                if (QStringView(markup).mid(i, t.size()).compare(t, Qt::CaseInsensitive) == 0) {
                    // All three break spellings come out as the same "<br>".
                    out += t.startsWith(QLatin1StringView("<br")) ? QStringLiteral("<br>") : QString(t);
                    i += t.size();
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                out += QStringLiteral("&lt;");
                ++i;
            }
        } else if (c == QLatin1Char('>')) {
            out += QStringLiteral("&gt;");
            ++i;
        } else if (c == QLatin1Char('&')) {
            // The anchor makes only an entity beginning exactly at i count, not one found further
            // on.
            const auto m = entity.match(QStringView(markup), i, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                out += m.captured(0);
                i += m.capturedLength(0);
            } else {
                out += QStringLiteral("&amp;");
                ++i;
            }
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("<br>");
            ++i;
        } else if (c == QLatin1Char('\r')) {
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    out += QStringLiteral("</div>");
    return out;
}

// ---------------------------------------------------------------- showing

void AlertWindow::refresh() {
    const bool any = current_ >= 0;
    text_->setText(any ? toRichText(messages_[size_t(current_)].text) : QString());
    // With no messages the counter shows position 0 of 0, for example "0 de 0".
    counter_->setText(fillCounter(counterFormat_, any ? current_ + 1 : 0, count()));
    previous_->setEnabled(any && current_ > 0);
    next_->setEnabled(any && current_ + 1 < count());
    delete_->setEnabled(any);
    // The pop-up keeps its width and grows downwards for a long message.
    int wanted = kHeight;
    if (QLayout* l = layout()) {
        l->invalidate();
        // The height the layout needs at the fixed width, clamped between kHeight and three times
        // kHeight.
        wanted = std::clamp(l->totalHeightForWidth(kWidth), kHeight, 3 * kHeight);
    }
    if (wanted != height()) {
        setFixedSize(kWidth, wanted);
        // A visible window is placed again, so a bottom-right alert that grows stays above the
        // bottom margin instead of running off the screen.
        if (isVisible())
            place();
    }
    update();
}

void AlertWindow::place() {
    // Uses the owner's screen, or the primary screen without an owner; if there is no screen at
    // all, the window stays where it is.
    QScreen* screen = owner_ ? owner_->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    if (position_ == Position::Center) {
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    } else {
        // Reminders already in the corner stay visible: a later one goes above them.
        const int margin = 8;
        int bottom = area.y() + area.height() - margin;
        // Only visible bottom-right alerts of the same owner that were shown earlier push this one
        // up. With the area's bottom at 1040 and an earlier alert at y=900, bottom becomes
        // min(1032, 892) = 892.
        for (AlertWindow* other : alerts())
            if (other != this && other->owner_ == owner_ && other->isVisible() &&
                other->position_ == Position::BottomRight && other->shownAt_ < shownAt_)
                bottom = std::min(bottom, other->y() - margin);
        move(area.x() + area.width() - width() - margin, bottom - height());
    }
}

void AlertWindow::showAlert() {
    refresh();
    // An alert that is already visible only gets its content refreshed, with no new fade.
    if (isVisible())
        return; // shown again: the content is new, the window stays as it is
    // The counter is shared by every alert, so shownAt_ orders all of them by when they were
    // shown, which the corner stacking relies on.
    static quint64 shown = 0;
    shownAt_ = ++shown;
    place();
    // Opacity is set to zero before show(), so the window never appears at full strength before
    // the fade starts.
    setWindowOpacity(0.0);
    show();
    // A fade that is still running from an earlier show is stopped before a new one starts.
    if (fade_)
        fade_->stop();
    fade_ = new QPropertyAnimation(this, "windowOpacity", this);
    fade_->setDuration(400);
    fade_->setStartValue(0.0);
    // The window keeps its opacity in 1/255 steps, truncating: aim half a step
    // higher so the fade ends at exactly kOpacity.
    fade_->setEndValue((kOpacity + 0.5) / 255.0);
    fade_->start(QAbstractAnimation::DeleteWhenStopped);
}

void AlertWindow::hideAlert() {
    // The fade is stopped so it cannot keep changing the opacity of a hidden window.
    if (fade_)
        fade_->stop();
    hide();
}

void AlertWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An invalid window colour falls back to white.
    const QColor window = windowColor_.isValid() ? windowColor_ : QColor(Qt::white);
    p.fillRect(rect(), window);
    // With no current message the colour is invalid, so no coloured patch is drawn behind the
    // text.
    const QColor message = messageColor(current_);
    if (message.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(message);
        // The patch reaches a few pixels beyond the label's own rectangle.
        p.drawRoundedRect(QRectF(text_->geometry().adjusted(-6, -4, 4, 3)), 4, 4);
    }
    p.setPen(QPen(window.darker(160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

bool AlertWindow::eventFilter(QObject* watched, QEvent* event) {
    // Clicks are only acted on while the alert is visible.
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        // The user went to the alert, or to the work under it: whichever
        // was clicked comes in front. Neither takes the keyboard focus.
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            QWidget* clicked = w->window();
            if (clicked == this)
                raise();
            else if (owner_ && clicked == owner_->window())
                clicked->raise();
        }
    }
    // A left release on the message is consumed, after emitting the index of the message then
    // showing.
    if (watched == text_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && current_ >= 0) {
        emit messageClicked(current_);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

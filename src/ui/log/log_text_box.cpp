#include "ui/log/log_text_box.h"

#include <algorithm>

#include <QPainter>
#include <QTextBlock>

namespace kirvo {

class LogTextBox::MarkerMargin : public QWidget {
public:
    explicit MarkerMargin(LogTextBox* box) : QWidget(box), box_(box) {}

protected:
    void paintEvent(QPaintEvent* e) override { box_->paintMargin(e); }

private:
    LogTextBox* box_;
};

namespace {

constexpr int kMarginPadding = 6;

// hue mixed into base by part: a tint that keeps the text's contrast on light
// and dark palettes.
QColor tinted(const QColor& base, unsigned rgb, double part) {
    const QColor hue(QRgb(0xff000000u | rgb));
    const auto mix = [part](int a, int b) { return static_cast<int>(a * (1.0 - part) + b * part + 0.5); };
    return QColor(mix(base.red(), hue.red()), mix(base.green(), hue.green()), mix(base.blue(), hue.blue()));
}

}  // namespace

LogTextBox::LogTextBox(QWidget* parent) : QPlainTextEdit(parent), margin_(new MarkerMargin(this)) {
    // Read only: the marks' formats need no undo steps.
    setUndoRedoEnabled(false);
    connect(this, &QPlainTextEdit::updateRequest, margin_, [this](const QRect& rect, int dy) {
        if (dy != 0) {
            margin_->scroll(0, dy);
        } else {
            margin_->update(0, rect.y(), margin_->width(), rect.height());
        }
    });
}

void LogTextBox::showText(const std::string& text, const std::vector<LogLineMark>& marks) {
    marks_ = marks;
    // A paragraph separator would start a line of the box that the log's
    // lines do not have; it breaks the line in place instead.
    setPlainText(QString::fromStdString(text).replace(QChar::ParagraphSeparator, QChar::LineSeparator));
    applyMarkFormats();
    setViewportMargins(markerWidth(), 0, 0, 0);
    placeMargin();
    margin_->update();
}

int LogTextBox::markerWidth() const {
    if (marks_.empty()) return 0;
    int widest = 0;
    for (const MessageSeverity severity : {MessageSeverity::Error, MessageSeverity::Warning, MessageSeverity::Note}) {
        widest = std::max(widest, fontMetrics().horizontalAdvance(QString::fromUtf8(logMarkStyle(severity).glyph)));
    }
    return widest + kMarginPadding;
}

const LogMarkStyle* LogTextBox::markStyleOn(std::size_t line) const {
    const LogLineMark* mark = MarkOnLine(marks_, line);
    return mark ? &logMarkStyle(mark->severity) : nullptr;
}

void LogTextBox::applyMarkFormats() {
    const QColor base = palette().color(QPalette::Base);
    for (const LogLineMark& mark : marks_) {
        const QTextBlock block = document()->findBlockByNumber(static_cast<int>(mark.line));
        if (!block.isValid()) continue;
        const LogMarkStyle& style = logMarkStyle(mark.severity);
        QTextCursor cursor(block);
        QTextBlockFormat lineFormat;
        lineFormat.setBackground(tinted(base, style.tintRgb, style.tintPart));
        cursor.mergeBlockFormat(lineFormat);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat textFormat;
        textFormat.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
        textFormat.setFontItalic(style.italic);
        cursor.mergeCharFormat(textFormat);
    }
}

void LogTextBox::selectLine(std::size_t line) {
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(line));
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    centerCursor();
}

std::size_t LogTextBox::caretLine() const { return static_cast<std::size_t>(textCursor().blockNumber()); }

void LogTextBox::placeMargin() {
    const QRect area = contentsRect();
    margin_->setGeometry(area.left(), area.top(), markerWidth(), area.height());
}

void LogTextBox::paintMargin(QPaintEvent* e) {
    QPainter painter(margin_);
    painter.fillRect(e->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Text));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= e->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= e->rect().top()) {
            if (const LogMarkStyle* style = markStyleOn(static_cast<std::size_t>(block.blockNumber()))) {
                const int lineHeight = fontMetrics().height();
                painter.drawText(0, top, margin_->width(), lineHeight, Qt::AlignCenter, QString::fromUtf8(style->glyph));
            }
        }
        top += height;
        block = block.next();
    }
}

void LogTextBox::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    placeMargin();
}

void LogTextBox::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    // A new palette (a light or dark theme) gets tints of its own base colour.
    if (e->type() == QEvent::PaletteChange && !marks_.empty()) applyMarkFormats();
}

void LogTextBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseDoubleClickEvent(e);
    emit lineDoubleClicked(static_cast<std::size_t>(cursorForPosition(e->position().toPoint()).blockNumber()));
}

}  // namespace kirvo

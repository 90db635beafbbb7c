#pragma once

// The log window's text box: a read-only plain text whose compiler-message
// lines stand out as logMarkStyle says (a glyph in a margin, the weight, a
// tint of the palette's base colour), and that reports a double click on a
// line.

#include <cstddef>
#include <vector>

#include <QPlainTextEdit>

#include "view/log_window_messages.h"

namespace kirvo {

class LogTextBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit LogTextBox(QWidget* parent = nullptr);

    // The text and its marks; the marks' lines count from 0.
    void showText(const std::string& text, const std::vector<LogLineMark>& marks);
    // The caret to line, the line selected whole and scrolled into view.
    void selectLine(std::size_t line);
    std::size_t caretLine() const;
    // The margin's width: 0 without marks.
    int markerWidth() const;
    // What a line's glyph in the margin is: nullptr for none.
    const LogMarkStyle* markStyleOn(std::size_t line) const;

signals:
    void lineDoubleClicked(std::size_t line);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    class MarkerMargin;
    void applyMarkFormats();
    void paintMargin(QPaintEvent* e);
    void placeMargin();

    std::vector<LogLineMark> marks_;
    MarkerMargin* margin_ = nullptr;
};

}  // namespace kirvo

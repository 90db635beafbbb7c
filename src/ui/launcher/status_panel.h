#pragma once

// A panel of the launcher's status bar: it asks for the room its whole text
// needs and, given less, shows the text cut in the middle with the whole text
// as its tooltip, so both ends (a program's name, a file's) stay readable.

#include <QLabel>
#include <QString>

namespace kirvo {

class StatusPanel : public QLabel {
public:
    explicit StatusPanel(QWidget* parent);

    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The room the text has inside the frame and the indent.
    int textRoom() const;
    void showElided();

    QString full_;
};

}  // namespace kirvo

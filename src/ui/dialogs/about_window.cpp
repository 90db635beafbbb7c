/*
 * Shows the program's name, version, build, notice and link, with a tips text below them. The
 * decisions are left to rules_, which supplies the texts, the size, the link's state and the
 * answers to keys and closing; the window carries them out on its widgets. After a call that may
 * change that state, Form_Resize or paintLink has to follow, or the screen keeps the old one. Keys
 * arrive through eventFilter for the buttons and the text, otherwise through event(), and both
 * lead to Form_KeyDown.
 */
#include "ui/dialogs/about_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/common/window_helpers.h"
#include "ui/launcher/launcher_icons.h"

namespace kirvo {

namespace {

// Matches the 480 twips given to imgImage: at 96 dpi a pixel is 15 twips, and 480 / 15 = 32.
constexpr int kIconPixels = 32;

}  // namespace

frmAbout::frmAbout(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), state_(state), rules_(state) {
    const QIcon icon = programIcon();
    setWindowIcon(icon);

    imgImage = new QLabel(this);
    imgImage->setPixmap(icon.pixmap(kIconPixels, kIconPixels));
    for (auto& label : lblLabel) label = new QLabel(this);
    QFont nameFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    nameFont.setBold(true);
    nameFont.setPointSize(14);
    lblLabel[0]->setFont(nameFont);

    lblLabel2 = new QLabel(this);
    lblLabel2->setCursor(Qt::PointingHandCursor);
    QFont linkFont = lblLabel2->font();
    linkFont.setUnderline(true);
    lblLabel2->setFont(linkFont);
    // A QLabel has no clicked signal; eventFilter makes the click out of the mouse release.
    lblLabel2->installEventFilter(this);

    for (int i = 0; i < 2; ++i) {
        cmdCommand[i] = new QPushButton(this);
        // Lets Form_KeyDown see a key before the focused button acts on it; the text box below
        // gets the filter for the same reason.
        cmdCommand[i]->installEventFilter(this);
        // i is captured by value, since the loop variable is gone by the time a button is clicked.
        connect(cmdCommand[i], &QPushButton::clicked, this, [this, i] { cmdCommand_Click(i); });
    }
    cmdCommand[0]->setDefault(true);

    txtText = new QPlainTextEdit(this);
    txtText->setReadOnly(true);
    txtText->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtText->installEventFilter(this);

    // Client area in twips: the header fills the collapsed height, the
    // shortcut list the rest of the expanded one.
    place(imgImage, 120, 120, 480, 480);
    place(lblLabel[0], 720, 90, 2520, 420);
    place(lblLabel[1], 720, 510, 2520, 270);
    place(lblLabel[2], 720, 780, 2520, 270);
    place(lblLabel[3], 120, 1110, 4230, 270);
    place(lblLabel2, 120, 1440, 4230, 300);
    place(cmdCommand[0], 3360, 120, 990, 360);
    place(cmdCommand[1], 3360, 540, 990, 360);
    // Starts right at the collapsed height, so the collapsed window does not show it, and ends 120
    // twips above the expanded bottom; 240 is the 120 margin on both sides.
    place(txtText, 120, kAboutCollapsedHeight, kAboutWidth - 240, kAboutExpandedHeight - kAboutCollapsedHeight - 120);

    // Comes after all the controls are made, because both calls write into them.
    ChangeLang();
    Form_Resize();
}

void frmAbout::place(QWidget* control, int left, int top, int width, int height) const {
    const double tpp = widgetTwipsPerPixel(this);
    const auto px = [tpp](int twips) { return twipsToPixels(twips, tpp); };
    control->setGeometry(px(left), px(top), px(width), px(height));
}

void frmAbout::ChangeLang() {
    const AboutTexts t = rules_.Texts();
    setWindowTitle(QString::fromStdString(t.caption));
    lblLabel[0]->setText(QString::fromStdString(t.name));
    lblLabel[1]->setText(QString::fromStdString(t.version));
    lblLabel[2]->setText(QString::fromStdString(t.build));
    lblLabel[3]->setText(QString::fromStdString(t.notice));
    lblLabel2->setText(QString::fromStdString(t.link));
    cmdCommand[0]->setText(QString::fromStdString(t.ok));
    cmdCommand[1]->setText(QString::fromStdString(t.tips));
    txtText->setPlainText(QString::fromStdString(t.tipsText));
    // Also gives the link its first colour, as the constructor does not call paintLink itself.
    paintLink();
}

void frmAbout::ShowAbout() {
    // Text and size are asked for again at each showing, so changes made while the window was
    // hidden are picked up.
    txtText->setPlainText(QString::fromStdString(rules_.Texts().tipsText));
    Form_Resize();
    show();
    raise();
    activateWindow();
}

void frmAbout::Form_Resize() {
    const AboutSize size = rules_.Size();
    const double tpp = widgetTwipsPerPixel(this);
    // A fixed size sets minimum and maximum at once, so the user cannot drag the border; this call
    // alone changes the height.
    setFixedSize(twipsToPixels(size.width, tpp), twipsToPixels(size.height, tpp));
    // A disabled text box takes no focus, so Tab passes over it.
    txtText->setEnabled(rules_.TextEnabled());
}

void frmAbout::paintLink() {
    const RgbColour c = rules_.LinkVisited() ? kVisitedLinkColour : RgbColour{0, 0, 255};
    QPalette palette = lblLabel2->palette();
    palette.setColor(QPalette::WindowText, QColor(c.red, c.green, c.blue));
    lblLabel2->setPalette(palette);
}

void frmAbout::cmdCommand_Click(int index) {
    if (index == 0) {
        // Hides directly, without a close event, so Form_Unload is not asked.
        hide();
    } else {
        rules_.Tips();
        Form_Resize();
    }
}

void frmAbout::lblLabel2_Click() {
    // Before paintLink, which reads LinkVisited() and would otherwise paint the colour from before
    // the click.
    rules_.lblLabel2_Click();
    paintLink();
}

bool frmAbout::Form_KeyDown(QKeyEvent* e) {
    const AboutKeyAnswer answer = rules_.Form_KeyDown(keyCodeFromQt(e->key()), shiftStateFromQt(e->modifiers()),
                                                      windowRectTwips(this), primaryScreenTwips());
    if (answer.action == AboutAction::Hide) hide();
    if (answer.action == AboutAction::Move) setWindowRectTwips(this, answer.placed);
    // Tells the callers whether to swallow the key; on false the control or QWidget still gets it.
    return answer.used;
}

bool frmAbout::event(QEvent* e) {
    // Keys of the controls were seen by the filter already.
    if (e->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(e))) return true;
    return QWidget::event(e);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lblLabel2 && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        lblLabel2_Click();
        return true;
    }
    if (watched != lblLabel2 && e->type() == QEvent::KeyPress) return Form_KeyDown(static_cast<QKeyEvent*>(e));
    return QWidget::eventFilter(watched, e);
}

void frmAbout::closeEvent(QCloseEvent* e) {
    const AboutAction action = rules_.Form_Unload();
    // Hide cancels the unload: the state and the link's mark stay.
    e->setAccepted(action == AboutAction::Close);
    // A close event that is not accepted leaves the window open, so it has to be hidden here.
    if (action == AboutAction::Hide) hide();
}

}  // namespace kirvo

#include "ui/config/config_window.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QValidator>
#include <QVBoxLayout>

#include "config/field_rules.h"
#include "pipeline/string_table.h"
#include "ui/common/window_helpers.h"
#include "ui/launcher/launcher_icons.h"

namespace kirvo {
namespace {

// The timer interval and icon size take digits only: any other key is not
// taken, so a slip never turns into another number.
class NumberFieldValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Empty text is Acceptable so that the field can be cleared before new digits are typed.
    // Invalid, unlike Intermediate, makes the line edit refuse the change at once.
    State validate(QString& input, int&) const override {
        return input.isEmpty() || config::isNumericText(input.toStdString()) ? Acceptable : Invalid;
    }
};

// Creates the controls of an array that no page placed, hidden.
template <class Control, std::size_t N>
void unseenWhereMissing(std::array<Control*, N>& controls, QWidget* parent) {
    // Works only after the pages are built and if the slots they left out are null; a filled slot
    // is not touched.
    for (Control*& control : controls) {
        if (control != nullptr) continue;
        control = new Control(parent);
        control->hide();
    }
}

}  // namespace

frmConfig::frmConfig(AppState& state, Prompter& prompter, config::SaveNotifier& notifier,
                     std::function<void()> configurationsChanged, std::optional<WindowRect> storedPlacement,
                     QWidget* parent)
    : QWidget(parent, Qt::Window),
      state_(state),
      frame_(state),
      editor_(state, prompter, config::ConfigEditorPorts{*this, notifier, fileDialog_, std::move(configurationsChanged)}) {
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Configure - Kirvo"));
    setWindowIcon(programIcon());
    createControls();
    connectControls();
    acceptDrops();
    ChangeLangConfig();
    ViewUpdate_PlayerList();
    ViewUpdate_EditorList();
    // The window's own size, but never smaller than its pages need in this
    // font: the five tabs side by side, every field of the fullest page. On a
    // screen too low for that the window takes the screen's height and the
    // pages scroll.
    const WindowRect stored = storedPlacement ? *storedPlacement : frame_.loadPlacement();
    const double tpp = widgetTwipsPerPixel(this);
    const int pagesHeight = pages->sizeHint().height();
    pagesArea->setMinimumHeight(pagesHeight);
    const QSize needed = sizeHint().expandedTo(QSize(tabStripWidth(), 0));
    const int width = std::max(stored.width, pixelsToTwipsTruncated(needed.width(), tpp));
    int height = std::max(stored.height, pixelsToTwipsTruncated(needed.height(), tpp));
    const int room = clientRoomOnScreen(this).height();
    if (const int over = twipsToPixels(height, tpp) - room; room > 0 && over > 0) {
        pagesArea->setMinimumHeight(std::max(0, pagesHeight - over));
        height = pixelsToTwipsTruncated(room, tpp);
    }
    PlaceWindow(this, stored.left, stored.top, width, height);
    // The width may change, the height is the window's own.
    setFixedHeight(this->height());
}

void frmConfig::createControls() {
    auto* layout = new QVBoxLayout(this);
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // The texts come later from ChangeLangConfig. The first addTab makes Qt select tab 0 and raise
    // currentChanged, which reaches no one because connectControls has not run yet.
    for (int tab = 0; tab < config::kConfigPages; ++tab) TabStrip1->addTab(QString());
    layout->addWidget(TabStrip1);

    fraSetName = new QWidget(this);
    auto* setName = new QHBoxLayout(fraSetName);
    setName->setContentsMargins(0, 0, 0, 0);
    lblLabel[0] = new QLabel(fraSetName);
    cboCombo[0] = new QComboBox(fraSetName);  // a drop-down list: no typing
    cboCombo[0]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cmdCommand[5] = new QPushButton(fraSetName);
    cmdCommand[3] = new QPushButton(fraSetName);
    for (QWidget* w : {static_cast<QWidget*>(lblLabel[0]), static_cast<QWidget*>(cboCombo[0]),
                       static_cast<QWidget*>(cmdCommand[5]), static_cast<QWidget*>(cmdCommand[3])}) {
        setName->addWidget(w);
    }
    layout->addWidget(fraSetName);

    pages = new QStackedWidget(this);
    // The position in this list is the page number, and the tab with the same index selects it:
    // ViewChangePage uses one number for both. A brace list is evaluated from left to right, so
    // the page functions also run in this order.
    fraConfig = {basicPage(), compilePage(), scriptPage(), frontendPage(), filterPage()};
    for (QWidget* page : fraConfig) pages->addWidget(page);
    // On a screen too low for the pages they scroll, and the buttons below
    // stay on the screen.
    pagesArea = new QScrollArea(this);
    pagesArea->setFrameShape(QFrame::NoFrame);
    // Makes the pages follow the width of the scroll area; otherwise they would keep their own
    // size when the window is widened.
    pagesArea->setWidgetResizable(true);
    pagesArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pagesArea->setFocusPolicy(Qt::NoFocus);  // no stop of its own in the tab order
    pagesArea->setWidget(pages);
    layout->addWidget(pagesArea, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    // From left to right these are OK, Apply and Cancel, by the indices that cmdCommand_Click
    // handles.
    for (const int i : {0, 1, 2}) {
        cmdCommand[i] = new QPushButton(this);
        buttons->addWidget(cmdCommand[i]);
    }
    layout->addLayout(buttons);

    // Controls the pages leave out exist all the same, unseen: every index
    // of the arrays can be captioned and asked for.
    unseenWhereMissing(cmdCommand, this);
    unseenWhereMissing(chkCheck, this);
    unseenWhereMissing(lblLabel, this);
    // The names can be given only once the gaps are filled, because each slot is dereferenced
    // here.
    for (std::size_t i = 0; i < cmdCommand.size(); ++i) cmdCommand[i]->setObjectName(QStringLiteral("cmdCommand%1").arg(i));
    for (std::size_t i = 0; i < chkCheck.size(); ++i) chkCheck[i]->setObjectName(QStringLiteral("chkCheck%1").arg(i));
    for (const config::ConfigField& field : config::configFields()) {
        QWidget* shown = control(field.control);
        if (shown == nullptr) continue;
        // The field's kind stands for the widget class. The static casts here and in
        // connectControls are valid only while the page function creates the class that the kind
        // in the field table implies.
        if (field.kind == config::FieldKind::Number) {
            auto* number = static_cast<QLineEdit*>(shown);
            number->setValidator(new NumberFieldValidator(number));
        }
        // Tab and Shift+Tab leave the script boxes as they leave every field.
        if (field.kind == config::FieldKind::Lines) static_cast<QPlainTextEdit*>(shown)->setTabChangesFocus(true);
    }
    // Fields that show only for a selected row keep their room while hidden:
    // the buttons beside the lists never move under the mouse.
    for (QWidget* w : {static_cast<QWidget*>(txtText[8]), static_cast<QWidget*>(txtText[9]),
                       static_cast<QWidget*>(lblLabel[14]), static_cast<QWidget*>(lblLabel[15]),
                       static_cast<QWidget*>(chkCheck[9]), static_cast<QWidget*>(chkCheck[10]),
                       static_cast<QWidget*>(lblLabel[13]), static_cast<QWidget*>(cboCombo[6])}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // Every control: Esc is Cancel wherever the focus is.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// The lists and the script box are entered by their viewports, since a scroll area receives its
// drag events there. dropTargetOf has to know the same seven objects: one that is missing there
// gets no file handling.
void frmConfig::acceptDrops() {
    for (QWidget* target : {static_cast<QWidget*>(fraParts[1]), static_cast<QWidget*>(fraParts[3]),
                            static_cast<QWidget*>(fraParts[4]), static_cast<QWidget*>(fraParts[5]),
                            List1[0]->viewport(), List1[1]->viewport(), txtScript[1]->viewport()}) {
        target->setAcceptDrops(true);
        // createControls has already put this filter on the window's children. Installing it again
        // only moves it to the front of the queue, so an event is still filtered once.
        target->installEventFilter(this);
    }
}

void frmConfig::connectControls() {
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int tab) { ViewChangePage(tab); });
    for (std::size_t i = 0; i < cmdCommand.size(); ++i) {
        connect(cmdCommand[i], &QPushButton::clicked, this, [this, i] { cmdCommand_Click(static_cast<int>(i)); });
    }
    const auto onEdit = [this] { edited(); };
    for (const config::ConfigField& field : config::configFields()) {
        QWidget* shown = control(field.control);
        if (shown == nullptr) continue;
        switch (field.kind) {
        case config::FieldKind::CheckBox:
            // A box that shares its value with another box shows the change there too.
            connect(static_cast<QCheckBox*>(shown), &QCheckBox::stateChanged, this, [this, &field](int value) {
                // Values set while the window is being filled do not come from the user and must
                // not go back to the editor as edits.
                if (showing_) return;
                // The handler keeps a reference to its table entry and compares entries by
                // address, so configFields() must return the same lasting table on each call.
                // Setting a twin box runs the twin's own handler, which sets this box to the state
                // it already has. Qt raises no signal for that, so the exchange ends there.
                for (const config::ConfigField& other : config::configFields()) {
                    if (&other != &field && config::sameValue(other, field)) {
                        auto* box = static_cast<QCheckBox*>(control(other.control));
                        box->setCheckState(static_cast<Qt::CheckState>(value));
                    }
                }
                edited();
            });
            break;
        case config::FieldKind::Number:
        case config::FieldKind::Text:
            connect(static_cast<QLineEdit*>(shown), &QLineEdit::textChanged, this, onEdit);
            break;
        case config::FieldKind::EditableList:
            connect(static_cast<QComboBox*>(shown), &QComboBox::editTextChanged, this, onEdit);
            break;
        case config::FieldKind::WindowState:
            // activated comes only from a choice by the user, so refillWindowStates can clear and
            // fill the box without causing an edit.
            connect(static_cast<QComboBox*>(shown), &QComboBox::activated, this, onEdit);
            break;
        case config::FieldKind::Lines:
            connect(static_cast<QPlainTextEdit*>(shown), &QPlainTextEdit::textChanged, this, onEdit);
            break;
        case config::FieldKind::Choice:
            // Choosing another button of a group raises toggled twice, for the one that goes off
            // and the one that goes on, so edited() has to bear two calls for one choice.
            connect(static_cast<QRadioButton*>(shown), &QRadioButton::toggled, this, onEdit);
            break;
        }
    }
    // clicked is not raised by setChecked, so ticking the box from code alone does not reach the
    // editor.
    connect(chkCheck[9], &QCheckBox::clicked, this, [this](bool ticked) {
        if (!showing_) editor_.setFilterChangesAutomatically(ticked);
    });
    // showConfigurationNames refills this selector without raising activated, so a new list of
    // names is not taken for a choice.
    connect(cboCombo[0], &QComboBox::activated, this,
            [this] { editor_.chooseConfiguration(cboCombo[0]->currentText().toStdString()); });
    // currentRowChanged is also raised when code fills the list or moves the selection, hence the
    // showing_ test here and for the other list.
    connect(List1[1], &QListWidget::currentRowChanged, this, [this](int row) {
        if (!showing_) editor_.selectLauncherItem(row);
    });
    connect(List1[0], &QListWidget::currentRowChanged, this, [this](int row) {
        if (!showing_) editor_.selectFilter(row);
    });
}

void frmConfig::edited() {
    if (showing_) return;
    // Whatever changed, the shown values go to the editor together, so the handlers need not say
    // which field it was.
    editor_.edit(shownValues());
    // A renamed item renames its row.
    const int launcherRow = editor_.launcherRow();
    // item() returns null for a row outside the list, such as -1, so without a selected row
    // nothing is renamed.
    if (QListWidgetItem* row = List1[1]->item(launcherRow)) row->setText(txtText[4]->text());
    const int filterRow = editor_.filterRow();
    if (QListWidgetItem* row = List1[0]->item(filterRow)) row->setText(txtText[8]->text());
}

void frmConfig::cmdCommand_Click(int index) {
    switch (index) {
    case 0:
        editor_.ok();
        return;
    case 1:
        editor_.ApplyConfigure();
        return;
    case 2:
        editor_.cancel();
        return;
    case 3:
        editor_.deleteConfiguration();
        return;
    case 5:
        editor_.newConfiguration();
        return;
    case 8:
        editor_.newLauncherItem();
        return;
    case 9:
        editor_.deleteLauncherItem();
        return;
    case 12:
    case 13:
        // Both buttons of a pair share one call, and the flag is true for the lower index: 12
        // here, 17 for the filters.
        editor_.moveLauncherItem(index == 12);
        return;
    case 15:
        editor_.newFilter();
        return;
    case 16:
        editor_.deleteFilter();
        return;
    case 17:
    case 18:
        editor_.moveFilter(index == 17);
        return;
    case 19:
        editor_.runLauncherItem();
        return;
    case 4:
        editor_.refer(config::ReferField::Console);
        return;
    case 6:
        editor_.refer(config::ReferField::Editor);
        return;
    case 7:
        editor_.refer(config::ReferField::Player);
        return;
    case 10:
        editor_.refer(config::ReferField::LauncherCommand);
        return;
    case 11:
        editor_.refer(config::ReferField::LauncherOption);
        return;
    case 14:
        editor_.refer(config::ReferField::RequiredFile);
        return;
    default:
        return;
    }
}

void frmConfig::ChangeLangConfig() {
    const int offset = state_.LanguageOffset;
    const auto text = [offset](int id) { return QString::fromStdString(LoadResString(id, offset)); };
    const auto caption = [this, &text](config::ControlRef ref, int id) {
        QWidget* shown = control(ref);
        // A tab is no widget of its own but a numbered part of the strip, so it is captioned by
        // its index. For the rest the class of the control decides; a null control fails every
        // cast and is skipped.
        if (ref.array == config::ControlArray::TabStrip1) {
            TabStrip1->setTabText(ref.index, text(id));
        } else if (auto* box = qobject_cast<QGroupBox*>(shown)) {
            box->setTitle(text(id));
        } else if (auto* label = qobject_cast<QLabel*>(shown)) {
            label->setText(text(id));
        } else if (auto* button = qobject_cast<QAbstractButton*>(shown)) {
            button->setText(text(id));
        }
    };
    for (const config::ControlCaption& c : config::controlCaptions()) caption(c.control, c.caption);
    for (const config::ConfigField& field : config::configFields()) {
        if (field.caption == 0) continue;
        // The caption goes to the field's separate label if the table names one, otherwise to the
        // control itself.
        caption(field.label.array != config::ControlArray::None ? field.label : field.control, field.caption);
    }
    refillWindowStates();
    // The languages are named the same in both.
    optLanguage[0]->setText(QStringLiteral("English"));
    optLanguage[1]->setText(QStringLiteral("Japanese"));
    // The tabs of the new language side by side, none behind scroll arrows.
    const int needed = tabStripWidth();
    // The window is only ever widened here; a greater width chosen by the user stays.
    if (width() < needed) resize(needed, height());
}

// Depends on the current tab texts, so it has to be asked again after they change, as
// ChangeLangConfig does.
int frmConfig::tabStripWidth() const {
    return TabStrip1->sizeHint().width() + 24;
}

void frmConfig::showConfigurationNames(const std::vector<std::string>& names, int currentRow) {
    QComboBox* selector = cboCombo[0];
    selector->clear();
    // All names in one insertion: the box takes them in one go, not name by
    // name, however many configurations there are.
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names) shown.append(QString::fromStdString(name));
    selector->addItems(shown);
    selector->setCurrentIndex(currentRow);
    // The window edits what the selector shows now: never a configuration
    // that was deleted.
    editor_.configurationsListed(selector->currentText().toStdString());
}

void frmConfig::refillWindowStates() {
    for (const config::ConfigField& field : config::configFields()) {
        if (field.kind != config::FieldKind::WindowState) continue;
        auto* box = static_cast<QComboBox*>(control(field.control));
        // clear() loses the selection, so the index is kept and set again; this works because the
        // captions come in the same order in each language. If it was -1, setting it again also
        // undoes Qt's own selection of the first item added.
        const int selected = box->currentIndex();
        box->clear();
        for (const int id : config::windowStateCaptions()) {
            box->addItem(QString::fromStdString(LoadResString(id, state_.LanguageOffset)));
        }
        box->setCurrentIndex(selected);
    }
}

void frmConfig::ShowConfig(int tab) {
    const std::string current = cboCombo[0]->currentText().toStdString();
    // The editor is loaded at the first showing, not in the constructor. Until loaded_ is set,
    // event() does not activate the editor and closeEvent() does not cancel in it.
    if (!loaded_) {
        loaded_ = true;
        editor_.Form_Load(current);
    } else if (current != editor_.values().configurationName && !current.empty()) {
        // The launcher chose another configuration meanwhile.
        editor_.chooseConfiguration(current);
    }
    ViewChangePage(frame_.pageForTab(tab));
    // showNormal also brings back a minimized window. The activation that follows reaches event(),
    // which in turn calls the editor's Form_Activate.
    showNormal();
    raise();
    activateWindow();
}

void frmConfig::ViewChangePage(int page) {
    if (!frame_.ViewChangePage(page)) return;
    pages->setCurrentIndex(frame_.CurrentPage());
    // Stored before the tab is marked: the signal it raises finds the page current.
    TabStrip1->setCurrentIndex(frame_.CurrentPage());
}

void frmConfig::HideConfig() {
    hide();
}

bool frmConfig::KeyDownCommand(int keyCode) {
    switch (config::ConfigWindowFrame::KeyDownCommand(keyCode)) {
    case config::ConfigKeyAction::Ok:
        // click() takes the same path as the mouse, through cmdCommand_Click. A disabled button
        // ignores it, yet the key still counts as used.
        cmdCommand[0]->click();
        return true;
    case config::ConfigKeyAction::Cancel:
        cmdCommand[2]->click();
        return true;
    case config::ConfigKeyAction::None:
        return false;
    }
    return false;
}

bool frmConfig::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && loaded_) {
        // On each activation the focus goes to the tab strip, where eventFilter offers a key to
        // Form_KeyDown first, so the window can be moved from the keyboard right away.
        TabStrip1->setFocus(Qt::ActiveWindowFocusReason);
        editor_.Form_Activate();
    }
    return QWidget::event(e);
}

std::optional<config::DropTarget> frmConfig::dropTargetOf(const QObject* watched) const {
    using T = config::DropTarget;
    if (watched == fraParts[1]) return T::EditorFrame;
    if (watched == fraParts[3]) return T::ConsoleFrame;
    if (watched == fraParts[4]) return T::PlayerFrame;
    if (watched == fraParts[5]) return T::LauncherItemFrame;
    if (watched == List1[0]->viewport()) return T::FilterList;
    if (watched == List1[1]->viewport()) return T::LauncherItemList;
    if (watched == txtScript[1]->viewport()) return T::RequiredFiles;
    return std::nullopt;
}

bool frmConfig::fileDrop(QObject* watched, QEvent* e) {
    const auto target = dropTargetOf(watched);
    if (!target) return false;
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(e);
        // Without local files the event is left to the widget itself, which keeps ordinary text
        // dragging into the script box working.
        if (droppedLocalFiles(drag->mimeData()).empty()) return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(e);
        // The paths are copied out now because the mime data does not outlive the event, while the
        // queued call runs later. That call is bound to this window and is dropped if the window
        // is destroyed first.
        std::vector<std::string> files = droppedLocalFiles(drop->mimeData());
        if (files.empty()) return false;
        drop->acceptProposedAction();
        // After the drop has ended: the file manager should not wait.
        QMetaObject::invokeMethod(
            this, [this, target, files = std::move(files)] { editor_.drop(*target, files); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

bool frmConfig::Form_KeyDown(QKeyEvent* e) {
    // No step means that the key neither moves nor resizes the window; the callers then go on to
    // their other rules.
    const auto step = keyboardMoveResizeStep(keyCodeFromQt(e->key()), shiftStateFromQt(e->modifiers()), true);
    if (!step) return false;
    // Reading, stepping and writing all use twips. Whatever height the step yields, Qt holds the
    // window at the height fixed in the constructor.
    setWindowRectTwips(this, applyKeyboardStep(windowRectTwips(this), *step, primaryScreenTwips()));
    return true;
}

void frmConfig::keyPressEvent(QKeyEvent* e) {
    if (Form_KeyDown(e)) return;
    const int code = keyCodeFromQt(e->key());
    // Only Cancel is taken here. An Enter that gets this far was not claimed by eventFilter, so it
    // must not press OK.
    if (config::ConfigWindowFrame::KeyDownCommand(code) == config::ConfigKeyAction::Cancel && KeyDownCommand(code)) return;
    QWidget::keyPressEvent(e);
}

bool frmConfig::eventFilter(QObject* watched, QEvent* e) {
    // Drops are tried first, because everything below is for key presses only.
    if (fileDrop(watched, e)) return true;
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, e);
    // A combo box's open list is a window of its own: Esc closes only it.
    const auto* control = qobject_cast<const QWidget*>(watched);
    if (control == nullptr || control->window() != this) return QWidget::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    // The tab strip moves and resizes the window before Enter and Esc.
    if (watched == TabStrip1 && Form_KeyDown(key)) return true;
    const int code = keyCodeFromQt(key->key());
    if (config::ConfigWindowFrame::KeyDownCommand(code) == config::ConfigKeyAction::Cancel) {
        return KeyDownCommand(code);
    }
    // Enter is OK in the text fields, the check boxes and the tab strip; the
    // script boxes, lists, combo boxes and buttons keep it.
    if (takesEnter(watched) && KeyDownCommand(code)) return true;
    return QWidget::eventFilter(watched, e);
}

// eventFilter asks this before it calls KeyDownCommand, since that call already clicks the button.
// Objects are compared by address: the line edit inside an editable combo box is none of these, so
// Enter stays with it.
bool frmConfig::takesEnter(const QObject* control) const {
    const auto in = [control](const auto& controls) {
        return std::find(controls.begin(), controls.end(), control) != controls.end();
    };
    return control == TabStrip1 || in(txtText) || in(chkCheck) || in(chkOption);
}

void frmConfig::closeEvent(QCloseEvent* e) {
    // A minimized, maximized or full-screen window does not have its normal size, so no placement
    // is handed on and that size cannot be stored as the window's own.
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const std::optional<WindowRect> placed = normal ? std::optional(windowRectTwips(this)) : std::nullopt;
    if (frame_.Form_Unload(placed) == config::ConfigCloseAnswer::Hide) {
        // The close box is Cancel: what was typed is given up as by Esc.
        e->ignore();
        // Before the first ShowConfig the editor has nothing loaded to give up, so the window is
        // merely hidden.
        if (loaded_) {
            editor_.cancel();
        } else {
            HideConfig();
        }
        return;
    }
    e->accept();
}

// A double click on a page's free area gives the window its own size again.
void frmConfig::mouseDoubleClickEvent(QMouseEvent*) {
    const WindowRect at = windowRectTwips(this);
    // The position stays as it is. PlaceWindow clamps the height to the one fixed in the
    // constructor, so it is the width that changes.
    PlaceWindow(this, at.left, at.top, config::kConfigWidthTwips, config::kConfigHeightTwips);
}

}  // namespace kirvo

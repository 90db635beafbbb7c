// The configuration window's fields: what the editor tells them to show,
// and what they show now.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <optional>
#include <variant>

#include "config/config_fields.h"
#include "ui/common/message_boxes.h"
#include "ui/common/qt_text.h"
#include "ui/config/config_window.h"

namespace kirvo {
namespace {

// Carries values between the controls and config::ConfigWindowValues in both directions, driven by
// the table config::configFields(). A table entry names a control by array and index, and its kind
// decides which widget type is cast to and which type of value is exchanged. showValues writes the
// values into the controls; shownValues reads them back over a copy of what the editor holds. The
// remaining methods apply visibility and enabled states that were decided elsewhere. While the
// program itself changes values, showing_ is true, which tells such changes from the user's. The
// pages must be built first, as many slots are used without a null check.
constexpr int kGreyed = 2;

// Stored values are 0 clear, 1 ticked, 2 greyed. Qt numbers partially checked 1 and checked 2, so
// a plain cast would swap the last two.
config::CheckValue checkValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return kGreyed;
    case Qt::Unchecked:
        return 0;
    }
    return 0;
}

void showCheck(QCheckBox* box, config::CheckValue value) {
    // Greyed only where a stored value says so; the user then ticks or clears.
    box->setTristate(value == kGreyed);
    // A number other than 1 or 2 shows as clear and is therefore read back as 0.
    box->setCheckState(value == kGreyed ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
}

std::string text(const QLineEdit* field) { return field->text().toStdString(); }
std::string text(const QComboBox* box) { return box->currentText().toStdString(); }
// The reverse of showText for the same box. A text that came in with bare LF line ends is read
// back with CR LF.
std::string text(const QPlainTextEdit* box) {
    // The box shows lines; the records keep them as the files do, CR LF.
    return box->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}
// Writes only on a difference: setText moves the cursor to the end and drops the undo history,
// which would disturb someone typing in the field.
void showText(QLineEdit* field, const std::string& text) {
    if (field->text() != qText(text)) field->setText(qText(text));
}
void showText(QPlainTextEdit* box, const std::string& text) {
    // Compared in the form the box uses, with LF; a CR LF text would otherwise differ each time
    // and be set again, losing cursor and undo history.
    const QString shown = qText(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (box->toPlainText() != shown) box->setPlainText(shown);
}

// The rows are drawn again only when their names changed: a click on a row
// must not rebuild a list of thousands.
template <class Item>
void showRows(QListWidget* list, const std::vector<Item>& items, int selectedRow) {
    // The count is compared first, which also keeps the index into items within range; the loop
    // stops at the first name that differs.
    bool same = list->count() == static_cast<int>(items.size());
    for (int row = 0; same && row < list->count(); ++row) {
        same = list->item(row)->text() == qText(items[static_cast<std::size_t>(row)].Name);
    }
    if (!same) {
        list->clear();
        for (const Item& item : items) list->addItem(qText(item.Name));
    }
    // Outside the condition, since the selection can change while the names stay the same. A row
    // of -1 selects nothing.
    list->setCurrentRow(selectedRow);
}

// Fills box with the programs of list; the typed text stays.
void showPrograms(QComboBox* box, const std::vector<ProgramRecord>& programs) {
    // Must be read before clear(), which empties the edit line as well. The first item added then
    // becomes current and puts its own text there, so the typed text is restored last.
    const QString typed = box->currentText();
    box->clear();
    for (const ProgramRecord& program : programs) box->addItem(qText(program.Command));
    box->setEditText(typed);
}


}  // namespace

config::ConfigWindowValues frmConfig::shownValues() const {
    // Starts from the editor's values, so whatever has no control here, such as the records of
    // rows not selected, is kept.
    config::ConfigWindowValues values = editor_.values();
    values.configurationName = text(cboCombo[0]);
    // The selected rows' fields are their records.
    const int launcherRow = editor_.launcherRow();
    const int filterRow = editor_.filterRow();
    for (const config::ConfigField& field : config::configFields()) {
        QWidget* shown = control(field.control);
        // No control for this field: the editor's value stands.
        if (shown == nullptr) continue;
        // Stays empty only for a radio button that is not checked, and then nothing is stored.
        std::optional<config::FieldValue> value;
        switch (field.kind) {
        // The casts are unchecked, so a field's kind in the table must match the widget created in
        // that slot.
        case config::FieldKind::CheckBox:
            value = checkValue(static_cast<QCheckBox*>(shown));
            break;
        case config::FieldKind::Number:
        case config::FieldKind::Text:
            // Numbers leave here as the typed text too; this method does not parse them.
            value = text(static_cast<QLineEdit*>(shown));
            break;
        case config::FieldKind::EditableList:
            value = text(static_cast<QComboBox*>(shown));
            break;
        case config::FieldKind::WindowState:
            value = static_cast<QComboBox*>(shown)->currentIndex();
            break;
        case config::FieldKind::Lines:
            value = text(static_cast<QPlainTextEdit*>(shown));
            break;
        case config::FieldKind::Choice:
            // A choice has one table entry per button, and the checked one stores its own index:
            // the button in slot 2 gives 2.
            if (static_cast<QRadioButton*>(shown)->isChecked()) value = field.control.index;
            break;
        }
        if (value) config::setValue(field, values, launcherRow, filterRow, *value);
    }
    return values;
}

void frmConfig::showValues(const config::ConfigWindowValues& values, int launcherRow, int filterRow) {
    // The old state is kept and put back at the end, so a call made while showing_ is already true
    // does not clear it too early.
    const bool wasShowing = std::exchange(showing_, true);
    // An unknown name gives -1 from findText, which leaves the box without a selection.
    cboCombo[0]->setCurrentIndex(cboCombo[0]->findText(qText(values.configurationName)));
    showRows(List1[1], values.externalPrograms, launcherRow);
    showRows(List1[0], values.filters, filterRow);
    for (const config::ConfigField& field : config::configFields()) {
        QWidget* shown = control(field.control);
        if (shown == nullptr) continue;
        // The type held must fit the field's kind, int or std::string as read below; std::get
        // throws on a mismatch.
        const config::FieldValue value = config::shownValue(field, values, launcherRow, filterRow);
        switch (field.kind) {
        case config::FieldKind::CheckBox:
            showCheck(static_cast<QCheckBox*>(shown), std::get<int>(value));
            break;
        case config::FieldKind::Number:
        case config::FieldKind::Text:
            showText(static_cast<QLineEdit*>(shown), std::get<std::string>(value));
            break;
        case config::FieldKind::EditableList:
            // Changes the edit line only, not the list, and has no effect on a box that is not
            // editable.
            static_cast<QComboBox*>(shown)->setEditText(qText(std::get<std::string>(value)));
            break;
        case config::FieldKind::WindowState:
            static_cast<QComboBox*>(shown)->setCurrentIndex(std::get<int>(value));
            break;
        case config::FieldKind::Lines:
            showText(static_cast<QPlainTextEdit*>(shown), std::get<std::string>(value));
            break;
        case config::FieldKind::Choice:
            // Checking one button clears its siblings, so the others need no call. A value that
            // matches no button leaves the choice as it was.
            if (std::get<int>(value) == field.control.index) static_cast<QRadioButton*>(shown)->setChecked(true);
            break;
        }
    }
    showing_ = wasShowing;
}

QWidget* frmConfig::control(config::ControlRef ref) const {
    // Generic because the arrays differ in element type and size. An index below 0 or past the end
    // gives nullptr, which callers take as no control.
    const auto at = [&ref](const auto& controls) -> QWidget* {
        return ref.index >= 0 && static_cast<std::size_t>(ref.index) < controls.size()
                   ? controls[static_cast<std::size_t>(ref.index)]
                   : nullptr;
    };
    using A = config::ControlArray;
    switch (ref.array) {
    case A::None:
        return nullptr;
    case A::TabStrip1:
        return TabStrip1;
    case A::cmdCommand:
        return at(cmdCommand);
    case A::chkCheck:
        return at(chkCheck);
    case A::chkOption:
        return at(chkOption);
    case A::fraParts:
        return at(fraParts);
    case A::lblLabel:
        return at(lblLabel);
    case A::txtText:
        return at(txtText);
    case A::cboCombo:
        return at(cboCombo);
    case A::txtScript:
        return at(txtScript);
    case A::optLanguage:
        return at(optLanguage);
    }
    return nullptr;
}

void frmConfig::showFieldStates(const config::FieldStates& states) {
    fraParts[3]->setVisible(states.consoleFrameVisible);
    txtScript[0]->setEnabled(states.scriptEnabled);
    chkCheck[12]->setEnabled(states.scriptEnabled);
    fraParts[6]->setVisible(states.requiredFilesVisible);
    fraParts[4]->setVisible(states.playerFrameVisible);
    cboCombo[4]->setEnabled(states.editorPathEnabled);
    cmdCommand[6]->setEnabled(states.editorPathEnabled);
    cboCombo[2]->setEnabled(states.playerPathEnabled);
    cmdCommand[7]->setEnabled(states.playerPathEnabled);
    txtText[10]->setEnabled(states.playerPathEnabled);
    lblLabel[16]->setEnabled(states.playerPathEnabled);
    // This box lies inside fraParts[3], so it appears only when that frame is visible as well.
    chkCheck[3]->setVisible(states.detectErrorVisible);
}

// cmdCommand[8] is the one button of the launcher page without a state here, so it stays as it is
// whatever row is selected.
void frmConfig::showLauncherItemControls(const config::LauncherItemControls& controls) {
    for (const int field : {4, 5, 6, 7}) txtText[static_cast<std::size_t>(field)]->setEnabled(controls.fieldsEnabled);
    cmdCommand[10]->setEnabled(controls.fieldsEnabled);
    cmdCommand[11]->setEnabled(controls.fieldsEnabled);
    cmdCommand[12]->setEnabled(controls.upEnabled);
    cmdCommand[13]->setEnabled(controls.downEnabled);
    cmdCommand[9]->setEnabled(controls.deleteEnabled);
    cmdCommand[19]->setEnabled(controls.executeEnabled);
    chkCheck[10]->setVisible(controls.autoRunVisible);
    lblLabel[13]->setVisible(controls.windowStateVisible);
    cboCombo[6]->setVisible(controls.windowStateVisible);
}

void frmConfig::showFilterItemControls(const config::FilterItemControls& controls) {
    cmdCommand[17]->setEnabled(controls.upEnabled);
    cmdCommand[18]->setEnabled(controls.downEnabled);
    cmdCommand[16]->setEnabled(controls.deleteEnabled);
    // The casts give the list one element type, since fields and labels are different classes.
    for (QWidget* w : {static_cast<QWidget*>(txtText[8]), static_cast<QWidget*>(txtText[9]),
                       static_cast<QWidget*>(lblLabel[14]), static_cast<QWidget*>(lblLabel[15])}) {
        w->setVisible(controls.fieldsVisible);
    }
    // Setting the box sends the same signals as a click that changes it, hence the flag around it.
    const bool wasShowing = std::exchange(showing_, true);
    showCheck(chkCheck[9], controls.changeAutomatically);
    showing_ = wasShowing;
    chkCheck[9]->setVisible(controls.changeAutomaticallyVisible);
}

void frmConfig::showRequiredInfo(const std::string& text) {
    lblInformation->setText(qText(text));
}

void frmConfig::hideWindow() {
    HideConfig();
}

std::string frmConfig::askName(const std::string& prompt) {
    bool confirmed = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("Kirvo"), qText(prompt), QLineEdit::Normal, QString(), &confirmed);
    // An empty result means cancelled or confirmed without text; the caller cannot tell the two
    // apart.
    return confirmed ? name.toStdString() : std::string();
}

WindowHandle frmConfig::windowHandle() const {
    return toWindowHandle(const_cast<frmConfig*>(this));
}

void frmConfig::ViewUpdate_PlayerList() {
    // Refilling the list changes the edit text for a moment before showPrograms restores it; the
    // flag covers those signals.
    const bool wasShowing = std::exchange(showing_, true);
    showPrograms(cboCombo[2], state_.PlayerList);
    showing_ = wasShowing;
}

void frmConfig::ViewUpdate_EditorList() {
    const bool wasShowing = std::exchange(showing_, true);
    showPrograms(cboCombo[4], state_.EditorList);
    showing_ = wasShowing;
}

}  // namespace kirvo

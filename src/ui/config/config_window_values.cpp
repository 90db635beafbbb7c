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

#include "config/item_list.h"
#include "ui/common/message_boxes.h"
#include "ui/config/config_window.h"

namespace kirvo {
namespace {

constexpr int kGreyed = 2;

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
    box->setCheckState(value == kGreyed ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
}

QString qText(const std::string& text) { return QString::fromStdString(text); }
std::string text(const QLineEdit* field) { return field->text().toStdString(); }
std::string text(const QComboBox* box) { return box->currentText().toStdString(); }
std::string text(const QPlainTextEdit* box) {
    // The box shows lines; the records keep them as the files do, CR LF.
    return box->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}
void showText(QLineEdit* field, const std::string& text) {
    if (field->text() != qText(text)) field->setText(qText(text));
}
void showText(QPlainTextEdit* box, const std::string& text) {
    const QString shown = qText(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (box->toPlainText() != shown) box->setPlainText(shown);
}

// The rows are drawn again only when their names changed: a click on a row
// must not rebuild a list of thousands.
template <class Item>
void showRows(QListWidget* list, const std::vector<Item>& items, int selectedRow) {
    bool same = list->count() == static_cast<int>(items.size());
    for (int row = 0; same && row < list->count(); ++row) {
        same = list->item(row)->text() == qText(items[static_cast<std::size_t>(row)].Name);
    }
    if (!same) {
        list->clear();
        for (const Item& item : items) list->addItem(qText(item.Name));
    }
    list->setCurrentRow(selectedRow);
}

// Fills box with the programs of list; the typed text stays.
void showPrograms(QComboBox* box, const std::vector<ProgramRecord>& programs) {
    const QString typed = box->currentText();
    box->clear();
    for (const ProgramRecord& program : programs) box->addItem(qText(program.Command));
    box->setEditText(typed);
}


}  // namespace

config::ConfigWindowValues frmConfig::shownValues() const {
    config::ConfigWindowValues values = editor_.values();
    values.configurationName = text(cboCombo[0]);

    config::SettingsValues& s = values.settings;
    s.editor = text(cboCombo[4]);
    s.editorWindowState = cboCombo[5]->currentIndex();
    s.useAssociatedEditor = checkValue(chkCheck[5]);
    for (std::size_t i = 0; i < chkOption.size(); ++i) s.options[i] = checkValue(chkOption[i]);
    s.language = optLanguage[1]->isChecked() ? config::Language::Japanese : config::Language::English;
    s.timerIntervalText = text(txtText[0]);
    s.iconSizeText = text(txtText[1]);

    config::ConfigurationValues& c = values.configuration;
    c.useCUI = checkValue(chkCheck[0]);
    c.console = text(txtText[2]);
    c.cuiWindowState = cboCombo[1]->currentIndex();
    c.extension = text(txtText[3]);
    c.forceShortName = checkValue(chkCheck[2]);
    c.stepMode = checkValue(chkCheck[4]);
    c.detectError = checkValue(chkCheck[3]);
    c.useGUI = checkValue(chkCheck[1]);
    c.player = text(cboCombo[2]);
    c.guiWindowState = cboCombo[3]->currentIndex();
    c.useAssociated = checkValue(chkCheck[7]);
    c.script = text(txtScript[0]);
    c.requiredFiles = text(txtScript[1]);

    // The selected rows' fields are their records.
    const int launcherRow = editor_.launcherRow();
    if (launcherRow >= 0 && static_cast<std::size_t>(launcherRow) < values.externalPrograms.size()) {
        config::ExternalProgramItem& item = values.externalPrograms[static_cast<std::size_t>(launcherRow)];
        item.Name = text(txtText[4]);
        item.Command = text(txtText[5]);
        item.Option = text(txtText[6]);
        item.StartUpFolder = text(txtText[7]);
        item.AutoRun = checkValue(chkCheck[10]);
        item.AutoShutDown = checkValue(chkCheck[11]);
        item.WindowState = cboCombo[6]->currentIndex() + 1;
    }
    const int filterRow = editor_.filterRow();
    if (filterRow >= 0 && static_cast<std::size_t>(filterRow) < values.filters.size()) {
        config::FilterItem& item = values.filters[static_cast<std::size_t>(filterRow)];
        item.Name = text(txtText[8]);
        item.Extension = text(txtText[9]);
    }
    return values;
}

void frmConfig::showValues(const config::ConfigWindowValues& values, int launcherRow, int filterRow) {
    const bool wasShowing = std::exchange(showing_, true);
    cboCombo[0]->setCurrentIndex(cboCombo[0]->findText(qText(values.configurationName)));

    const config::SettingsValues& s = values.settings;
    cboCombo[4]->setEditText(qText(s.editor));
    cboCombo[5]->setCurrentIndex(s.editorWindowState);
    showCheck(chkCheck[5], s.useAssociatedEditor);
    for (std::size_t i = 0; i < chkOption.size(); ++i) showCheck(chkOption[i], s.options[i]);
    optLanguage[s.language == config::Language::Japanese ? 1 : 0]->setChecked(true);
    showText(txtText[0], s.timerIntervalText);
    showText(txtText[1], s.iconSizeText);

    const config::ConfigurationValues& c = values.configuration;
    showCheck(chkCheck[0], c.useCUI);
    showText(txtText[2], c.console);
    cboCombo[1]->setCurrentIndex(c.cuiWindowState);
    showText(txtText[3], c.extension);
    showCheck(chkCheck[2], c.forceShortName);
    showCheck(chkCheck[4], c.stepMode);
    showCheck(chkCheck[12], c.stepMode);
    showCheck(chkCheck[3], c.detectError);
    showCheck(chkCheck[1], c.useGUI);
    cboCombo[2]->setEditText(qText(c.player));
    cboCombo[3]->setCurrentIndex(c.guiWindowState);
    showCheck(chkCheck[7], c.useAssociated);
    showText(txtScript[0], c.script);
    showText(txtScript[1], c.requiredFiles);

    showRows(List1[1], values.externalPrograms, launcherRow);
    const config::ExternalProgramItem launcherItem =
        config::itemAt(values.externalPrograms, launcherRow) ? *config::itemAt(values.externalPrograms, launcherRow)
                                                    : config::ExternalProgramItem{"", "", "", "", 0, 0, 0};
    showText(txtText[4], launcherItem.Name);
    showText(txtText[5], launcherItem.Command);
    showText(txtText[6], launcherItem.Option);
    showText(txtText[7], launcherItem.StartUpFolder);
    showCheck(chkCheck[10], launcherItem.AutoRun);
    showCheck(chkCheck[11], launcherItem.AutoShutDown);
    cboCombo[6]->setCurrentIndex(launcherItem.WindowState - 1);

    showRows(List1[0], values.filters, filterRow);
    const config::FilterItem filter = config::itemAt(values.filters, filterRow) ? *config::itemAt(values.filters, filterRow)
                                                                         : config::FilterItem{};
    showText(txtText[8], filter.Name);
    showText(txtText[9], filter.Extension);
    showing_ = wasShowing;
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
    chkCheck[3]->setVisible(states.detectErrorVisible);
}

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
    for (QWidget* w : {static_cast<QWidget*>(txtText[8]), static_cast<QWidget*>(txtText[9]),
                       static_cast<QWidget*>(lblLabel[14]), static_cast<QWidget*>(lblLabel[15])}) {
        w->setVisible(controls.fieldsVisible);
    }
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
    return confirmed ? name.toStdString() : std::string();
}

WindowHandle frmConfig::windowHandle() const {
    return toWindowHandle(const_cast<frmConfig*>(this));
}

void frmConfig::ViewUpdate_PlayerList() {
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

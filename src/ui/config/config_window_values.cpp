// The configuration window's fields and the records they show.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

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
void showText(QPlainTextEdit* box, const std::string& text) {
    box->setPlainText(qText(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

template <class Item>
void showRows(QListWidget* list, const std::vector<Item>& items) {
    list->clear();
    for (const Item& item : items) list->addItem(qText(item.Name));
}

}  // namespace

config::ConfigWindowValues frmConfig::shownValues() const {
    config::ConfigWindowValues values;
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

    values.externalPrograms = externalPrograms_;
    values.filters = filters_;
    return values;
}

void frmConfig::showValues(const config::ConfigWindowValues& values) {
    const int selector = cboCombo[0]->findText(qText(values.configurationName));
    cboCombo[0]->setCurrentIndex(selector);

    const config::SettingsValues& s = values.settings;
    cboCombo[4]->setEditText(qText(s.editor));
    cboCombo[5]->setCurrentIndex(s.editorWindowState);
    showCheck(chkCheck[5], s.useAssociatedEditor);
    for (std::size_t i = 0; i < chkOption.size(); ++i) showCheck(chkOption[i], s.options[i]);
    optLanguage[s.language == config::Language::Japanese ? 1 : 0]->setChecked(true);
    txtText[0]->setText(qText(s.timerIntervalText));
    txtText[1]->setText(qText(s.iconSizeText));

    const config::ConfigurationValues& c = values.configuration;
    showCheck(chkCheck[0], c.useCUI);
    txtText[2]->setText(qText(c.console));
    cboCombo[1]->setCurrentIndex(c.cuiWindowState);
    txtText[3]->setText(qText(c.extension));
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

    externalPrograms_ = values.externalPrograms;
    filters_ = values.filters;
    showRows(List1[1], externalPrograms_);
    showRows(List1[0], filters_);
}

}  // namespace kirvo

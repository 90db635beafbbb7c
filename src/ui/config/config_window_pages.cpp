// The five pages of the configuration window and the controls on them.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/config/config_window.h"

namespace kirvo {
namespace {

// Builds the window's pages, one method per page, and stores their controls in the window's member
// arrays. A control's slot number is its identity: control() and the show methods reach it by
// array and index, so renumbering a slot changes what is read and written. The numbers do not
// follow the screen order, which the layouts alone decide. Creation order matters too, since Qt's
// default Tab order follows it. Captions, list entries and signal connections are not set here,
// and a page must be built before its controls are used.
QComboBox* editableCombo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

}  // namespace

// Editor, launcher options, language, timer interval and icon size.
QWidget* frmConfig::basicPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    fraParts[1] = new QGroupBox(page);
    auto* editor = new QGridLayout(fraParts[1]);
    // Editable, since the user may type a command that is not in the list. ViewUpdate_EditorList
    // refills the list, and showFieldStates enables the box together with cmdCommand[6].
    cboCombo[4] = editableCombo(fraParts[1]);
    cmdCommand[6] = new QPushButton(fraParts[1]);
    chkCheck[5] = new QCheckBox(fraParts[1]);
    lblLabel[8] = new QLabel(fraParts[1]);
    cboCombo[5] = new QComboBox(fraParts[1]);
    lblLabel[17] = new QLabel(fraParts[1]);
    txtText[11] = new QLineEdit(fraParts[1]);
    editor->addWidget(cboCombo[4], 0, 0, 1, 3);
    editor->addWidget(cmdCommand[6], 0, 3);
    editor->addWidget(chkCheck[5], 1, 0);
    editor->addWidget(lblLabel[8], 1, 1, Qt::AlignRight);
    editor->addWidget(cboCombo[5], 1, 2, 1, 2);
    editor->addWidget(lblLabel[17], 2, 0);
    editor->addWidget(txtText[11], 2, 1, 1, 3);
    layout->addWidget(fraParts[1]);

    fraParts[2] = new QGroupBox(page);
    auto* options = new QVBoxLayout(fraParts[2]);
    options->setSpacing(2);
    // The loop variable is a reference to the pointer, so the assignment fills the array slot
    // itself; with a copy the box would exist but control() could not find it.
    for (QCheckBox*& option : chkOption) {
        option = new QCheckBox(fraParts[2]);
        options->addWidget(option);
    }
    layout->addWidget(fraParts[2]);

    auto* bottom = new QHBoxLayout();
    fraParts[0] = new QGroupBox(page);
    auto* language = new QVBoxLayout(fraParts[0]);
    // Radio buttons with the same parent exclude one another. Having this frame to themselves
    // makes them one group, which showValues relies on when it checks one button and leaves the
    // others to Qt.
    for (QRadioButton*& choice : optLanguage) {
        choice = new QRadioButton(fraParts[0]);
        language->addWidget(choice);
    }
    bottom->addWidget(fraParts[0]);
    auto* numbers = new QGridLayout();
    // Two rows of label, field, label: row 0 takes labels 1 and 2 with field 0, row 1 takes labels
    // 3 and 4 with field 1.
    for (int row = 0; row < 2; ++row) {
        lblLabel[1 + 2 * row] = new QLabel(page);
        txtText[row] = new QLineEdit(page);
        lblLabel[2 + 2 * row] = new QLabel(page);
        numbers->addWidget(lblLabel[1 + 2 * row], row, 0);
        numbers->addWidget(txtText[row], row, 1);
        numbers->addWidget(lblLabel[2 + 2 * row], row, 2);
    }
    // The stretch factor gives the number fields the width that the language frame does not need.
    bottom->addLayout(numbers, 1);
    layout->addLayout(bottom);
    // Takes the height left over, so the groups stay at the top instead of spreading.
    layout->addStretch(1);
    return page;
}

// The console program and the player.
QWidget* frmConfig::compilePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    // A child of the page and not of the frame below: showFieldStates hides fraParts[3] as a
    // whole, and this box has to stay in view.
    chkCheck[0] = new QCheckBox(page);
    layout->addWidget(chkCheck[0]);
    fraParts[3] = new QGroupBox(page);
    auto* console = new QGridLayout(fraParts[3]);
    txtText[2] = new QLineEdit(fraParts[3]);
    cmdCommand[4] = new QPushButton(fraParts[3]);
    lblLabel[6] = new QLabel(fraParts[3]);
    cboCombo[1] = new QComboBox(fraParts[3]);
    lblLabel[5] = new QLabel(fraParts[3]);
    txtText[3] = new QLineEdit(fraParts[3]);
    chkCheck[2] = new QCheckBox(fraParts[3]);
    chkCheck[4] = new QCheckBox(fraParts[3]);
    chkCheck[3] = new QCheckBox(fraParts[3]);
    chkCheck[13] = new QCheckBox(fraParts[3]);
    lblInformation = new QLabel(fraParts[3]);
    // showRequiredInfo fills this label at run time; without wrapping, a long text would force the
    // page wider.
    lblInformation->setWordWrap(true);
    console->addWidget(txtText[2], 0, 0, 1, 3);
    console->addWidget(cmdCommand[4], 0, 3);
    console->addWidget(lblLabel[6], 1, 0);
    console->addWidget(cboCombo[1], 1, 1);
    console->addWidget(lblLabel[5], 2, 0);
    console->addWidget(txtText[3], 2, 1);
    console->addWidget(chkCheck[2], 3, 0, 1, 2);
    console->addWidget(chkCheck[4], 4, 0, 1, 2);
    // Has a row of its own because showFieldStates can hide this box alone; the grid then closes
    // the gap between rows 4 and 6.
    console->addWidget(chkCheck[3], 5, 0, 1, 2);
    console->addWidget(chkCheck[13], 6, 0, 1, 2);
    console->addWidget(lblInformation, 7, 0, 1, 4);
    layout->addWidget(fraParts[3]);

    // Outside fraParts[4] for the same reason as chkCheck[0] above.
    chkCheck[1] = new QCheckBox(page);
    layout->addWidget(chkCheck[1]);
    fraParts[4] = new QGroupBox(page);
    auto* player = new QGridLayout(fraParts[4]);
    // ViewUpdate_PlayerList refills this list. showFieldStates enables or disables it as one set
    // with cmdCommand[7], lblLabel[16] and txtText[10].
    cboCombo[2] = editableCombo(fraParts[4]);
    cmdCommand[7] = new QPushButton(fraParts[4]);
    lblLabel[16] = new QLabel(fraParts[4]);
    txtText[10] = new QLineEdit(fraParts[4]);
    lblLabel[7] = new QLabel(fraParts[4]);
    cboCombo[3] = new QComboBox(fraParts[4]);
    chkCheck[7] = new QCheckBox(fraParts[4]);
    player->addWidget(cboCombo[2], 0, 0, 1, 3);
    player->addWidget(cmdCommand[7], 0, 3);
    player->addWidget(lblLabel[16], 1, 0);
    player->addWidget(txtText[10], 1, 1, 1, 3);
    player->addWidget(lblLabel[7], 2, 0);
    player->addWidget(cboCombo[3], 2, 1);
    player->addWidget(chkCheck[7], 3, 0, 1, 2);
    layout->addWidget(fraParts[4]);
    // With one or both frames hidden, the stretch keeps what remains at the top.
    layout->addStretch(1);
    return page;
}

// The script, one line of the interpreter per line.
QWidget* frmConfig::scriptPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    txtScript[0] = new QPlainTextEdit(page);
    // Wrapping would show one long script line as several and blur where a line ends.
    txtScript[0]->setLineWrapMode(QPlainTextEdit::NoWrap);
    chkCheck[12] = new QCheckBox(page);
    layout->addWidget(txtScript[0], 1);
    layout->addWidget(chkCheck[12]);
    return page;
}

// The launcher items.
QWidget* frmConfig::frontendPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    fraParts[5] = new QGroupBox(page);
    auto* grid = new QGridLayout(fraParts[5]);
    List1[1] = new QListWidget(fraParts[5]);
    // Five rows tall to match the five buttons in column 3, from cmdCommand[8] in row 0 to
    // cmdCommand[19] in row 4. The field rows count on from 5, so another button means changing
    // both numbers.
    grid->addWidget(List1[1], 0, 0, 5, 3);
    int row = 0;
    for (const int i : {8, 9, 12, 13, 19}) {
        cmdCommand[static_cast<std::size_t>(i)] = new QPushButton(fraParts[5]);
        grid->addWidget(cmdCommand[static_cast<std::size_t>(i)], row++, 3);
    }
    // Name, command, option, work folder: labels 9 to 12, fields 4 to 7.
    for (int field = 0; field < 4; ++field) {
        lblLabel[static_cast<std::size_t>(9 + field)] = new QLabel(fraParts[5]);
        txtText[static_cast<std::size_t>(4 + field)] = new QLineEdit(fraParts[5]);
        // Rows 5 to 8, right under the list: field 3, for instance, puts label 12 and txtText[7]
        // in row 8.
        grid->addWidget(lblLabel[static_cast<std::size_t>(9 + field)], 5 + field, 0);
        grid->addWidget(txtText[static_cast<std::size_t>(4 + field)], 5 + field, 1, 1, 2);
    }
    cmdCommand[10] = new QPushButton(fraParts[5]);
    cmdCommand[11] = new QPushButton(fraParts[5]);
    // Rows 6 and 7 are those of txtText[5] and txtText[6], so the two buttons stand beside these
    // fields, in the column the fields leave free.
    grid->addWidget(cmdCommand[10], 6, 3);
    grid->addWidget(cmdCommand[11], 7, 3);
    lblLabel[13] = new QLabel(fraParts[5]);
    cboCombo[6] = new QComboBox(fraParts[5]);
    grid->addWidget(lblLabel[13], 9, 0);
    grid->addWidget(cboCombo[6], 9, 1);
    chkCheck[10] = new QCheckBox(fraParts[5]);
    grid->addWidget(chkCheck[10], 10, 0, 1, 3);
    // The item's own shutdown mark has no place to show: the launcher ends
    // what it started by its one option.
    chkCheck[11] = new QCheckBox(fraParts[5]);
    // A visible child outside the layout would appear in the frame's top left corner, over the
    // other controls.
    chkCheck[11]->hide();
    // The rows keep together; the room left goes below them.
    grid->setRowStretch(11, 1);
    layout->addWidget(fraParts[5]);
    return page;
}

// The file types, and the files a configuration needs.
QWidget* frmConfig::filterPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    fraParts[7] = new QGroupBox(page);
    auto* grid = new QGridLayout(fraParts[7]);
    List1[0] = new QListWidget(fraParts[7]);
    // As tall as its buttons at least; what the page has left beyond that.
    List1[0]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // One row is enough here, unlike on the launcher page: the buttons stack in a layout of their
    // own, so their number does not affect the grid rows.
    grid->addWidget(List1[0], 0, 0, 1, 3);
    // The buttons keep to the top beside the list, which takes the room.
    auto* buttons = new QVBoxLayout();
    for (const int i : {15, 16, 17, 18}) {
        cmdCommand[static_cast<std::size_t>(i)] = new QPushButton(fraParts[7]);
        buttons->addWidget(cmdCommand[static_cast<std::size_t>(i)]);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 3);
    // Row 0 alone grows, so the fields and the check box below keep their natural height.
    grid->setRowStretch(0, 1);
    for (int field = 0; field < 2; ++field) {
        lblLabel[static_cast<std::size_t>(14 + field)] = new QLabel(fraParts[7]);
        txtText[static_cast<std::size_t>(8 + field)] = new QLineEdit(fraParts[7]);
        // Label 14 and field 8 go to row 1, label 15 and field 9 to row 2. showFilterItemControls
        // shows and hides these four by number.
        grid->addWidget(lblLabel[static_cast<std::size_t>(14 + field)], 1 + field, 0);
        grid->addWidget(txtText[static_cast<std::size_t>(8 + field)], 1 + field, 1, 1, 2);
    }
    chkCheck[9] = new QCheckBox(fraParts[7]);
    grid->addWidget(chkCheck[9], 3, 0, 1, 3);
    // Both frames have stretch 1 and share the height; when showFieldStates hides fraParts[6],
    // this one gets the whole of it.
    layout->addWidget(fraParts[7], 1);

    fraParts[6] = new QGroupBox(page);
    auto* required = new QGridLayout(fraParts[6]);
    txtScript[1] = new QPlainTextEdit(fraParts[6]);
    txtScript[1]->setLineWrapMode(QPlainTextEdit::NoWrap);
    cmdCommand[14] = new QPushButton(fraParts[6]);
    required->addWidget(txtScript[1], 0, 0, 2, 1);
    required->addWidget(cmdCommand[14], 0, 1);
    layout->addWidget(fraParts[6], 1);
    return page;
}

}  // namespace kirvo

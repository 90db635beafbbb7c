// Every control a user can change on the configuration window's pages,
// changed through the widget as a user would and saved with OK: the value
// must reach its key in the settings or the configuration file. A control
// whose change does not reach the editor fails, and so does a control added
// to a page without a row. The same rows check that the window's move and
// resize keys leave the text fields their own cursor keys.
#include "ui/config/config_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QKeySequence>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include "config/config_files.h"
#include "pipeline/pipeline_fixture.h"
#include "storage/ini_store.h"
#include "ui/common/window_helpers.h"

namespace kirvo {
namespace {

// Drops the save notices, so that pressing OK in these tests sets off nothing beyond the window's
// own work.
class QuietNotifier : public config::SaveNotifier {
public:
    void notify(const config::SaveNotice&) override {}
};

// The gesture must suit the control of its row, because change() casts by it: Tick needs a button,
// Choose a combo box, RenameRow a list. Type takes a text field or an editable combo box.
enum class Gesture {
    Tick,       // a click on the box's mark
    Type,       // everything selected, then the text typed
    Choose,     // the entry at `row` chosen with the cursor keys
    RenameRow,  // a click on list row `row`, then its name typed in the name field
};

// Selects the file in which stored() looks for the row's key.
enum class File { Settings, Configuration };

// A row of the list a field's item belongs to, clicked before the field.
enum class Selected { None, LauncherItem, FileType };

// One row becomes one test, and its name becomes part of the test's name, so names must be unique
// and made of letters, digits and underscores only.
struct FieldRow {
    const char* name;
    int tab;  // the page, 1 to 5
    // A function and not a pointer, because the table outlives the windows: each test builds its
    // own and asks the row for the control in it.
    std::function<QWidget*(frmConfig&)> control;
    Gesture gesture;
    const char* text;  // typed; for RenameRow the name
    // Counted from 0, unlike tab and the numbers in the keys: row 1 of a list is stored under
    // Item2.
    int row;           // Choose, RenameRow
    File file;
    const char* section;
    const char* key;
    // What the key holds after OK; nullptr for a check box: its new state.
    const char* expected;
    Selected selected = Selected::None;
    // A value of the settings file written before the window loads, where the
    // file's default would leave nothing to change.
    std::array<const char*, 3> storedBefore{};
};

// GoogleTest finds this overload by the argument's type and prints the row's name in its messages;
// without it a failure would show the struct as raw bytes.
void PrintTo(const FieldRow& row, std::ostream* os) { *os << row.name; }

// Builds the control function for an entry of one of the window's control arrays. It keeps the
// pointer to member and the index, not a widget, so it works on whichever window it is given. N is
// deduced, which lets arrays of different lengths share it; the index itself is not checked.
template <class Control, std::size_t N>
std::function<QWidget*(frmConfig&)> at(std::array<Control*, N> frmConfig::*controls, std::size_t i) {
    return [controls, i](frmConfig& w) -> QWidget* { return (w.*controls)[i]; };
}

using W = frmConfig;
constexpr File S = File::Settings;
constexpr File C = File::Configuration;

// Built on the first call and shared by the parameterized tests and the coverage test, so one row
// serves them all. The window state rows expect one more than the entry chosen: entry 2 is stored
// as "3". StepMode has two rows because a box on page 2 and another on page 3 save to the same
// key. ChangeAutomatically is a tick whose key holds the name of the chosen configuration, "mine",
// and not a 1.
const std::vector<FieldRow>& fieldRows() {
    static const std::vector<FieldRow> rows = {
        // Above every page: the configuration selector.
        {"Selector", 1, [](W& w) -> QWidget* { return w.cboCombo[0]; }, Gesture::Choose, "", 1, S, "Setting",
         "Default", "other"},
        // Basic configure.
        {"Editor", 1, at(&W::cboCombo, 4), Gesture::Type, "/opt/ed/ed", 0, S, "Setting", "Editor", "/opt/ed/ed"},
        {"UseAssociatedEditor", 1, at(&W::chkCheck, 5), Gesture::Tick, "", 0, S, "Option", "UseAssociatedEditor",
         nullptr},
        {"EditorWindowState", 1, at(&W::cboCombo, 5), Gesture::Choose, "", 2, S, "Option", "EditorWindowState", "3"},
        {"EditorGoToLine", 1, at(&W::txtText, 11), Gesture::Type, "-l $line$ $file$", 0, S, "Setting",
         "EditorGoToLine", "-l $line$ $file$"},
        {"AlwaysTop", 1, at(&W::chkOption, 0), Gesture::Tick, "", 0, S, "Option", "AlwaysTop", nullptr},
        {"AutoSetFile", 1, at(&W::chkOption, 1), Gesture::Tick, "", 0, S, "Option", "AutoSetFile", nullptr},
        {"AutoOpen", 1, at(&W::chkOption, 2), Gesture::Tick, "", 0, S, "Option", "AutoOpen", nullptr},
        {"AutoWatch", 1, at(&W::chkOption, 3), Gesture::Tick, "", 0, S, "Option", "AutoWatch", nullptr},
        {"AutoMinimize", 1, at(&W::chkOption, 4), Gesture::Tick, "", 0, S, "Option", "AutoMinimize", nullptr},
        {"TaskTray", 1, at(&W::chkOption, 5), Gesture::Tick, "", 0, S, "Option", "TaskTray", nullptr},
        {"UseAltPopUp", 1, at(&W::chkOption, 6), Gesture::Tick, "", 0, S, "Option", "UseAltPopUp", nullptr},
        {"AutoClose", 1, at(&W::chkOption, 7), Gesture::Tick, "", 0, S, "ResultWindow", "AutoClose", nullptr},
        {"AutoShutDown", 1, at(&W::chkOption, 8), Gesture::Tick, "", 0, S, "Option", "AutoShutDown", nullptr},
        {"English", 1, at(&W::optLanguage, 0), Gesture::Tick, "", 0, S, "Setting", "Language", "English",
         Selected::None, {"Setting", "Language", "Japanese"}},
        {"Japanese", 1, at(&W::optLanguage, 1), Gesture::Tick, "", 0, S, "Setting", "Language", "Japanese"},
        {"TimerInterval", 1, at(&W::txtText, 0), Gesture::Type, "1500", 0, S, "Option", "TimerInterval", "1500"},
        {"IconSize", 1, at(&W::txtText, 1), Gesture::Type, "24", 0, S, "Option", "IconSize", "24"},
        // Compile configure.
        {"UseCUI", 2, at(&W::chkCheck, 0), Gesture::Tick, "", 0, C, "Option", "UseCUI", nullptr},
        {"Console", 2, at(&W::txtText, 2), Gesture::Type, "/opt/mml/mmlc", 0, C, "Configure", "Console",
         "/opt/mml/mmlc"},
        {"CUIWindowState", 2, at(&W::cboCombo, 1), Gesture::Choose, "", 1, C, "Option", "CUIWindowState", "2"},
        {"Extension", 2, at(&W::txtText, 3), Gesture::Type, "wav", 0, C, "Configure", "Extension", "wav"},
        {"ForceShortName", 2, at(&W::chkCheck, 2), Gesture::Tick, "", 0, C, "Option", "ForceShortName", nullptr},
        {"StepMode", 2, at(&W::chkCheck, 4), Gesture::Tick, "", 0, C, "Option", "StepMode", nullptr},
        {"DetectError", 2, at(&W::chkCheck, 3), Gesture::Tick, "", 0, C, "Option", "DetectError", nullptr},
        {"DetectErrorInLog", 2, at(&W::chkCheck, 13), Gesture::Tick, "", 0, C, "Option", "DetectErrorInLog",
         nullptr},
        {"UseGUI", 2, at(&W::chkCheck, 1), Gesture::Tick, "", 0, C, "Option", "UseGUI", nullptr},
        {"Player", 2, at(&W::cboCombo, 2), Gesture::Type, "/opt/play/player", 0, C, "Configure", "Player",
         "/opt/play/player"},
        {"PlayerParameters", 2, at(&W::txtText, 10), Gesture::Type, "-Os \"$generated$\"", 0, C, "Configure",
         "PlayerParameters", "-Os \"$generated$\""},
        {"GUIWindowState", 2, at(&W::cboCombo, 3), Gesture::Choose, "", 2, C, "Option", "GUIWindowState", "3"},
        {"UseAssociated", 2, at(&W::chkCheck, 7), Gesture::Tick, "", 0, C, "Option", "UseAssociated", nullptr},
        // BAT script.
        {"Script", 3, at(&W::txtScript, 0), Gesture::Type, "echo one", 0, C, "Script", "Line1", "echo one"},
        {"ScriptStepMode", 3, at(&W::chkCheck, 12), Gesture::Tick, "", 0, C, "Option", "StepMode", nullptr},
        // Frontend: the launcher items.
        {"LauncherItemList", 4, at(&W::List1, 1), Gesture::RenameRow, "Second", 1, S, "ExternalProgram", "Item2",
         "Second"},
        {"ItemName", 4, at(&W::txtText, 4), Gesture::Type, "Tool", 0, S, "ExternalProgram", "Item1", "Tool",
         Selected::LauncherItem},
        {"ItemCommand", 4, at(&W::txtText, 5), Gesture::Type, "/opt/tool", 0, S, "ExternalProgram", "Command1",
         "/opt/tool", Selected::LauncherItem},
        {"ItemOption", 4, at(&W::txtText, 6), Gesture::Type, "-x $filename$", 0, S, "ExternalProgram", "Option1",
         "-x $filename$", Selected::LauncherItem},
        {"ItemFolder", 4, at(&W::txtText, 7), Gesture::Type, "/opt/work", 0, S, "ExternalProgram", "StartUpFolder1",
         "/opt/work", Selected::LauncherItem},
        {"ItemWindowState", 4, at(&W::cboCombo, 6), Gesture::Choose, "", 2, S, "ExternalProgram", "WindowState1", "3",
         Selected::LauncherItem},
        {"ItemAutoRun", 4, at(&W::chkCheck, 10), Gesture::Tick, "", 0, S, "ExternalProgram", "AutoRun1", nullptr,
         Selected::LauncherItem},
        // File filter and the required files.
        {"FileTypeList", 5, at(&W::List1, 0), Gesture::RenameRow, "Scores", 1, S, "Filter", "Item2", "Scores"},
        {"FileTypeName", 5, at(&W::txtText, 8), Gesture::Type, "Songs", 0, S, "Filter", "Item1", "Songs",
         Selected::FileType},
        {"FileTypeExtension", 5, at(&W::txtText, 9), Gesture::Type, "mus", 0, S, "Filter", "Extension1", "mus",
         Selected::FileType},
        {"ChangeAutomatically", 5, at(&W::chkCheck, 9), Gesture::Tick, "", 0, S, "Filter", "Default1", "mine",
         Selected::FileType},
        {"RequiredFiles", 5, at(&W::txtScript, 1), Gesture::Type, "tools/need", 0, C, "Required", "Item1",
         "tools/need"},
    };
    return rows;
}

// Controls on the pages that are no field of their own, and why.
const std::vector<std::pair<std::function<QWidget*(frmConfig&)>, const char*>>& notFields() {
    // An entry here excuses a control from having a row, but the control must still be on a page:
    // the coverage test checks these entries in both directions, like the rows.
    static const std::vector<std::pair<std::function<QWidget*(frmConfig&)>, const char*>> rows = {
        {at(&W::chkCheck, 11), "the item's shutdown mark is never shown: the launcher's option decides"},
    };
    return rows;
}

// Gives each test a configuration window over two configurations, "mine" and "other", and two
// entries in both the launcher list and the file type list. Rows with a selected item use the
// first entry, the rename rows use the second.
class ConfigWiring : public test::PipelineTest {
protected:
    // The members are built before this body runs, so window_ exists before its files are written.
    // What a test wants in them has to be there before reach() shows the window.
    ConfigWiring() {
        state_.WindowMode = true;
        test::Config mine;
        // These three options start as 1 in the file. Their own rows must therefore end with 0,
        // since the test refuses a value that was stored already.
        mine.options = {{"UseCUI", "1"}, {"UseGUI", "1"}, {"DetectError", "1"}};
        writeConfig("mine", mine);
        writeConfig("other", {});
        WriteIniStrings({{"Setting", "Default", "mine"},
                         {"ExternalProgram", "ItemCount", "2"},
                         {"ExternalProgram", "Item1", "First"},
                         {"ExternalProgram", "Command1", "/bin/true"},
                         {"ExternalProgram", "Item2", "Two"},
                         {"ExternalProgram", "Command2", "/bin/true"},
                         {"Filter", "ItemCount", "2"},
                         {"Filter", "Item1", "MML"},
                         {"Filter", "Extension1", "mml"},
                         {"Filter", "Item2", "Text"},
                         {"Filter", "Extension2", "txt"}},
                        state_.SettingsFile);
        // The order matters to the Selector row: "mine" is current at index 0, and choosing entry
        // 1 must store "other".
        window_.showConfigurationNames({"mine", "other"}, 0);
    }

    std::string stored(const FieldRow& row) const {
        const std::string& file =
            row.file == File::Settings ? state_.SettingsFile : config::configurationFileOf("mine");
        return ReadIniString(row.section, row.key, "<none>", file);
    }

    // The page shown, the row's item selected: the control in reach.
    QWidget* reach(const FieldRow& row) {
        frmConfig& w = window_;
        w.ShowConfig(row.tab);
        QCoreApplication::processEvents();  // the activation, which clears the lists' selection, is over
        // List1[1] holds the launcher items and List1[0] the file types. Entry 0 is clicked, which
        // is why the rows of such fields expect keys ending in 1, such as Command1.
        if (row.selected != Selected::None) clickRow(w.List1[row.selected == Selected::LauncherItem ? 1 : 0], 0);
        QWidget* control = row.control(w);
        // An EXPECT, because the ASSERT macros return without a value and so do not compile in a
        // function that returns a widget.
        EXPECT_TRUE(control->isVisible() && control->isEnabled()) << "a user can reach it";
        return control;
    }

    // The click goes to the viewport, since visualItemRect gives its rectangle in viewport
    // coordinates. The count is checked first because item() returns null for a row beyond the
    // end. A failed ASSERT leaves only this helper; the calling test goes on.
    static void clickRow(QListWidget* list, int row) {
        ASSERT_LT(row, list->count());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        ASSERT_EQ(list->currentRow(), row);
    }

    // An editable combo box is typed into through its line edit. For one that is not editable
    // lineEdit() is null, which type() reports. Other widgets come back unchanged, so passing a
    // target through twice does no harm.
    static QWidget* typingTarget(QWidget* control) {
        if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->lineEdit();
        return control;
    }

    static void type(QWidget* control, const QString& text) {
        QWidget* target = typingTarget(control);
        ASSERT_NE(target, nullptr) << "a field to type in";
        // Ctrl+A selects the old text, so the first key typed replaces it and the field ends with
        // exactly the given text.
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(target, text);
    }

    // The row's gesture; returns the value the key should hold.
    std::string change(const FieldRow& row, QWidget* control) {
        frmConfig& w = window_;
        switch (row.gesture) {
        case Gesture::Tick: {
            // Check boxes and radio buttons are both abstract buttons, so one cast serves both.
            auto* box = qobject_cast<QAbstractButton*>(control);
            const bool was = box->isChecked();
            // On the mark: a click beside a short caption hits nothing.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            // Clicking a radio button that is already chosen changes nothing and would fail here.
            // The English row therefore stores Japanese before the window loads.
            EXPECT_NE(box->isChecked(), was) << "the click reached the box";
            // A literal in the row wins, for keys that hold a word such as "English". Otherwise
            // the new state of the box is the expected flag, so the row need not know how the box
            // started.
            return row.expected != nullptr ? row.expected : box->isChecked() ? "1" : "0";
        }
        case Gesture::Type:
            type(control, QString::fromUtf8(row.text));
            return row.expected;
        case Gesture::Choose: {
            auto* combo = qobject_cast<QComboBox*>(control);
            EXPECT_NE(combo->currentIndex(), row.row) << "a change";
            // Goes one entry per key press towards the wanted one, from either side. The guard
            // ends the loop after ten presses, so a box that ignores the keys fails at the check
            // below and does not hang the test.
            for (int guard = 0; guard < 10 && combo->currentIndex() != row.row; ++guard) {
                QTest::keyClick(combo, combo->currentIndex() < row.row ? Qt::Key_Down : Qt::Key_Up);
            }
            EXPECT_EQ(combo->currentIndex(), row.row);
            return row.expected;
        }
        case Gesture::RenameRow: {
            auto* list = qobject_cast<QListWidget*>(control);
            clickRow(list, row.row);
            // The list itself is not edited: the name goes into the field beside it, txtText[4]
            // for launcher items and txtText[8] for file types. This also shows that the click
            // made the field follow the chosen entry.
            QLineEdit* name = list == w.List1[1] ? w.txtText[4] : w.txtText[8];
            type(name, QString::fromUtf8(row.text));
            return row.expected;
        }
        }
        // Reached only with a value outside the enum, as each case above returns.
        return "";
    }

    // Must stay declared before window_: members are built in this order and destroyed in reverse,
    // so the notifier exists for the window's whole life.
    QuietNotifier notifier_;
    frmConfig window_{state_, prompter_, notifier_, [] {}};
};

// Joins the fixture with a FieldRow parameter. GoogleTest creates a new fixture object for each
// row, so no change made in one window reaches the next test.
class ConfigField : public ConfigWiring, public ::testing::WithParamInterface<FieldRow> {};

TEST_P(ConfigField, AChangeReachesItsKeyOnOk) {
    const FieldRow& row = GetParam();
    // Rows that leave storedBefore out hold three null pointers, and the test on section skips the
    // write for them. The write has to come before reach(), which shows the window.
    if (const auto& [section, key, value] = row.storedBefore; section != nullptr) {
        WriteIniStrings({{section, key, value}}, state_.SettingsFile);
    }
    QWidget* control = reach(row);
    const std::string expected = change(row, control);
    // Read after the gesture but before OK, so it also fails if the control wrote to the file at
    // once. Together with the last check it shows that the save put the value there.
    ASSERT_NE(stored(row), expected) << "the file held it before";
    QTest::mouseClick(window_.cmdCommand[0], Qt::LeftButton);  // OK
    // The streamed text is evaluated only when the check fails, and then the list is not empty, so
    // front() has an element to return.
    EXPECT_TRUE(prompter_.shown.empty()) << prompter_.shown.front().text;
    EXPECT_FALSE(window_.isVisible()) << "OK saved";
    EXPECT_EQ(stored(row), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigField, ::testing::ValuesIn(fieldRows()),
                         [](const auto& p) { return std::string(p.param.name); });

// The name of a control in the window's arrays, for the messages.
std::string nameOf(frmConfig& w, const QWidget* control) {
    // Compares by address and gives the array's name with the index, such as "txtText(4)", or ""
    // if the control is not in that array. The parameter is auto because the arrays differ in
    // element type and length.
    const auto find = [control](const auto& controls, const char* name) -> std::string {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i] == control) return std::string(name) + "(" + std::to_string(i) + ")";
        }
        return "";
    };
    for (const std::string& found :
         {find(w.chkCheck, "chkCheck"), find(w.chkOption, "chkOption"), find(w.txtText, "txtText"),
          find(w.cboCombo, "cboCombo"), find(w.txtScript, "txtScript"), find(w.List1, "List1"),
          find(w.optLanguage, "optLanguage")}) {
        if (!found.empty()) return found;
    }
    // For a control in none of the arrays the class name is the best hint left, for example when
    // one was added to a page but to no array.
    return std::string("a ") + control->metaObject()->className() + " outside the control arrays";
}

// A control a user can change: no push button, and none that is a part of
// another control (a combo box's line edit, a list's scroll bar).
bool changeable(const QWidget* widget, const QWidget* top) {
    // Push buttons are abstract buttons too, so they are taken out by name. Lists and multi-line
    // text boxes both count as scroll areas. Line edits and scroll bars inside other controls pass
    // this test and are sorted out by the walk below.
    const bool kind = (qobject_cast<const QAbstractButton*>(widget) != nullptr &&
                       qobject_cast<const QPushButton*>(widget) == nullptr) ||
                      qobject_cast<const QComboBox*>(widget) != nullptr ||
                      qobject_cast<const QLineEdit*>(widget) != nullptr ||
                      qobject_cast<const QAbstractScrollArea*>(widget) != nullptr ||
                      qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
                      qobject_cast<const QAbstractSlider*>(widget) != nullptr;
    if (!kind) return false;
    // Starts at the parent, so a combo box or a list does not rule itself out, and stops at top,
    // so what lies around the searched area has no say. A combo box's line edit is dropped because
    // the walk meets the combo box.
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != top; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up) != nullptr || qobject_cast<const QAbstractScrollArea*>(up) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(up) != nullptr) {
            return false;
        }
    }
    return true;
}

// A control added to a page later needs its row.
TEST_F(ConfigWiring, EveryControlOnThePagesHasARow) {
    frmConfig& w = window_;
    std::vector<const QWidget*> covered;
    for (const FieldRow& row : fieldRows()) covered.push_back(row.control(w));
    for (const auto& [control, why] : notFields()) covered.push_back(control(w));
    std::vector<const QWidget*> onPages;
    // The frame fraSetName is searched besides the page stack. The cast gives both entries of the
    // list one pointer type. findChildren looks at all depths, so controls nested in frames are
    // found as well.
    for (QWidget* area : {static_cast<QWidget*>(w.pages), w.fraSetName}) {
        for (const QWidget* widget : area->findChildren<QWidget*>()) {
            if (changeable(widget, area)) onPages.push_back(widget);
        }
    }
    const auto has = [](const std::vector<const QWidget*>& list, const QWidget* widget) {
        return std::find(list.begin(), list.end(), widget) != list.end();
    };
    // The two loops check opposite directions: the first finds a control that nobody listed, the
    // second a row whose control is not on a page or is of a kind that changeable() turns down.
    for (const QWidget* widget : onPages) EXPECT_TRUE(has(covered, widget)) << nameOf(w, widget) << " has no row";
    for (const QWidget* widget : covered) {
        EXPECT_TRUE(has(onPages, widget)) << "the row of " << nameOf(w, widget) << " names no control on a page";
    }
}

// The field table places each field's control, and its label, on the page it names.
TEST_F(ConfigWiring, EveryFieldOfTheTableIsOnItsPage) {
    frmConfig& w = window_;
    for (const config::ConfigField& field : config::configFields()) {
        SCOPED_TRACE(std::string(field.name));
        // Some fields of the table may have no control; there is nothing to place for those.
        if (field.control.array == config::ControlArray::None) continue;
        // The page of a field is used directly as an index into fraConfig, whose frame must
        // contain the control at some depth.
        const QWidget* page = w.fraConfig[static_cast<std::size_t>(field.page)];
        // An ASSERT, since the next line needs a widget; a null control ends the whole test and
        // not just this field's turn.
        ASSERT_NE(w.control(field.control), nullptr);
        EXPECT_TRUE(page->isAncestorOf(w.control(field.control))) << nameOf(w, w.control(field.control));
        if (field.label.array != config::ControlArray::None) {
            EXPECT_TRUE(page->isAncestorOf(w.control(field.label)));
        }
    }
}

// The window's move and resize keys belong to the tab strip: in a text field
// Ctrl with the cursor keys moves the cursor or selects, and the window stays.
class ConfigTextKeys : public ConfigWiring, public ::testing::WithParamInterface<FieldRow> {};

// Picks the rows that type text, editable combo boxes and script boxes among them. Their targets
// are line edits or plain text boxes, the two kinds caretOf() can read.
std::vector<FieldRow> textRows() {
    std::vector<FieldRow> rows;
    for (const FieldRow& row : fieldRows()) {
        if (row.gesture == Gesture::Type) rows.push_back(row);
    }
    return rows;
}

// Equality covers both members, so a key counts as having worked if it moved the cursor or if it
// changed whether text is selected.
struct Caret {
    int position;
    bool selection;
    friend bool operator==(const Caret&, const Caret&) = default;
};

// A widget that is not a line edit is taken to be a plain text box; the second cast is not
// checked.
Caret caretOf(QWidget* target) {
    if (auto* line = qobject_cast<QLineEdit*>(target)) return {line->cursorPosition(), line->hasSelectedText()};
    auto* box = qobject_cast<QPlainTextEdit*>(target);
    return {box->textCursor().position(), box->textCursor().hasSelection()};
}

TEST_P(ConfigTextKeys, CtrlCursorKeysMoveTheCaretNotTheWindow) {
    const FieldRow& row = GetParam();
    // Resolved to the line edit of a combo box at once, because caretOf() and the key clicks below
    // need the widget that holds the caret.
    QWidget* target = typingTarget(reach(row));
    type(target, QString::fromUtf8(row.text));
    window_.move(200, 150);
    // Taken after the move, so it is the position every key below is compared with.
    const WindowRect before = windowRectTwips(&window_);
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool fromEnd;
    };
    // Each key starts at the end it moves away from: Ctrl+Left from the start of the text would
    // leave the caret in place and look like a key that never arrived.
    const Key keys[] = {
        {Qt::Key_Right, Qt::ControlModifier, false},
        {Qt::Key_Left, Qt::ControlModifier, true},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, true},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(QKeySequence(k.mods | k.key).toString().toStdString());
        // Home or End without Shift also drops the selection the previous key may have made, so
        // each round starts with a bare caret.
        QTest::keyClick(target, k.fromEnd ? Qt::Key_End : Qt::Key_Home);
        const Caret start = caretOf(target);
        QTest::keyClick(target, k.key, k.mods);
        EXPECT_NE(caretOf(target), start) << "the caret moved";
        EXPECT_EQ(windowRectTwips(&window_), before) << "the window stayed";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigTextKeys, ::testing::ValuesIn(textRows()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ConfigWiring, CtrlCursorKeysOnTheTabStripMoveAndResizeTheWindow) {
    frmConfig& w = window_;
    w.ShowConfig(1);
    w.move(200, 150);
    // Windows sit on whole pixels while the steps are given in twips, so one pixel is the
    // tolerance. At 15 twips per pixel, 512 twips are 34.1 pixels; moving by 34 gives 510, well
    // within 15.
    const double tpp = widgetTwipsPerPixel(&w);
    WindowRect before = windowRectTwips(&w);
    QTest::keyClick(w.TabStrip1, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NEAR(windowRectTwips(&w).left, before.left + 512, tpp);
    // Read again, so the resize is measured from the window as the move left it. With Shift added
    // the same key widens it by 256 twips.
    before = windowRectTwips(&w);
    QTest::keyClick(w.TabStrip1, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(windowRectTwips(&w).width, before.width + 256, tpp);
    // A tab bar uses the Right key to go to the next tab. Index 0 is still the page opened by
    // ShowConfig(1), so the window's handling kept both presses from the strip.
    EXPECT_EQ(w.TabStrip1->currentIndex(), 0) << "the keys went no further";
}

}  // namespace
}  // namespace kirvo

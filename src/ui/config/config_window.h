#pragma once

// frmConfig: the configuration window. Its pages show the records of
// config/config_values.h; the frame's rules (pages, keys, closing, position)
// are config/config_window_frame.h. Created hidden with the launcher and
// only hidden when closed, until the program ends.

#include <array>
#include <string>
#include <vector>

#include <QWidget>

#include <functional>
#include <optional>

#include "config/config_editor.h"
#include "config/config_fields.h"
#include "config/config_values.h"
#include "config/config_window_frame.h"
#include "pipeline/prompter.h"
#include "storage/app_state.h"
#include "ui/dialogs/qt_file_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;

namespace kirvo {

class frmConfig : public QWidget, public config::ConfigEditorView {
    Q_OBJECT

public:
    // notifier reaches the launcher after a save; configurationsChanged has
    // the launcher list the configurations again (New, Delete). stored: the
    // place read from the settings when the program's windows were loaded;
    // without it the window reads it now.
    frmConfig(AppState& state, Prompter& prompter, config::SaveNotifier& notifier,
              std::function<void()> configurationsChanged, std::optional<WindowRect> stored = std::nullopt,
              QWidget* parent = nullptr);

    // Shows page tab - 1 (1 to 5), or the page last shown (0), in front.
    void ShowConfig(int tab);
    // Every caption in the current language.
    void ChangeLangConfig();
    // The selector's configurations, and the row of the current one (-1 for
    // none: the selector is then left without a selection).
    void showConfigurationNames(const std::vector<std::string>& names, int currentRow);

    // The player and editor lists from the program's lists; the typed text stays.
    void ViewUpdate_PlayerList();
    void ViewUpdate_EditorList();

    // What the fields show now.
    config::ConfigWindowValues shownValues() const;

    // ConfigEditorView.
    WindowHandle windowHandle() const override;
    void showValues(const config::ConfigWindowValues& values, int launcherRow, int filterRow) override;
    void showFieldStates(const config::FieldStates& states) override;
    void showLauncherItemControls(const config::LauncherItemControls& controls) override;
    void showFilterItemControls(const config::FilterItemControls& controls) override;
    void showRequiredInfo(const std::string& text) override;
    void hideWindow() override;
    std::string askName(const std::string& prompt) override;

    const config::ConfigWindowFrame& frame() const { return frame_; }
    const config::ConfigEditor& editor() const { return editor_; }

    // The control a field or caption row names; nullptr for none.
    QWidget* control(config::ControlRef ref) const;

    // The controls, by the indexes their captions and roles are known by.
    QTabBar* TabStrip1 = nullptr;
    QStackedWidget* pages = nullptr;
    QScrollArea* pagesArea = nullptr;  // holds the pages
    std::array<QWidget*, config::kConfigPages> fraConfig{};
    QWidget* fraSetName = nullptr;
    std::array<QPushButton*, 20> cmdCommand{};
    std::array<QCheckBox*, 14> chkCheck{};
    std::array<QCheckBox*, config::kLauncherOptions> chkOption{};
    std::array<QGroupBox*, 8> fraParts{};
    std::array<QLabel*, 18> lblLabel{};
    std::array<QLineEdit*, 12> txtText{};
    std::array<QComboBox*, 7> cboCombo{};
    std::array<QPlainTextEdit*, 2> txtScript{};
    std::array<QListWidget*, 2> List1{};
    std::array<QRadioButton*, 2> optLanguage{};
    QLabel* lblInformation = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void createControls();
    QWidget* basicPage();
    QWidget* compilePage();
    QWidget* scriptPage();
    QWidget* frontendPage();
    QWidget* filterPage();
    void ViewChangePage(int page);
    void HideConfig();
    void refillWindowStates();
    void connectControls();
    void acceptDrops();
    std::optional<config::DropTarget> dropTargetOf(const QObject* watched) const;
    // A file list dragged over or dropped on a frame, a list or the
    // required-files box; false for any other event.
    bool fileDrop(QObject* watched, QEvent* e);
    // An edit of the user's: the editor gets what the fields show now.
    void edited();
    void cmdCommand_Click(int index);
    // Enter and Esc in the fields and check boxes.
    bool KeyDownCommand(int keyCode);
    // Whether Enter in control is OK.
    bool takesEnter(const QObject* control) const;
    // The width that shows every tab side by side.
    int tabStripWidth() const;
    // The keyboard move and resize; true when the key was one of them.
    bool Form_KeyDown(QKeyEvent* e);

    AppState& state_;
    config::ConfigWindowFrame frame_;
    QtFileDialogRunner fileDialog_;
    config::ConfigEditor editor_;
    bool loaded_ = false;
    // Set while the editor's values are put into the fields: the fields'
    // own change signals are no user's edit then.
    bool showing_ = false;
};

}  // namespace kirvo

/*
 * Runs the Qt file dialog on prepared requests, plays the user's part in it and checks the outcome
 * it returns. The call to run blocks until the dialog closes, so each test queues its steps
 * beforehand with onModal, whose timers fire inside the dialog's own event loop. Those steps type
 * a name, click or press a key, and store what they saw in local variables that are compared after
 * run returns. The timers belong to a QObject declared in the test, so a step whose window never
 * came up goes away with it.
 */
#include "ui/dialogs/qt_file_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "support/temp_program_folder.h"
#include "ui/common/message_boxes.h"

namespace kirvo {
namespace {

// Runs act on the next modal window of type W once it is on top, while the
// dialog's own event loop turns. A step that never comes dies with its scope.
template <class W>
void onModal(QObject& scope, std::function<void(W*)> act) {
    // The scope owns the timer, so destroying the scope also ends a wait that never found its
    // window.
    auto* timer = new QTimer(&scope);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Null as long as the window on top is of another type, in which case the timer simply
        // tries again. Waits for a message box and for a file dialog can therefore be pending side
        // by side.
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (window == nullptr) return;
        // Stopped before the step runs, because a step may open another modal window. Its event
        // loop would let a running timer fire again and repeat the step. The deletion is deferred
        // since the code running here belongs to the timer's own connection.
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start();
}

void typeName(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    // Typing follows the name with the selection in the file list only while
    // the field has the focus, as it has for a user; without it an earlier
    // name stays selected too.
    QApplication::setActiveWindow(dialog);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // Drops the name the request proposed, or one typed earlier, so that the field holds just the
    // new name.
    edit->clear();
    QTest::keyClicks(edit, name);
}

// Looks for the button by its role, since its caption can differ between opening and saving and
// with the language. Gives null when the dialog has no such button.
QAbstractButton* acceptButton(QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
    if (box == nullptr) return nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) return button;
    }
    return nullptr;
}

// Clicks the accept button; a missing or disabled one ends the dialog so the
// test fails instead of hanging.
void clickAccept(QFileDialog* dialog) {
    QAbstractButton* button = acceptButton(dialog);
    if (button == nullptr || !button->isEnabled()) {
        ADD_FAILURE() << "no accept button to click";
        dialog->reject();
        return;
    }
    // If the dialog asks a question, its message box runs inside this call, so the step that
    // answers the box must be queued before the click.
    QTest::mouseClick(button, Qt::LeftButton);
}

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// Each test gets its own temporary folder, so the files made in one are not there in the next.
class FileDialogTest : public ::testing::Test {
protected:
    QString folder() const { return QString::fromStdString(temp_.folder()); }
    // Written with the platform's separators, the form in which the outcome's path is compared; on
    // Windows "gone/new.mml" gets a backslash.
    QString pathOf(const QString& name) const { return nativePath(QDir(folder()).filePath(name)); }
    void makeFile(const char* name) const { temp_.writeFile(name, "x"); }

    // The common starting point; a test then sets only what it is about.
    DialogRequest request() const {
        DialogRequest r;
        r.title = "Set Target File";
        r.initialFolder = temp_.folder();
        return r;
    }

private:
    test::TempProgramFolder temp_;
};

TEST_F(FileDialogTest, OpensAsRequestedAndReturnsTheTypedNameWithTheDefaultExtension) {
    QWidget owner;
    owner.show();
    DialogRequest r = request();
    r.owner = toWindowHandle(&owner);
    r.initialName = "start.mml";
    r.filters = {{"MML files", "*.mml;*.txt"}, {"All files", "*.*"}};
    r.selectedFilter = 1;
    r.defaultExtension = "mml";

    // Accept mode and file mode start with values other than the expected ones, so the checks fail
    // if the step that fills them in never runs.
    struct {
        QString title;
        QWidget* parent = nullptr;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
        QFileDialog::FileMode fileMode = QFileDialog::Directory;
        QString folder;
        QString name;
        QStringList filters;
        QString selectedFilter;
        QString suffix;
    } seen;
    QObject scope;
    onModal<QFileDialog>(scope, [&seen](QFileDialog* dialog) {
        // Read before anything is typed, so this is the dialog as the request set it up, with the
        // proposed name still in the field.
        seen = {dialog->windowTitle(),      dialog->parentWidget(),
                dialog->acceptMode(),       dialog->fileMode(),
                dialog->directory().path(), dialog->findChild<QLineEdit*>("fileNameEdit")->text(),
                dialog->nameFilters(),      dialog->selectedNameFilter(),
                dialog->defaultSuffix()};
        typeName(dialog, "song");
        clickAccept(dialog);
    });
    const DialogOutcome outcome = QtFileDialogRunner().run(r);

    EXPECT_EQ(seen.title, "Set Target File");
    EXPECT_EQ(seen.parent, &owner);
    EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen.fileMode, QFileDialog::AnyFile);
    EXPECT_EQ(QDir(seen.folder), QDir(folder()));
    EXPECT_EQ(seen.name, "start.mml");
    // The request separates patterns by semicolons and Qt by spaces, so "*.mml;*.txt" becomes
    // "*.mml *.txt". "*.*" becomes "*", which also matches names without a dot.
    EXPECT_EQ(seen.filters, (QStringList{"MML files (*.mml *.txt)", "All files (*)"}));
    EXPECT_EQ(seen.selectedFilter, "All files");  // the details are hidden
    EXPECT_EQ(seen.suffix, "mml");
    EXPECT_EQ(outcome.kind, DialogOutcome::Kind::Confirmed);
    // "song" was typed without an extension, so the default one is added.
    EXPECT_EQ(QString::fromStdString(outcome.path), pathOf("song.mml"));
}

TEST_F(FileDialogTest, EscapeCancelsAndAMissingFolderOpensTheCurrentOne) {
    DialogRequest r = request();
    r.kind = DialogKind::Save;
    // Names a folder the test does not create, so the dialog cannot open there.
    r.initialFolder = folder().toStdString() + "missing";
    QString shownFolder;
    QObject scope;
    onModal<QFileDialog>(scope, [&shownFolder](QFileDialog* dialog) {
        shownFolder = dialog->directory().absolutePath();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const DialogOutcome outcome = QtFileDialogRunner().run(r);
    EXPECT_EQ(outcome.kind, DialogOutcome::Kind::Cancelled);
    // Compared as QDir objects and not as strings, so that a different spelling of the same folder
    // does not matter.
    EXPECT_EQ(QDir(shownFolder), QDir::current());
}

TEST_F(FileDialogTest, PromptsDecideWhetherATypedNameIsTaken) {
    const DialogOptions createPrompt{false, false, true, false, false};
    const DialogOptions pathMustExist{false, true, false, false, false};
    const DialogOptions launcher = dialogOptions(10244);
    const DialogOptions overwritePrompt{false, false, false, true, false};
    const struct {
        const char* what;
        DialogKind kind;
        DialogOptions options;
        const char* name;
        // The box that comes up and the button that answers it; NoButton: none.
        QMessageBox::StandardButton answer;
        // Part of the text the box must show. For "gone/new.mml" it is the folder, which tells the
        // question about the path from one about the file.
        const char* boxMentions;
        bool taken;  // else the dialog stays open and is then cancelled
    } cases[] = {
        {"create: yes", DialogKind::Open, createPrompt, "new.mml", QMessageBox::Yes, "new.mml", true},
        {"create: no", DialogKind::Open, createPrompt, "new.mml", QMessageBox::No, "new.mml", false},
        {"create: the file is there", DialogKind::Open, createPrompt, "old.mml", QMessageBox::NoButton, "", true},
        {"no create prompt", DialogKind::Open, {}, "new.mml", QMessageBox::NoButton, "", true},
        {"missing folder", DialogKind::Open, pathMustExist, "gone/new.mml", QMessageBox::Ok, "gone", false},
        {"missing folder allowed", DialogKind::Open, {}, "gone/new.mml", QMessageBox::NoButton, "", true},
        {"launcher: folder first", DialogKind::Open, launcher, "gone/new.mml", QMessageBox::Ok, "gone", false},
        {"launcher: create", DialogKind::Open, launcher, "new.mml", QMessageBox::Yes, "new.mml", true},
        {"overwrite: yes", DialogKind::Save, overwritePrompt, "old.mml", QMessageBox::Yes, "old.mml", true},
        {"overwrite: no", DialogKind::Save, overwritePrompt, "old.mml", QMessageBox::No, "old.mml", false},
        {"no overwrite prompt", DialogKind::Save, {}, "old.mml", QMessageBox::NoButton, "", true},
    };
    // Only this file is made. "new.mml" and the folder "gone" have to stay absent through the
    // whole loop, because later cases expect to be asked about them again.
    makeFile("old.mml");
    for (const auto& c : cases) {
        DialogRequest r = request();
        r.kind = c.kind;
        r.options = c.options;
        // New for each case, so a step left waiting by one, such as the answer to a box that never
        // came, cannot act in the next.
        QObject scope;
        QString boxText;
        bool boxShown = false;
        // Any box is answered, an unexpected one too, and a dialog still open
        // after the answer is cancelled, so a wrong case fails instead of hanging.
        onModal<QFileDialog>(scope, [&](QFileDialog* dialog) {
            typeName(dialog, c.name);
            onModal<QMessageBox>(scope, [&](QMessageBox* box) {
                boxShown = true;
                boxText = box->text();
                // A case that expects no box has NoButton here, for which the box has no button to
                // give. It is then closed with a result that is no button's, and boxShown reports
                // the surprise.
                if (QAbstractButton* button = box->button(c.answer)) {
                    QTest::mouseClick(button, Qt::LeftButton);
                } else {
                    box->done(-1);
                }
            });
            // Waits while a message box is on top and acts only once the file dialog is in front
            // again. In "create: no" the box is answered with No, the dialog stays open, and
            // Escape then makes the outcome Cancelled. If the name was taken, the dialog is gone
            // and this step never runs.
            onModal<QFileDialog>(scope, [](QFileDialog* open) { QTest::keyClick(open, Qt::Key_Escape); });
            clickAccept(dialog);
        });
        const DialogOutcome outcome = QtFileDialogRunner().run(r);

        // The answer column also says whether a box is expected at all.
        EXPECT_EQ(boxShown, c.answer != QMessageBox::NoButton) << c.what;
        EXPECT_TRUE(boxText.contains(c.boxMentions)) << c.what << ": " << boxText.toStdString();
        EXPECT_EQ(outcome.kind, c.taken ? DialogOutcome::Kind::Confirmed : DialogOutcome::Kind::Cancelled) << c.what;
        if (c.taken) {
            EXPECT_EQ(QString::fromStdString(outcome.path), pathOf(c.name)) << c.what;
        }
    }
}

TEST_F(FileDialogTest, AFileThatMustExistCannotBeAcceptedUntilItDoes) {
    makeFile("old.mml");
    DialogRequest r = request();
    r.options = dialogOptions(OFN_FILEMUSTEXIST);
    // Empty until the step sets it, so a step that never ran does not pass for a disabled button.
    std::optional<bool> enabledForMissing;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QObject scope;
    onModal<QFileDialog>(scope, [&enabledForMissing, &mode](QFileDialog* dialog) {
        mode = dialog->fileMode();
        typeName(dialog, "new.mml");
        enabledForMissing = acceptButton(dialog)->isEnabled();
        // The same dialog gets a second name: its button must become usable once the name is that
        // of a file that exists, or clickAccept reports a failure.
        typeName(dialog, "old.mml");
        clickAccept(dialog);
    });
    const DialogOutcome outcome = QtFileDialogRunner().run(r);
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(enabledForMissing, false);
    EXPECT_EQ(outcome.kind, DialogOutcome::Kind::Confirmed);
    EXPECT_EQ(QString::fromStdString(outcome.path), pathOf("old.mml"));
}

#ifndef _WIN32
TEST_F(FileDialogTest, TheProgramsFilterShowsFoldersAndExecutableFilesOnly) {
    makeFile("tool");
    makeFile("notes.txt");
    // Made for the sake of its folder "sub", which has to be listed under both filters.
    makeFile("sub/inner");
    // The execute permission is what sets "tool" apart; neither file name tells a program from a
    // text.
    std::filesystem::permissions(pathOf("tool").toStdString(), std::filesystem::perms::owner_all);
    DialogRequest r = request();
    r.filters = {{"Programs", std::string(kProgramsPattern)}, {"All files", "*.*"}};
    std::map<QString, QStringList> shown;  // by filter
    QObject scope;
    onModal<QFileDialog>(scope, [&shown](QFileDialog* dialog) {
        auto* list = dialog->findChild<QListView*>("listView");
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(types, nullptr);
        const auto names = [&] {
            QStringList seen;
            // The folder is read in the background.
            EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }));
            // The first rows can arrive before the rest, so a row count above zero does not yet
            // mean that the list is complete.
            QTest::qWait(200);
            // The rows are counted below the view's root index, because the model holds a tree of
            // folders and the view shows one of them.
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                seen << list->model()->index(row, 0, list->rootIndex()).data().toString();
            }
            // Sorted, so the comparison does not depend on the order in which the dialog lists
            // folders and files.
            seen.sort();
            return seen;
        };
        shown[types->currentText()] = names();
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);  // the user picks the next filter
        shown[types->currentText()] = names();
        // The outcome is of no interest here; rejecting the dialog is what lets run return.
        dialog->reject();
    });
    QtFileDialogRunner().run(r);
    EXPECT_EQ(shown["Programs"], (QStringList{"sub", "tool"}));
    EXPECT_EQ(shown["All files"], (QStringList{"notes.txt", "sub", "tool"}));
}
#endif

}  // namespace
}  // namespace kirvo

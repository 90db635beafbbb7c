// Stored positions far off a small screen (800 x 600, the offscreen platform
// configured by fixtures/small-screen.json): every window comes back onto it
// whole, at its own size.

#include <gtest/gtest.h>

#include <string>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "config/config_editor.h"
#include "ui/common/window_helpers.h"
#include "ui/config/config_window.h"
#include "ui/launcher_window_fixture.h"

namespace kirvo {
namespace {

class NoNotices : public config::SaveNotifier {
public:
    void notify(const config::SaveNotice&) override {}
};

class WindowPlacementTest : public test::LauncherWindowTest {
protected:
    void SetUp() override {
        if (screen().height() <= 600) return;
        // ctest runs these once more on a small screen, and says so.
        if (qEnvironmentVariableIsSet("KIRVO_SMALL_SCREEN")) FAIL() << "the small screen was not set up";
        GTEST_SKIP() << "needs a small screen";
    }
    static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }
    // The window as the placement sees it, the room for its frame included.
    static QRect outer(const QWidget& window) { return {window.pos(), window.size() + frameExtraPixels(&window)}; }
    void store(const char* section, const std::string& left, const std::string& top) const {
        setting(section, "Left", left);
        setting(section, "Top", top);
    }
};

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

TEST_F(WindowPlacementTest, WindowsStoredOffTheScreenComeBackWholeAtTheirOwnSize) {
    const struct {
        std::string left, top;
        bool atRight, atBottom;
    } places[] = {{"25000", "100", true, false}, {"100", "14000", false, true}, {"25000", "14000", true, true}};
    for (const auto& place : places) {
        SCOPED_TRACE("Left=" + place.left + " Top=" + place.top);
        for (const char* section : {"Main", "ResultWindow", "ConfigureWindow"}) store(section, place.left, place.top);
        window_.reset();
        NoNotices notices;
        frmResult log(state_, [] {});
        frmConfig config(state_, prompter_, notices, [] {});
        window().show();
        log.show();
        config.show();
        for (const QWidget* w : {static_cast<const QWidget*>(&window()), static_cast<const QWidget*>(&log),
                                 static_cast<const QWidget*>(&config)}) {
            // Placed before it was shown, the window left room for a frame
            // of any window manager; the offscreen platform's is thinner.
            const QSize room = frameRoomBeforeShow(w);
            const QRect r = outer(*w);
            SCOPED_TRACE(w->windowTitle().toStdString() + " at " + text(r));
            EXPECT_TRUE(screen().contains(r));
            if (place.atRight) {
                EXPECT_GE(r.right(), screen().right() - room.width());
            }
            if (place.atBottom) {
                EXPECT_GE(r.bottom(), screen().bottom() - room.height());
            }
        }
    }
}

TEST_F(WindowPlacementTest, TheConfigurationWindowKeepsItsButtonsOnASmallScreen) {
    store("ConfigureWindow", "0", "0");
    NoNotices notices;
    frmConfig config(state_, prompter_, notices, [] {});
    config.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen().contains(outer(config))) << text(outer(config));
    for (const int i : {0, 1, 2}) {
        const QPushButton* button = config.cmdCommand[static_cast<std::size_t>(i)];
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(screen().contains(onScreen)) << "button " << i << " at " << text(onScreen);
    }
}

}  // namespace
}  // namespace kirvo

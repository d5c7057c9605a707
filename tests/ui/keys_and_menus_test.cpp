// The window's commands from one table: the menu bar and the program's menu
// hold them, their keys reach them wherever the focus is, Escape closes
// every tool window and Tab walks every window's controls.
#include "ui/film_studio/film_studio.h"
#include "ui/shell/action_table.h"
#include "ui/shell/window_placement.h"
#include "ui/window_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSpinBox>

namespace {

const QStringList toolIds = {"variations", "palettes", "gallery", "film", "jobs"};

// What the program's menu lists, its shortcuts beside its items.
const QStringList programMenu = {"Draw\tCtrl+D",
                                 "Random\tCtrl+R",
                                 "Clear\tCtrl+L",
                                 "Variations…\tCtrl+M",
                                 "Palettes…\tCtrl+Shift+P",
                                 "Undo\tCtrl+Z",
                                 "Redo\tCtrl+Shift+Z",
                                 "Open…\tCtrl+O",
                                 "Open Recent\t",
                                 "Gallery…\tCtrl+G",
                                 "Save\tCtrl+S",
                                 "Save As…\tCtrl+Shift+S",
                                 "Export large…\tCtrl+E",
                                 "Export film…\tCtrl+Shift+E",
                                 "Jobs…\tCtrl+J",
                                 "Copy picture code\tCtrl+Shift+C",
                                 "Paste picture code\tCtrl+V",
                                 "Export QR code…\t",
                                 "About Velto022\t"};

// The controls Tab should reach: shown, enabled, taking focus by Tab, and
// not the inner field of a list or number box (which takes it for them).
QList<QWidget*> tabbableControls(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(window) || !child->isEnabled() || !(child->focusPolicy() & Qt::TabFocus) ||
            child->focusProxy() || child->window() != window)
            continue;
        if (qobject_cast<QAbstractItemView*>(child->parentWidget()) ||
            (child->parentWidget() && child->parentWidget()->focusProxy() == child))
            continue;
        controls << child;
    }
    return controls;
}

// The control focus is on, a list's or box's inner field counted as the list or box.
QWidget* focusedControl()
{
    QWidget* focus = QApplication::focusWidget();
    while (focus && focus->parentWidget() &&
           (focus->parentWidget()->focusProxy() == focus || qobject_cast<QAbstractItemView*>(focus->parentWidget())))
        focus = focus->parentWidget();
    return focus;
}

}  // namespace

TEST_F(WindowFixture, ShortcutsUndoAndRedoThePictureAndPanel)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    const QImage drawn = widget<QWidget>("Image1")->grab().toImage();
    const QString width = text("labelWidth");
    // A Random draw may put its ring off the picture; the next one will not.
    QImage randomised = drawn;
    for (int tries = 0; tries < 10 && randomised == drawn; ++tries) {
        if (tries > 0) QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QTest::mouseClick(widget<QPushButton>("btnRandom"), Qt::LeftButton);
        randomised = widget<QWidget>("Image1")->grab().toImage();
    }
    ASSERT_NE(randomised, drawn);

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(widget<QWidget>("Image1")->grab().toImage(), drawn);
    EXPECT_EQ(text("labelWidth"), width);
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(widget<QWidget>("Image1")->grab().toImage(), randomised);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(widget<QWidget>("Image1")->grab().toImage(), randomised);
    EXPECT_TRUE(reported.isEmpty());
}

// The panel's right-click and a Shift+right-click on the picture open the
// program's menu, its shortcuts beside its items; a plain right-click on the
// picture still only re-centres.
TEST_F(WindowFixture, TheMenuOffersDrawingHistoryFilesAndAbout)
{
    const QStringList expected = programMenu;
    const MenuItems panel = menuShownBy([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 600), window.mapToGlobal(QPoint(20, 600)));
        QApplication::sendEvent(widget<QWidget>("labelWidth"), &event);
    });
    EXPECT_EQ(panel.items, expected);
    EXPECT_EQ(panel.enabled, QList<bool>({true, true, true, true, true, false, false, true, false, true, true, true,
                                          true, true, true, true, true, true, true}));  // nothing recent yet
    const MenuItems picture = menuShownBy([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(300, 300), window.mapToGlobal(QPoint(300, 300)),
                                Qt::ShiftModifier);
        QApplication::sendEvent(widget<QWidget>("Image1"), &event);
    });
    EXPECT_EQ(picture.items, expected);
    const std::string offset = window.model().document.params.labelXOffset.text;
    EXPECT_EQ(offset, "0");
}

// Draw, Random and Clear have shortcuts that run them as their buttons do.
TEST_F(WindowFixture, ShortcutsDrawRandomAndClear)
{
    const std::uint32_t start = generatorState();
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(generatorState(), afterPasses(start, 1));
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_NE(text("labelWidth"), "500");
    window.model().document.params.tbBGColor.setPosition(90);
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(window.model().document.draw.colorPlanes.at(0, 10, 10), 90);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
}

TEST_F(WindowFixture, TheMenuBarHoldsEveryCommandOfTheTableWithItsShortcuts)
{
    auto* bar = window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* menu : bar->actions()) titles << menu->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Picture", "F&ilm", "&Window", "&Help"}));
    QStringList inBar;
    for (QMenu* menu : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        for (QAction* action : menu->actions())
            if (!action->menu()) inBar << action->objectName();
    QStringList declared;
    for (const ActionEntry& entry : window.actions().entries()) {
        QAction* action = window.actions().action(entry.id);
        ASSERT_NE(action, nullptr) << entry.id.toStdString();
        EXPECT_EQ(action->shortcuts(), entry.keys) << entry.id.toStdString();
        EXPECT_EQ(action->text(), entry.text);
        if (!entry.menu.isEmpty()) declared << entry.id;
        EXPECT_EQ(inBar.contains(entry.id), !entry.menu.isEmpty()) << entry.id.toStdString();
    }
    inBar.sort();
    declared.sort();
    EXPECT_EQ(inBar, declared);
    // Open Recent is a submenu of File.
    EXPECT_NE(bar->findChild<QMenu*>("menuFile")->findChild<QMenu*>("recent"), nullptr);
}

TEST_F(WindowFixture, ShiftF10AndTheMenuKeyOpenTheProgramsMenuWhereverTheFocusIs)
{
    for (const char* focus : {"ComboBox1", "tbFadeMin", "btnDraw"}) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        widget<QWidget>(focus)->setFocus();
        const MenuItems shown =
            menuShownBy([&] { QTest::keyClick(widget<QWidget>(focus), Qt::Key_F10, Qt::ShiftModifier); });
        EXPECT_EQ(shown.items, programMenu) << focus;
    }
    const MenuItems byMenuKey = menuShownBy([&] {
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(10, 10), window.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(widget<QWidget>("tbFadeMin"), &key);
    });
    EXPECT_EQ(byMenuKey.items, programMenu);
}

TEST_F(WindowFixture, CtrlZAfterAStyleChosenFromTheListUndoesTheLastDrawWhileTypedTextUndoesItsOwn)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(widget<QPushButton>("btnDraw"), Qt::LeftButton);
    ASSERT_TRUE(window.model().document.canUndo());
    auto* styles = widget<QComboBox>("ComboBox1");
    styles->setFocus();
    QTest::keyClick(styles, Qt::Key_Down);  // style 2, from the list's arrow key
    ASSERT_EQ(window.model().document.styleIndex, 2);
    QTest::keyClick(styles, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(window.model().document.canUndo()) << "Ctrl+Z stayed in the style list";
    EXPECT_TRUE(window.model().document.canRedo());
    // Ctrl+Y too reaches the window from the list.
    QTest::keyClick(styles, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(window.model().document.canUndo());
}

// A text field keeps the editing keys it is using, and only those.
TEST(ActionTable, AFieldKeepsUndoWhileItHasTypedTextAndOtherKeysReachTheWindow)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    ActionTable table(&window);
    int undone = 0, exported = 0;
    table.add({"undo", "Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, "Edit", [&] { ++undone; }});
    table.add({"export", "Export", {QKeySequence(Qt::CTRL | Qt::Key_E)}, "File", [&] { ++exported; }});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClicks(field, "abc");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone, 0);
    EXPECT_NE(field->text(), "abc");
    // Set by the program, the text has nothing to undo: Undo is the window's.
    field->setText("chosen");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(field->text(), "chosen");
    // A line editor's own Ctrl+E (to the end of the line) gives way to the window's command.
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(exported, 1);
}

TEST_F(WindowFixture, EscapeClosesEveryToolWindow)
{
    for (const QString& id : toolIds) {
        ToolWindow* tool = window.showTool(id);
        ASSERT_NE(tool, nullptr) << id.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
        tool->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tool));
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : tool;
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(tool->isVisible()) << id.toStdString();
    }
}

// Tab walks every window's controls, focus leaving each table and list
// (inside the studio's keys table the arrows move, Tab leaves).
class TabThrough : public WindowFixture, public ::testing::WithParamInterface<QString> {};

TEST_P(TabThrough, EveryControlOfTheWindowAndOutOfEveryTableAndList)
{
    QWidget* shown = GetParam() == "main" ? static_cast<QWidget*>(&window) : window.showTool(GetParam());
    ASSERT_NE(shown, nullptr);
    QApplication::setActiveWindow(shown);
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    const QList<QWidget*> controls = tabbableControls(shown);
    ASSERT_FALSE(controls.isEmpty());
    controls.first()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focusedControl(), controls.first());
    QSet<QWidget*> reached;
    for (int press = 0; press < 3 * controls.size(); ++press) {
        QWidget* before = focusedControl();
        reached << before;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (qobject_cast<QAbstractItemView*>(before)) {
            ASSERT_NE(focusedControl(), before) << "Tab stayed in " << before->objectName().toStdString();
        }
    }
    for (QWidget* control : controls)
        EXPECT_TRUE(reached.contains(control)) << "Tab never reached " << control->objectName().toStdString() << " ("
                                               << control->metaObject()->className() << ")";
}

INSTANTIATE_TEST_SUITE_P(Windows, TabThrough,
                         ::testing::Values("main", "variations", "palettes", "gallery", "film", "jobs"),
                         [](const auto& info) { return info.param.toStdString(); });

// A tool window comes back where the user last put it, in the next run too.
TEST_F(WindowFixture, AToolWindowComesBackWhereTheUserLastPutIt)
{
    ToolWindow* jobs = window.showTool("jobs");
    ASSERT_NE(jobs, nullptr);
    const QRect screen = jobs->screen()->availableGeometry();
    const QPoint put(screen.left() + 20, screen.top() + 40);
    jobs->resize(jobs->minimumSizeHint());
    jobs->move(put);
    jobs->close();
    EXPECT_NE(readFile(dir.file("velto022.state/window-places")).find("jobs "), std::string::npos);
    jobs = window.showTool("jobs");
    EXPECT_EQ(jobs->frameGeometry().topLeft(), put);
    // In the next run there, or as close as it fits (a screen scaled by 2 is small).
    const QPoint back = placeInside(screen, jobs->size(), put, QMargins(4, 32, 4, 4));
    jobs->close();
    MainWindow again{dir.file("velto022"), [this](QWidget*, const QString& message) { reported << message; }};
    EXPECT_EQ(again.showTool("jobs")->frameGeometry().topLeft(), back);
}

// The studio's commands come from a table of its own: Ctrl+Z typed in one of
// its number boxes (nothing typed there to undo) takes back the last edit.
TEST_F(WindowFixture, TheStudiosCommandsReachItFromItsNumberBoxes)
{
    auto* studio = window.showTool<FilmStudio>("film");
    ASSERT_NE(studio, nullptr);
    QApplication::setActiveWindow(studio);
    ASSERT_TRUE(QTest::qWaitForWindowActive(studio));
    const std::size_t keys = studio->editor().flight().keys.size();
    auto* frame = studio->findChild<QSpinBox*>("studioFrame");
    ASSERT_NE(frame, nullptr);
    frame->setFocus();
    frame->setValue(frame->maximum());
    QTest::keyClick(frame, Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(studio->editor().flight().keys.size(), keys + 1) << reported.join("\n").toStdString();
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(studio->editor().flight().keys.size(), keys);
}

#pragma once

// The window under test, shown offscreen with its errors collected, and
// ways to wait on what it does.
#include "temp_dir.h"
#include "ui/picture/export_dialog.h"
#include "ui/shell/job_queue.h"
#include "ui/shell/main_window.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSpinBox>
#include <QMenu>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// The named controls under widget that a screen reader would announce without a name.
inline QStringList unnamedControls(QWidget* widget)
{
    QStringList unnamed;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        const QAccessible::Role role = node->role();
        const bool control = role == QAccessible::Slider || role == QAccessible::PushButton ||
                             role == QAccessible::ComboBox || role == QAccessible::CheckBox ||
                             role == QAccessible::StaticText || role == QAccessible::Graphic ||
                             role == QAccessible::List || role == QAccessible::EditableText;
        const QObject* object = node->object();
        const bool valueLabel = object && object->objectName().startsWith("label");
        if ((control || valueLabel) && object && !object->objectName().isEmpty() &&
            node->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << object->objectName();
        for (int k = 0; k < node->childCount(); ++k)
            if (QAccessibleInterface* child = node->child(k)) walk(child);
    };
    walk(QAccessible::queryAccessibleInterface(widget));
    return unnamed;
}

struct WindowFixture : ::testing::Test {
    TempDir dir;
    QStringList reported;
    MainWindow window{dir.file("velto022"), [this](QWidget*, const QString& message) { reported << message; }};

    WindowFixture()
    {
        window.FormCreate();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    template <class W>
    W* widget(const char* name)
    {
        W* found = window.findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* labelName) { return widget<QLabel>(labelName)->text(); }
    std::string settings() { return readFile(dir.file("velto022.ini")); }
    std::uint32_t generatorState() { return window.model().document.draw.generator.randomState; }

    // Generator state after `passes` plain style-1 passes (six draws each).
    std::uint32_t afterPasses(std::uint32_t state, int passes)
    {
        velto::RandomGenerator replay{state};
        for (int k = 0; k < 6 * passes; ++k) replay.Random(1);
        return replay.randomState;
    }
};

// Acts on the modal window of type T as soon as it is up, looking each time
// the event loop turns; fails the test if none comes within a minute.
template <class T>
void whenModal(std::function<void(T*)> act)
{
    auto* look = new QTimer(qApp);
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(look, &QTimer::timeout, [look, waited, act] {
        T* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal && waited->elapsed() < 60000) return;
        look->stop();
        look->deleteLater();
        delete waited;
        if (!modal)
            ADD_FAILURE() << "no " << T::staticMetaObject.className() << " came up";
        else
            act(modal);
    });
    look->start(5);
}

// Waits until the window's jobs are all over.
inline bool jobsDone(MainWindow& window)
{
    return QTest::qWaitFor([&] { return window.jobs().pendingCount() == 0; }, 120000);
}

// The items of the menu that opens while send runs: text, a tab, the shortcut.
struct MenuItems {
    QStringList items;
    QList<bool> enabled;
};

inline MenuItems menuShownBy(const std::function<void()>& send)
{
    MenuItems shown;
    bool opened = false;
    // The menu runs its own loop; read it once it is up, then close it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        opened = true;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            shown.items << action->text() + "\t" + action->shortcut().toString();
            shown.enabled << action->isEnabled();
        }
        menu->close();
    });
    send();
    EXPECT_TRUE(opened);
    return shown;
}

// Answers the export's scale question.
inline void answerExport(int scale)
{
    whenModal<ExportDialog>([=](ExportDialog* ask) {
        ask->findChild<QSpinBox*>()->setValue(scale);
        EXPECT_TRUE(ask->estimate().startsWith(QString("%1 × %1 pixels").arg(700 * scale)));
        ask->accept();
    });
}

// Answers the question box up next with the button of this text.
inline void answerQuestion(const QString& button)
{
    whenModal<QMessageBox>([button](QMessageBox* ask) {
        for (QAbstractButton* choice : ask->buttons())
            if (choice->text() == button) return choice->click();
        ADD_FAILURE() << "no button " << button.toStdString();
        ask->reject();
    });
}

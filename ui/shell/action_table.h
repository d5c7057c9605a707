#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class QMenu;
class QMenuBar;
class QWidget;

// One command of a window, declared once: what it says, its shortcuts, the
// menu bar's menu it is in, what it does and when it may be done.
struct ActionEntry {
    QString id;
    QString text;
    QList<QKeySequence> keys;
    QString menu;  // the menu bar's menu ("File", "Edit", ...); empty: none
    std::function<void()> trigger;
    std::function<bool()> enabled = {};  // none: always
};

// A window's commands, each made once from its entry: a QAction on the window
// whose shortcuts reach it wherever the focus is inside the window (a text
// field keeps only the editing keys it is using: Undo while it has something
// to undo, copying while text is selected, pasting), and its place in the
// menu bar and in any menu listed by id.
class ActionTable : public QObject {
public:
    explicit ActionTable(QWidget* window);

    QAction* add(ActionEntry entry);
    // A submenu filled anew each time it opens (Open Recent).
    void addSubmenu(const QString& id, const QString& text, const QString& menu, std::function<void(QMenu*)> fill);

    QAction* action(const QString& id) const;
    const std::vector<ActionEntry>& entries() const { return entries_; }

    // Each action enabled as its entry says.
    void updateEnabled() const;
    // The menu bar: the menus in the order given, as (menu, title with its
    // mnemonic), each holding its actions and submenus in the table's order.
    void fillMenuBar(QMenuBar* bar, const QList<std::pair<QString, QString>>& menus) const;
    // A menu of these ids, in order; an empty id is a separator.
    void fillMenu(QMenu* menu, const QStringList& ids) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Submenu {
        QString id, text, menu;
        std::function<void(QMenu*)> fill;
    };
    void addSubmenuTo(QMenu* parent, const Submenu& submenu) const;
    bool isShortcut(const QKeySequence& keys) const;

    QWidget* window_;
    std::vector<ActionEntry> entries_;
    std::vector<Submenu> submenus_;
    std::map<QString, QAction*> actions_;
    std::vector<QString> order_;  // actions' and submenus' ids, as declared
};

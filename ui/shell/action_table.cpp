#include "ui/shell/action_table.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// Whether a text field is using this key for its own text: undoing what
// was typed in it, copying or cutting its selection, pasting or selecting.
// A field whose text was set by the program (a style chosen from its list)
// has nothing to undo, so Undo goes to the window.
bool fieldUsesKey(QObject* field, QKeyEvent* key)
{
    auto* line = qobject_cast<QLineEdit*>(field);
    if (auto* list = qobject_cast<QComboBox*>(field)) line = list->lineEdit();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) line = spin->findChild<QLineEdit*>();
    if (line) {
        if (key->matches(QKeySequence::Undo)) return line->isUndoAvailable();
        if (key->matches(QKeySequence::Redo)) return line->isRedoAvailable();
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) return line->hasSelectedText();
        return key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll);
    }
    if (qobject_cast<QTextEdit*>(field) || qobject_cast<QPlainTextEdit*>(field))
        return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
               key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
               key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll);
    return false;
}

}  // namespace

ActionTable::ActionTable(QWidget* window) : QObject(window), window_(window)
{
    qApp->installEventFilter(this);
}

QAction* ActionTable::add(ActionEntry entry)
{
    auto* action = new QAction(entry.text, window_);
    action->setObjectName(entry.id);
    action->setShortcuts(entry.keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, window_, entry.trigger);
    window_->addAction(action);
    actions_[entry.id] = action;
    order_.push_back(entry.id);
    entries_.push_back(std::move(entry));
    return action;
}

void ActionTable::addSubmenu(const QString& id, const QString& text, const QString& menu,
                             std::function<void(QMenu*)> fill)
{
    submenus_.push_back({id, text, menu, std::move(fill)});
    order_.push_back(id);
}

QAction* ActionTable::action(const QString& id) const
{
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

void ActionTable::updateEnabled() const
{
    for (const ActionEntry& entry : entries_)
        if (entry.enabled) actions_.at(entry.id)->setEnabled(entry.enabled());
}

void ActionTable::addSubmenuTo(QMenu* parent, const Submenu& submenu) const
{
    QMenu* menu = parent->addMenu(submenu.text);
    menu->setObjectName(submenu.id);
    submenu.fill(menu);
    // Filled anew each time it opens, so that it shows what is there now.
    connect(menu, &QMenu::aboutToShow, menu, [menu, fill = submenu.fill] {
        menu->clear();
        fill(menu);
    });
}

void ActionTable::fillMenuBar(QMenuBar* bar, const QList<std::pair<QString, QString>>& menus) const
{
    for (const auto& [name, title] : menus) {
        QMenu* menu = bar->addMenu(title);
        menu->setObjectName("menu" + name);
        // In the order they were declared, submenus among the actions.
        for (const QString& id : order_) {
            for (const ActionEntry& entry : entries_)
                if (entry.id == id && entry.menu == name) menu->addAction(actions_.at(entry.id));
            for (const Submenu& submenu : submenus_)
                if (submenu.id == id && submenu.menu == name) addSubmenuTo(menu, submenu);
        }
        connect(menu, &QMenu::aboutToShow, this, &ActionTable::updateEnabled);
    }
}

void ActionTable::fillMenu(QMenu* menu, const QStringList& ids) const
{
    updateEnabled();
    for (const QString& id : ids) {
        if (id.isEmpty()) {
            menu->addSeparator();
        } else if (QAction* action = this->action(id)) {
            menu->addAction(action);
        } else {
            for (const Submenu& submenu : submenus_)
                if (submenu.id == id) addSubmenuTo(menu, submenu);
        }
    }
}

bool ActionTable::isShortcut(const QKeySequence& keys) const
{
    for (const auto& [id, action] : actions_)
        if (action->isEnabled() && action->shortcuts().contains(keys)) return true;
    return false;
}

// Before a key goes to the focused widget as a shortcut's override, a text
// field may claim it; a window shortcut it is not using goes to the window.
bool ActionTable::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride) return false;

    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isShortcut(QKeySequence(key->keyCombination())) || fieldUsesKey(watched, key)) return false;
    event->ignore();
    return true;
}

#pragma once

#include "ui/shell/tool_window.h"

#include "palettes/palette_library.h"
#include "ui/model/main_window_model.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The user's palettes: each one's colours as swatches, to add, edit,
// reorder and remove; palettes imported from files or taken from a picture,
// exported as .gpl; and the palette Random draws from for the style now
// chosen (or none). Every edit is saved at once.
class PalettesWindow : public ToolWindow {
    Q_OBJECT
public:
    using Runner = std::function<void(const std::function<void()>&)>;
    PalettesWindow(velto::MainWindowModel& model, velto::PaletteLibrary library, Runner run, QWidget* parent);

    // The panel changed elsewhere: a style chosen, a picture opened.
    void pictureChanged() override;

    // Each ends as its button's dialog does, and shows the new palette.
    void importPalette(const QString& path);
    void takeFromImage(const QString& path, int count);
    void exportSelected(const QString& path);
    // A new palette of the hex colours in text, as colour sites copy them.
    void pastePalette(const QString& text);

    QListWidget* paletteList() const { return list_; }
    QListWidget* swatches() const { return swatches_; }
    QComboBox* activeChoice() const { return active_; }

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void reload(const std::string& selectPath);
    void showSelected();
    void updateButtons();
    const velto::PaletteLibrary::Entry* selected() const;
    // Saves the selected palette changed by edit; the active palette follows
    // when it was this one.
    void editSelected(const std::function<void(velto::Palette&)>& edit);
    void newPalette();
    void importDialog();
    void imageDialog();
    void exportDialog();
    void deleteSelected();
    void addColour();
    void editColour();
    void removeColour();
    void moveColour(int by);
    void activeChosen(int index);

    velto::MainWindowModel& model_;
    velto::PaletteLibrary library_;
    Runner run_;
    std::vector<velto::PaletteLibrary::Entry> entries_;
    QListWidget* list_ = nullptr;
    QListWidget* swatches_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* active_ = nullptr;
    QLabel* problems_ = nullptr;
    QPushButton *export_ = nullptr, *delete_ = nullptr, *add_ = nullptr, *edit_ = nullptr, *remove_ = nullptr,
                *earlier_ = nullptr, *later_ = nullptr;
};

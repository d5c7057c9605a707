// The form's controls wired to the model: buttons, sliders, the style list
// and the picture, each event running one model handler through run().
#include "ui/shell/main_window.h"

#include "ui/shell/picture_widget.h"
#include "ui_main_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

// Button handlers go through run(), which refreshes the window from the model afterwards and
// reports an exception instead of letting it reach Qt's event loop.
void MainWindow::connectButtons()
{
    const std::pair<QPushButton*, std::function<void()>> buttons[] = {
        {ui_->btnDraw, [this] { model_.btnDrawClick("btnDraw"); }},
        {ui_->btnRandom, [this] { model_.btnDrawClick("btnRandom"); }},
        {ui_->btnClear, [this] { model_.btnDrawClick("btnClear"); }},
        {ui_->btnSave, [this] { picture_->saveSnapshot(); }},
        {ui_->buttonSetFade, [this] { model_.buttonSetFadeClick(); }},
        {ui_->Button3, [this] { model_.Button3Click(); }},
        {ui_->btnResetOrigin, [this] { model_.btnResetOriginClick(); }},
    };
    // The handler is captured by copy, as the array is gone once this method returns.
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, handler] { run(handler); });
    connect(ui_->chkbxFixOrigin, &QCheckBox::toggled, this, [this](bool ticked) { model_.chkbxFixOrigin = ticked; });
}

void MainWindow::connectSliders()
{
    for (velto::Slider* slider : model_.document.params.sliders()) {
        // The model's slider and the form's QSlider are paired by name alone, so renaming one
        // means renaming the other.
        auto* widget = findChild<QSlider*>(QString::fromStdString(slider->name()));
        const std::string name = slider->name();
        // Every movement notification runs the handler, moved or not.
        connect(widget, &QSlider::actionTriggered, this, [this, widget, name] {
            // actionTriggered comes before the widget's value changes, so the new place is read
            // from sliderPosition(); value() would still give the old one.
            run([this, widget, name] { model_.sliderMoved(name, widget->sliderPosition()); });
        });
        connect(widget, &QSlider::sliderReleased, this,
                [this, widget, name] { run([this, widget, name] { model_.sliderMoved(name, widget->value()); }); });
    }
}

void MainWindow::connectStyleList()
{
    // ComboBox1Change takes no argument, so the chosen index goes into the model before it runs.
    connect(ui_->ComboBox1, &QComboBox::activated, this, [this](int index) {
        model_.document.styleIndex = index;
        run([this] { model_.ComboBox1Change(); });
    });
    connect(ui_->ComboBox1, &QComboBox::editTextChanged, this, &MainWindow::onStyleTextEdited);
}

void MainWindow::onStyleTextEdited(const QString& text)
{
    // Typed text that names an item chooses it; any other text chooses nothing.
    const int index = ui_->ComboBox1->findText(text, Qt::MatchExactly);
    // findText gives -1 for text that is no item's; text naming the style already chosen runs
    // nothing either.
    if (index < 0 || index == model_.document.styleIndex) return;
    model_.document.styleIndex = index;
    // The refresh at the end of run() sets the combo box with its signals blocked, so it does not
    // lead back here.
    run([this] { model_.ComboBox1Change(); });
}

void MainWindow::connectPicture()
{
    connect(ui_->Image1, &PictureWidget::clicked, this, [this] { run([this] { model_.DrawOnChange(); }); });
    connect(ui_->Image1, &PictureWidget::contextRequested, this,
            [this] { run([this] { model_.Image1ContextPopup(); }); });
}

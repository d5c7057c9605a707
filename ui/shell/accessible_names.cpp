/*
 * Gives the form's controls their spoken names from one table keyed by object name, and makes a
 * caption act as its check box's text. nameControls drives it all: it installs a factory for combo
 * box interfaces, drops those already made, then walks the table and ties the caption to its box.
 * The factory serves the whole application and stays installed, so combo boxes created later are
 * covered too. Widgets are found by object name, so the form must be built before the call.
 */
#include "ui/shell/accessible_names.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

// One row of the table. objectName must match the widget's object name exactly, or the row has no
// effect. description may be empty but not null, as its first character is read.
struct ControlName {
    const char* objectName;
    const char* name;
    const char* description;
};

// Sliders and the labels that show their values, buttons, the style list,
// the check box and the picture.
constexpr ControlName controlNames[] = {
    {"Image1", "Picture",
     "The canvas; a click draws, a right-click re-centres the view, Shift+right-click opens the menu"},
    {"btnDraw", "Draw", "Draws with the current settings (Ctrl+D)"},
    {"btnRandom", "Random", "Draws with random settings (Ctrl+R)"},
    {"btnClear", "Clear", "Paints the canvas in the canvas colour (Ctrl+L)"},
    {"btnSave", "Save", "Saves the picture with its settings and record (Ctrl+S)"},
    {"buttonSetFade", "Set fade minimum", "Makes the last fade value the minimum, with no range"},
    {"Button3", "Set spaz minimum", "Makes the last spaz value the minimum, with no range"},
    {"btnResetOrigin", "Reset origin", "Puts the origin back in the middle of the picture"},
    {"chkbxFixOrigin", "Fixed origin", "When ticked, a right-click on the picture moves the offsets only"},
    {"ComboBox1", "Style", "The warp, 0 to 4; choosing one recalls its settings"},
    {"tbFadeMin", "Fade minimum", "The band's smallest half-width"},
    {"tbFadeRange", "Fade range", "How much wider the band may randomly be"},
    {"tbMaxRed", "Red", "Red of the colour pixels near the ring move toward"},
    {"tbMaxGreen", "Green", "Green of the colour pixels near the ring move toward"},
    {"tbMaxBlue", "Blue", "Blue of the colour pixels near the ring move toward"},
    {"tbBGColor", "Canvas colour", "The grey that Clear paints, black to white"},
    {"tbStrength", "Brightness", "How far each draw moves the pixels toward the colour"},
    {"tbSpazMin", "Spaz minimum", "The smallest value of the warp's random thing"},
    {"tbSpazRange", "Spaz range", "How much larger the warp's random thing may be"},
    {"tbWidth", "Width", "The ring's radius"},
    {"tbXM1", "X multiplier", "Multiplies the plane's X"},
    {"tbYM1", "Y multiplier", "Multiplies the plane's Y"},
    {"tbXM2", "X warp multiplier", "Multiplies the warp's X offset"},
    {"tbYM2", "Y warp multiplier", "Multiplies the warp's Y offset"},
    {"tbXrand", "X random range", "The random range of the X warp base of styles 2 and 3"},
    {"tbYRand", "Y random range", "The random range of the Y warp base of styles 2 and 3"},
    {"tbXOffset", "X offset", "Moves the view; positive is left"},
    {"tbYOffset", "Y offset", "Moves the view; positive is up"},
    {"tbRange", "Zoom", "1 zoomed in, 2000 zoomed out"},
    {"tbRotate", "Rotation", "Rotates the plane, in degrees"},
    {"labelFadeValue", "Last fade value", "The fade of the last draw"},
    {"labelFadeMin", "Fade minimum value", ""},
    {"labelFadeRange", "Fade range value", ""},
    {"labelMaxRed", "Red value", ""},
    {"labelMaxGreen", "Green value", ""},
    {"labelMaxBlue", "Blue value", ""},
    {"labelBGColor", "Canvas colour value", ""},
    {"labelColorSwatch", "Colour swatch", "The colour and brightness of the next draw"},
    {"Label16", "Last spaz value", "The warp's random thing of the last draw"},
    {"labelSpazMin", "Spaz minimum value", ""},
    {"labelSpazRange", "Spaz range value", ""},
    {"labelWidth", "Width value", ""},
    {"labelXM1", "X multiplier value", ""},
    {"labelYM1", "Y multiplier value", ""},
    {"labelXM2", "X warp multiplier value", ""},
    {"labelYM2", "Y warp multiplier value", ""},
    {"labelXRand", "X random range value", ""},
    {"labelYRand", "Y random range value", ""},
    {"labelXOffset", "X offset value", ""},
    {"labelYOffset", "Y offset value", ""},
    {"labelRange", "Zoom value", ""},
    {"labelRotate", "Rotation value", ""},
    {"labelXorigin", "Origin X", "The origin's column on the canvas"},
    {"labelYorigin", "Origin Y", "The origin's row on the canvas"},
};

// A caption whose click toggles its buddy check box, as a check box's own
// text would.
class CaptionClicks : public QObject {
public:
    // The caption becomes the filter's parent, so the filter is deleted with it and needs no other
    // owner. The box is only borrowed.
    CaptionClicks(QLabel* caption, QAbstractButton* box) : QObject(caption), box_(box) {}

protected:
    // The type is tested before the cast, since only then is the event known to be a QMouseEvent.
    // With the box disabled the release goes on to the label as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && box_->isEnabled()) {
            // click() rather than setChecked(), so that the box emits clicked as well as toggled,
            // just as when the user presses it.
            box_->click();
            // True ends the event here; the label does not see this release.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* box_;
};

// Qt's combo box is named after its current text on Linux (a reader is
// meant to find its label by relation), so a listener hears "1" for the
// style list. Named, a combo box is heard by its name, its text as its value.
class NamedComboBox : public QAccessibleWidget {
public:
    // The role is passed on because this object stands in for Qt's own combo box interface, and
    // QAccessibleWidget would otherwise report a plain client area.
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
    QString text(QAccessible::Text kind) const override
    {
        const auto* box = static_cast<const QComboBox*>(widget());
        // The value is the current text in both cases. For ComboBox1 showing "1", the name is
        // "Style" and the value "1"; a box without an accessible name answers "1" to both, so it
        // is never silent about its choice.
        if (kind == QAccessible::Value || (kind == QAccessible::Name && box->accessibleName().isEmpty()))
            return box->currentText();
        return QAccessibleWidget::text(kind);
    }
};

// Qt calls this with an object's class name and then its base classes' names until some factory
// returns an interface. A class derived from QComboBox therefore gets here as "QComboBox" too,
// unless an interface was found for its own name first. Null means that Qt goes on looking; a
// returned interface belongs to Qt.
QAccessibleInterface* namedComboBoxes(const QString& className, QObject* object)
{
    auto* box = qobject_cast<QComboBox*>(object);
    return box && className == QLatin1String("QComboBox") ? new NamedComboBox(box) : nullptr;
}

}  // namespace

void nameControls(QWidget* form)
{
    // The static's initializer runs on the first call only, so naming a second form does not
    // install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(namedComboBoxes);
        return true;
    }();
    (void)factoryInstalled;
    // Interfaces made while the form was built are Qt's own: dropped, they
    // are made again by the factory when next asked for.
    for (QComboBox* box : form->findChildren<QComboBox*>())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(box)));
    for (const ControlName& control : controlNames) {
        auto* widget = form->findChild<QWidget*>(QString::fromLatin1(control.objectName));
        // A form may lack some of the controls; their rows are skipped and the rest are still
        // named.
        if (!widget) continue;
        widget->setAccessibleName(QObject::tr(control.name));
        // An empty description, as for "labelFadeMin", leaves the widget's own in place.
        if (*control.description) widget->setAccessibleDescription(QObject::tr(control.description));
    }
    auto* caption = form->findChild<QLabel*>(QStringLiteral("Label5"));
    auto* box = form->findChild<QAbstractButton*>(QStringLiteral("chkbxFixOrigin"));
    // The names are already set by now, so a form without this pair loses only the caption's
    // click.
    if (!caption || !box) return;
    // The buddy relation tells a screen reader which box the caption belongs to. A mouse click on
    // a label does nothing to its buddy, hence the filter below.
    caption->setBuddy(box);
    caption->installEventFilter(new CaptionClicks(caption, box));
}

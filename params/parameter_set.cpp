/*
 * Keeps the text of each value label and the position of its slider in step, in both directions.
 * Loading code fills the label texts and then pushes them into the sliders; a slider that changes
 * calls its handler, which writes the position back as text. The handlers for the three colour
 * maxima and for tbStrength also recompute the swatch from all four of those sliders. One ordered
 * list of label and slider pairs drives the pushes and the listings, so its order matters to any
 * code that works by index.
 */
#include "params/parameter_set.h"

#include "params/label_styles.h"
#include "params/str_to_int.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace velto {
namespace {

using namespace label_styles;

ValueLabel makeLabel(const char* name, const char* text, Color color, Color fontColor)
{
    return ValueLabel{name, text, color, fontColor};
}

// The text is plain decimal with a leading minus where needed, a form the push methods can convert
// back.
void showPosition(ValueLabel& label, const Slider& slider)
{
    label.text = std::to_string(slider.position());
}

}  // namespace

// Handlers are attached in the body, after every label and slider exists, so building the sliders
// changes no label. Until a handler or a load runs, the labels show the texts given here:
// labelXRand reads "1000" although tbXrand is built with 1 as its last argument.
ParameterSet::ParameterSet()
    : labelFadeMin(makeLabel("labelFadeMin", "", skyBlue, cream)),
      labelFadeRange(makeLabel("labelFadeRange", "", skyBlue, cream)),
      labelMaxRed(makeLabel("labelMaxRed", "", red, white)),
      labelMaxGreen(makeLabel("labelMaxGreen", "", green, white)),
      labelMaxBlue(makeLabel("labelMaxBlue", "", blue, white)),
      labelBGColor(makeLabel("labelBGColor", "0", blue, white)),
      labelSpazMin(makeLabel("labelSpazMin", "", skyBlue, white)),
      labelSpazRange(makeLabel("labelSpazRange", "", skyBlue, white)),
      labelWidth(makeLabel("labelWidth", "", skyBlue, white)), labelXM1(makeLabel("labelXM1", "1", skyBlue, cream)),
      labelXM2(makeLabel("labelXM2", "1", skyBlue, cream)), labelYM1(makeLabel("labelYM1", "1", skyBlue, cream)),
      labelYM2(makeLabel("labelYM2", "1", skyBlue, cream)),
      labelXRand(makeLabel("labelXRand", "1000", darkShadow, cream)),
      labelYRand(makeLabel("labelYRand", "1000", darkShadow, cream)),
      labelXOffset(makeLabel("labelXOffset", "0", skyBlue, cream)),
      labelYOffset(makeLabel("labelYOffset", "0", skyBlue, cream)),
      labelRange(makeLabel("labelRange", "700", skyBlue, cream)),
      labelRotate(makeLabel("labelRotate", "0", skyBlue, cream)),
      labelFadeValue(makeLabel("labelFadeValue", "", captionText, yellow)),
      Label16(makeLabel("Label16", "", captionText, yellow)),
      labelXorigin(makeLabel("labelXorigin", "350", skyBlue, cream)),
      labelYorigin(makeLabel("labelYorigin", "350", skyBlue, cream)), tbFadeMin("tbFadeMin", 1, 1000, 1),
      tbFadeRange("tbFadeRange", 0, 2000, 0), tbMaxRed("tbMaxRed", 0, 255, 1), tbMaxGreen("tbMaxGreen", 0, 255, 1),
      tbMaxBlue("tbMaxBlue", 0, 255, 1), tbBGColor("tbBGColor", 0, 255, 1), tbStrength("tbStrength", 1, 100, 1),
      tbSpazMin("tbSpazMin", 1, 1000, 1), tbSpazRange("tbSpazRange", 0, 1000, 1), tbWidth("tbWidth", 1, 10000, 1),
      tbXM1("tbXM1", 1, 15, 1), tbXM2("tbXM2", 1, 15, 1), tbYM1("tbYM1", 1, 15, 1), tbYM2("tbYM2", 1, 15, 1),
      tbXrand("tbXrand", 1, 1000, 1), tbYRand("tbYRand", 1, 1000, 1), tbXOffset("tbXOffset", -1000, 1000, 0),
      tbYOffset("tbYOffset", -1000, 1000, 0), tbRange("tbRange", 1, 2000, 700), tbRotate("tbRotate", -180, 180, 0)
{
    wireHandlers();
}

// The handlers capture this, so they are tied to the address of this object; that is why the set
// must not be copied or moved. A new slider with a label needs an entry here and one in
// pushOrder(), or only one direction of the link works.
void ParameterSet::wireHandlers()
{
    using Member = void (ParameterSet::*)(Slider&);
    const std::pair<Slider*, Member> wiring[] = {
        {&tbFadeMin, &ParameterSet::tbFadeMinChange}, {&tbFadeRange, &ParameterSet::tbFadeRangeChange},
        {&tbMaxRed, &ParameterSet::tbMaxRedChange},   {&tbMaxGreen, &ParameterSet::tbMaxGreenChange},
        {&tbMaxBlue, &ParameterSet::tbMaxBlueChange}, {&tbBGColor, &ParameterSet::tbBGColorChange},
        {&tbSpazMin, &ParameterSet::tbSpazMinChange}, {&tbSpazRange, &ParameterSet::tbSpazRangeChange},
        {&tbWidth, &ParameterSet::tbWidthChange},     {&tbXM1, &ParameterSet::tbXM1Change},
        {&tbXM2, &ParameterSet::tbXM2Change},         {&tbYM1, &ParameterSet::tbYM1Change},
        {&tbYM2, &ParameterSet::tbYM2Change},         {&tbXrand, &ParameterSet::tbXrandChange},
        {&tbYRand, &ParameterSet::tbYRandChange},     {&tbXOffset, &ParameterSet::tbXOffsetChange},
        {&tbYOffset, &ParameterSet::tbYOffsetChange}, {&tbRange, &ParameterSet::tbRangeChange},
        {&tbRotate, &ParameterSet::tbRotateChange},
    };
    // The member pointer is captured by value, as the wiring table is gone once this method
    // returns.
    for (const auto& [slider, handler] : wiring)
        slider->setHandler([this, handler](Slider& sender) { (this->*handler)(sender); });
    // tbStrength has no label to update, so its handler goes straight to the swatch.
    tbStrength.setHandler([this](Slider& sender) { UpdateSwatch(&sender); });
}

// This handler and the plain ones after it read the position from the sender, not from the member
// slider, so a direct call must pass the slider that belongs to the label.
void ParameterSet::tbFadeMinChange(Slider& sender)
{
    showPosition(labelFadeMin, sender);
}
void ParameterSet::tbFadeRangeChange(Slider& sender)
{
    showPosition(labelFadeRange, sender);
}
void ParameterSet::tbSpazMinChange(Slider& sender)
{
    showPosition(labelSpazMin, sender);
}
void ParameterSet::tbSpazRangeChange(Slider& sender)
{
    showPosition(labelSpazRange, sender);
}
void ParameterSet::tbWidthChange(Slider& sender)
{
    showPosition(labelWidth, sender);
}
void ParameterSet::tbXM1Change(Slider& sender)
{
    showPosition(labelXM1, sender);
}
void ParameterSet::tbXM2Change(Slider& sender)
{
    showPosition(labelXM2, sender);
}
void ParameterSet::tbYM1Change(Slider& sender)
{
    showPosition(labelYM1, sender);
}
void ParameterSet::tbYM2Change(Slider& sender)
{
    showPosition(labelYM2, sender);
}
void ParameterSet::tbXrandChange(Slider& sender)
{
    showPosition(labelXRand, sender);
}
void ParameterSet::tbYRandChange(Slider& sender)
{
    showPosition(labelYRand, sender);
}
void ParameterSet::tbXOffsetChange(Slider& sender)
{
    showPosition(labelXOffset, sender);
}
void ParameterSet::tbYOffsetChange(Slider& sender)
{
    showPosition(labelYOffset, sender);
}
void ParameterSet::tbRangeChange(Slider& sender)
{
    showPosition(labelRange, sender);
}
void ParameterSet::tbRotateChange(Slider& sender)
{
    showPosition(labelRotate, sender);
}

// The swatch reads the other colour sliders as they stand now, so while a load moves them one by
// one it passes through mixed colours and is right after the last.
void ParameterSet::tbMaxRedChange(Slider& sender)
{
    showPosition(labelMaxRed, sender);
    UpdateSwatch(&sender);
}

void ParameterSet::tbMaxGreenChange(Slider& sender)
{
    showPosition(labelMaxGreen, sender);
    UpdateSwatch(&sender);
}

void ParameterSet::tbMaxBlueChange(Slider& sender)
{
    showPosition(labelMaxBlue, sender);
    UpdateSwatch(&sender);
}

// The label itself serves as the swatch of the background: its fill is the chosen grey and its
// text the inverse, so 200 gives a fill of 200 with text of 55. The slider's range of 0 to 255
// keeps both values within a channel.
void ParameterSet::tbBGColorChange(Slider& sender)
{
    const int v = sender.position();
    labelBGColor.color = Color::grey(v);
    labelBGColor.fontColor = Color::grey(255 - v);
    labelBGColor.text = std::to_string(v);
}

// The argument is ignored, so a call without a sender gives the same result. The strength of 1 to
// 100 acts as a percentage: at 50, f is 0.5 and a maximum of 201 becomes 100.5, which llrintl
// rounds to the even 100 in the default rounding mode. A strength of at most 100 keeps each
// channel within 255.
void ParameterSet::UpdateSwatch(Slider*)
{
    // f is kept as a double, the products are taken at extended precision.
    const double f = static_cast<long double>(tbStrength.position() * 10) / 1000.0L;
    const auto channel = [f](const Slider& max) {
        return static_cast<std::uint8_t>(llrintl(static_cast<long double>(max.position()) * f));
    };
    swatchColor = Color{channel(tbMaxRed), channel(tbMaxGreen), channel(tbMaxBlue)};
}

// The order decides which sliders have already moved when SetTrackBars stops at a bad label, and
// it fixes the indexes that snapshots rely on. tbStrength is absent because it has no label. The
// pointers lead into this object and are valid only as long as it lives.
std::vector<ParameterSet::LabelledSlider> ParameterSet::pushOrder()
{
    return {{&labelFadeMin, &tbFadeMin}, {&labelFadeRange, &tbFadeRange},
            {&labelMaxRed, &tbMaxRed},   {&labelMaxGreen, &tbMaxGreen},
            {&labelMaxBlue, &tbMaxBlue}, {&labelBGColor, &tbBGColor},
            {&labelSpazMin, &tbSpazMin}, {&labelSpazRange, &tbSpazRange},
            {&labelWidth, &tbWidth},     {&labelXM1, &tbXM1},
            {&labelXM2, &tbXM2},         {&labelYM1, &tbYM1},
            {&labelYM2, &tbYM2},         {&labelXRand, &tbXrand},
            {&labelYRand, &tbYRand},     {&labelXOffset, &tbXOffset},
            {&labelYOffset, &tbYOffset}, {&labelRange, &tbRange},
            {&labelRotate, &tbRotate}};
}

// When a label does not convert, the sliders before it have already moved, the later ones have
// not, and the closing UpdateSwatch is skipped.
void ParameterSet::SetTrackBars()
{
    for (const auto& pair : pushOrder()) pair.slider->setPosition(strToInt(pair.label->text));
    UpdateSwatch();
}

// The value is used only after a successful conversion, so a bad label leaves its slider where it
// was and the rest are still pushed.
void ParameterSet::setTrackBarsWhereTheyConvert()
{
    std::int32_t value = 0;
    for (const auto& pair : pushOrder())
        if (tryStrToInt(pair.label->text, value)) pair.slider->setPosition(value);
    UpdateSwatch();
}

// Both labels are written before the text is converted, so a text that does not convert already
// stands in labelFadeMin when the call fails, with neither slider moved.
void ParameterSet::buttonSetFadeClick()
{
    const std::string fadeValue = labelFadeValue.text;
    labelFadeMin.text = fadeValue;
    labelFadeRange.text = "0";
    tbFadeMin.setPosition(strToInt(fadeValue));
    tbFadeRange.setPosition(0);
}

// Only the sliders are set here; their handlers bring the two labels along. The text is converted
// first, so a failure changes nothing.
void ParameterSet::Button3Click()
{
    tbSpazMin.setPosition(strToInt(Label16.text));
    tbSpazRange.setPosition(0);
}

// The limits are symmetric and leave room beyond the value: 300 gives -1000 to 1000, and -800
// gives -1600 to 1600. The value is widened before its magnitude is taken because the lowest
// 32-bit value has no positive counterpart in 32 bits.
void ParameterSet::setOffsetLimits(Slider& slider, std::int32_t v)
{
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(v));
    // Twice the magnitude of a 32-bit value can exceed 32 bits; the range
    // then stops at the widest one a slider can hold.
    const auto bound =
        static_cast<std::int32_t>(magnitude <= 500 ? 1000 : std::min<std::int64_t>(2 * magnitude, INT32_MAX));
    slider.setMin(-bound);
    slider.setMax(bound);
}

// Names are compared exactly, letter case included: "tbXrand" is found but "tbXRand" is not. The
// result is null when nothing matches.
Slider* ParameterSet::slider(std::string_view name)
{
    for (Slider* s : sliders())
        if (s->name() == name) return s;
    return nullptr;
}

// tbStrength comes last, so the sliders before it share their indexes with their labels in
// labels().
std::vector<Slider*> ParameterSet::sliders()
{
    std::vector<Slider*> all;
    for (const auto& pair : pushOrder()) all.push_back(pair.slider);
    all.push_back(&tbStrength);
    return all;
}

// The four labels without a slider follow the paired ones. From index 19 on the two lists no
// longer match: there sliders() has tbStrength and labels() has labelFadeValue.
std::vector<ValueLabel*> ParameterSet::labels()
{
    std::vector<ValueLabel*> all;
    for (const auto& pair : pushOrder()) all.push_back(pair.label);
    for (ValueLabel* extra : {&labelFadeValue, &Label16, &labelXorigin, &labelYorigin}) all.push_back(extra);
    return all;
}

}  // namespace velto

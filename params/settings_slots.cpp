/*
 * Loads and saves a ParameterSet as named slots, where a slot is a set of ini keys sharing a
 * prefix such as "style3". Loading puts texts into the labels first, sets the strength, offset and
 * range sliders directly, and ends by pushing label texts into their sliders. Saving takes the
 * table's values from the label texts and the rest from slider positions. The default target is
 * the store, whose update hands over the settings to edit; a named file is opened and saved here
 * instead.
 */
#include "params/settings_slots.h"

#include "params/ini_file.h"
#include "params/str_to_int.h"

#include <algorithm>
#include <filesystem>

namespace velto {
namespace {

// Ties a label, by pointer to member, to its place in the settings. The key is slot + suffix, so
// slot "style3" keeps labelFadeMin under "style3min" in "fade"; "spaz" has the same key, and only
// the section tells them apart. Loading and saving both walk this table, so a changed section or
// suffix no longer finds values saved before.
struct LabelKey {
    ValueLabel ParameterSet::*label;
    const char* section;
    const char* suffix;
    const char* defaultText;
};

// The label-held keys, in save order.
constexpr LabelKey labelKeys[] = {
    {&ParameterSet::labelFadeMin, "fade", "min", "40"},
    {&ParameterSet::labelFadeRange, "fade", "range", "99"},
    {&ParameterSet::labelMaxRed, "colors", "maxred", "200"},
    {&ParameterSet::labelMaxGreen, "colors", "maxgreen", "200"},
    {&ParameterSet::labelMaxBlue, "colors", "maxblue", "200"},
    {&ParameterSet::labelSpazMin, "spaz", "min", "100"},
    {&ParameterSet::labelSpazRange, "spaz", "range", "300"},
    {&ParameterSet::labelWidth, "width", "width", "500"},
    {&ParameterSet::labelXM1, "multi", "xm1", "1"},
    {&ParameterSet::labelXM2, "multi", "xm2", "1"},
    {&ParameterSet::labelYM1, "multi", "ym1", "1"},
    {&ParameterSet::labelYM2, "multi", "ym2", "1"},
    {&ParameterSet::labelXRand, "xyrand", "xrand", "1"},
    {&ParameterSet::labelYRand, "xyrand", "yrand", "1"},
};

// A slot's palette: its name and colours in section "palette". A slot
// without one writes nothing, so its text is as it always was.
constexpr const char* paletteSection = "palette";

// The colours alone decide whether the slot has a palette: a bad word, or a count outside 2 to
// 256, drops it whole, name included, rather than cutting the list.
std::optional<Palette> slotPalette(const IniFile& ini, const std::string& slot)
{
    const std::optional<std::vector<Color>> colours = hexColours(ini.readString(paletteSection, slot + "colors", ""));
    if (!colours || colours->size() < minPaletteColours || colours->size() > maxPaletteColours) return std::nullopt;
    return Palette{paletteName(ini.readString(paletteSection, slot + "name", "")), *colours};
}

void writeSlotPalette(IniFile& ini, const std::string& slot, const std::optional<Palette>& palette)
{
    const std::string colorsKey = slot + "colors";
    if (!palette) {
        // A palette once saved into the slot is cleared, not left to come back.
        if (!ini.readString(paletteSection, colorsKey, "").empty()) ini.writeString(paletteSection, colorsKey, "");
        return;
    }
    // The name goes through paletteName here and again on reading, so a file edited by hand gives
    // a name under the same rules.
    ini.writeString(paletteSection, slot + "name", paletteName(palette->name));
    ini.writeString(paletteSection, colorsKey, hexColoursText(palette->colours));
}

}  // namespace

std::string settingsPathFor(const std::string& executablePath)
{
    return std::filesystem::path(executablePath).replace_extension(".ini").string();
}

std::string slotName(int styleIndex)
{
    return "style" + std::to_string(styleIndex);
}

std::optional<int> firstSlotNumber(const IniFile& settings)
{
    // Every slot has a strength key; its name is the slot's.
    for (const std::string& key : settings.keys("strength")) {
        constexpr std::string_view prefix = "style", suffix = "strength";
        // Longer than 13 characters leaves at least one for the number, which digits.front() below
        // relies on. "style12strength" has 15, so two are cut out from position 5: "12".
        if (key.size() <= prefix.size() + suffix.size()) continue;
        std::int32_t number = 0;
        const std::string digits = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
        // tryStrToInt alone would also take leading blanks and hexadecimal such as "$1F", which
        // slotName never produces; a minus sign is let through, since slotName(-1) gives
        // "style-1".
        const bool decimal = std::all_of(digits.begin() + (digits.front() == '-'), digits.end(),
                                         [](char c) { return c >= '0' && c <= '9'; });
        if (key.rfind(prefix, 0) == 0 && decimal && tryStrToInt(digits, number)) return number;
    }
    return std::nullopt;
}

SettingsSlots::SettingsSlots(ParameterSet& params, std::unique_ptr<SettingsStore> store)
    : params_(params), store_(std::move(store))
{
}

SettingsSlots::SettingsSlots(ParameterSet& params, std::string settingsPath)
    : SettingsSlots(params, std::make_unique<SettingsFile>(std::move(settingsPath)))
{
}

void SettingsSlots::ReadIniFile(const std::string& slot)
{
    loadSlot(store_->read(), slot, false);
}

void SettingsSlots::readSlotFrom(const IniFile& settings, const std::string& slot)
{
    loadSlot(settings, slot, true);
}

std::string SettingsSlots::slotText(const std::string& slot) const
{
    IniFile ini = IniFile::fromText("");
    writeSlot(ini, slot);
    return ini.text();
}

void SettingsSlots::loadSlot(const IniFile& ini, const std::string& slot, bool keepText)
{
    ParameterSet& p = params_;
    for (const LabelKey& key : labelKeys)
        (p.*key.label).text = ini.readString(key.section, slot + key.suffix, key.defaultText);
    p.tbStrength.setPosition(ini.readInteger("strength", slot + "strength", 100));
    p.labelXOffset.text = ini.readString("offset", slot + "xoffset", "0");
    // The vertical offset falls back to the horizontal text just read: a slot holding only xoffset
    // 120 gets 120 for both.
    p.labelYOffset.text = ini.readString("offset", slot + "yoffset", p.labelXOffset.text);
    // Setting the ranges may pull a slider still standing at the previous
    // slot's offset and rewrite its label, so the stored values are kept
    // here and set below.
    std::int32_t xOffset = 0, yOffset = 0;
    // Without keepText, strToInt throws on a bad text and the load ends here, with the table's
    // labels and the strength already changed. With it, false leaves this slider's range and
    // position alone.
    const bool xConverts =
        keepText ? tryStrToInt(p.labelXOffset.text, xOffset) : (xOffset = strToInt(p.labelXOffset.text), true);
    if (xConverts) p.setOffsetLimits(p.tbXOffset, xOffset);
    const bool yConverts =
        keepText ? tryStrToInt(p.labelYOffset.text, yOffset) : (yOffset = strToInt(p.labelYOffset.text), true);
    if (yConverts) p.setOffsetLimits(p.tbYOffset, yOffset);
    p.labelRotate.text = ini.readString("rotate", slot + "rotate", "0");
    if (xConverts) p.tbXOffset.setPosition(xOffset);
    if (yConverts) p.tbYOffset.setPosition(yOffset);
    p.tbRange.setPosition(ini.readInteger("range", slot + "range", 700));
    p.palette = slotPalette(ini, slot);
    if (keepText)
        p.setTrackBarsWhereTheyConvert();
    else
        p.SetTrackBars();
}

void SettingsSlots::WriteIniFile(const std::string& slot, const std::string& fileName, Placement placement)
{
    if (fileName.empty()) {
        store_->update([&](IniFile& ini) { writeSlot(ini, slot); });
        return;
    }
    // Placement matters only on this path; the store's update takes no such choice.
    IniFile ini(fileName + ".ini");
    writeSlot(ini, slot);
    ini.save(placement);
}

void SettingsSlots::writeSlot(IniFile& ini, const std::string& slot) const
{
    const ParameterSet& p = params_;
    for (const LabelKey& key : labelKeys) ini.writeString(key.section, slot + key.suffix, (p.*key.label).text);
    ini.writeInteger("strength", slot + "strength", p.tbStrength.position());
    // Offsets, range and rotation are saved from the sliders, so they are written as integers
    // whatever their labels hold, while the table's texts above go out unconverted.
    ini.writeInteger("offset", slot + "xoffset", p.tbXOffset.position());
    ini.writeInteger("offset", slot + "yoffset", p.tbYOffset.position());
    ini.writeInteger("range", slot + "range", p.tbRange.position());
    ini.writeInteger("rotate", slot + "rotate", p.tbRotate.position());
    writeSlotPalette(ini, slot, p.palette);
}

}  // namespace velto

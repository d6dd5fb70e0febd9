#pragma once

#include "dsp/ListenMatrix.h"
#include "engine/Oversampling.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace quorvane
{
/** The two settings slots of the A/B comparison. */
enum class SettingsSlot
{
    a,
    b
};

/** The editor's menu, opened by a right click on the background or a click on
    the logo: what it shows of the current state, and what its items do. */
struct EditorMenuState
{
    int oversamplingFactor = 1;
    OversamplingMode oversamplingMode = OversamplingMode::minimumPhase;
    ListenMode listen = ListenMode::stereo;
    std::optional<bool> metersShown; // no Meters item without a meter panel
    int scalePercent = 100;
    float hostScale = 1.0f;          // the host's own factor, applied on top
    bool canUndo = false, canRedo = false;
    SettingsSlot slot = SettingsSlot::a;
};

struct EditorMenuActions
{
    std::function<void (int factor)> setOversampling;
    std::function<void (ListenMode)> setListen;
    std::function<void (bool shown)> showMeters;
    std::function<void (int percent)> setScale;
    std::function<void()> undo, redo;
    std::function<void (SettingsSlot)> switchSlot;
    std::function<void()> copySlot; // the current slot into the other one
    std::function<void (OversamplingMode)> setOversamplingMode;
};

/** Oversampling, Listen, Meters, Scale, Undo/Redo and A/B, current choices ticked. */
juce::PopupMenu makeEditorMenu (const EditorMenuState&, const EditorMenuActions&);

/** The scales the editor offers, in percent. */
constexpr std::array<int, 5> editorScalesPercent { 75, 100, 125, 150, 200 };

/** The text of an oversampling factor's item. */
juce::String oversamplingItemText (int factor);

/** The text of a listen mode's item: "Stereo", "Mid" or "Side". */
juce::String listenItemText (ListenMode);
} // namespace quorvane

#pragma once

#include "FactoryPresets.h"

// The presets in the plug-in formats' own preset files.
namespace quorvane::presets
{
/** A VST3 preset file (.vstpreset): header, the component's state chunk (the
    processor's saved state, which the plug-in's VST3 client restores as it is)
    and a meta-information chunk with the preset's name. */
juce::MemoryBlock vst3PresetFile (const Preset& preset);

/** The class ID of the plug-in's VST3 component, as preset files spell it. */
juce::String vst3ComponentClassId();

/** The folder, below a user's or the system's VST3 preset folder, where hosts
    look for this plug-in's presets: vendor, then plug-in name. */
juce::String vst3PresetSubfolder();

/** The URI under which an LV2 host finds the preset. */
juce::String lv2PresetUri (const Preset& preset);

/** The bundle's manifest without any preset the framework wrote (its single
    unnamed program), followed by the declarations of the given presets. */
juce::String lv2ManifestWithPresets (const juce::String& frameworkManifest, const std::vector<Preset>& presets,
                                     const juce::String& presetsFileName);

/** The presets' resources with their states, as the framework's LV2 client
    reads a state back: its own text encoding of the saved state, stored under
    the plug-in's state-string key as an atom:String. */
juce::String lv2PresetsTurtle (const std::vector<Preset>& presets);
} // namespace quorvane::presets

# The plug-in: its shared code (processor shell and editor, with the framework's
# plug-in layer) on the core library, and the VST3, LV2 and Standalone built
# from it. The shipped plug-in hosts no plug-ins: the framework's VST3 and LV2
# hosting code stays out of it (the test host has it).

set(QUORVANE_LV2_URI "http://quorvane.audio/plugins/midside")

set(QUORVANE_FORMATS VST3 LV2 Standalone)
if(APPLE)
    list(APPEND QUORVANE_FORMATS AU)
endif()

juce_add_plugin(Quorvane
    PRODUCT_NAME "Quorvane"
    PLUGIN_NAME "Quorvane Mid Side Processor"
    DESCRIPTION "Mid/side processor with per-column EQ, distortion and compression"
    COMPANY_NAME "Quorvane"
    COMPANY_WEBSITE "http://quorvane.audio"
    BUNDLE_ID "audio.quorvane.midsideprocessor"
    PLUGIN_MANUFACTURER_CODE Qrvn
    PLUGIN_CODE Qms1
    FORMATS ${QUORVANE_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    AU_EXPORT_PREFIX QuorvaneMidSideProcessorAU
    AU_MAIN_TYPE kAudioUnitType_Effect
    VST3_CATEGORIES Fx Stereo
    LV2URI "${QUORVANE_LV2_URI}")

juce_generate_juce_header(Quorvane)

include(QuorvaneResources)

set(QUORVANE_PLUGIN_SOURCES
    Source/PluginProcessor.cpp
    Source/PluginEditor.cpp
    Source/editor/OversamplingMenu.cpp
    Source/editor/LookAndFeels.cpp
    Source/editor/KnobControl.cpp
    Source/editor/SideLink.cpp
    Source/editor/ValueText.cpp)
target_sources(Quorvane PRIVATE ${QUORVANE_PLUGIN_SOURCES})

target_compile_definitions(Quorvane
    PUBLIC
        JucePlugin_LV2URI="${QUORVANE_LV2_URI}"
    PRIVATE
        JUCE_PLUGINHOST_VST3=0
        JUCE_PLUGINHOST_LV2=0)

# On Linux the audio settings offer JACK beside ALSA. The framework loads libjack
# when it runs, so building needs JACK's headers only; the flag is read by the
# devices module's own source alone, which is compiled with it.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    pkg_check_modules(QV_JACK REQUIRED jack)
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp"
        PROPERTIES COMPILE_DEFINITIONS JUCE_JACK=1)
endif()

# The Standalone's own window: the framework's holder of audio, devices and
# state, with audio settings that offer no MIDI inputs.
target_sources(Quorvane_Standalone PRIVATE
    Source/standalone/StandaloneApp.cpp
    Source/standalone/StandaloneWindow.cpp
    Source/standalone/AudioSettings.cpp)
target_compile_definitions(Quorvane_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)

target_link_libraries(Quorvane
    PRIVATE
        quorvane-binary-data
        juce::juce_audio_utils
    PUBLIC
        quorvane-core)
quorvane_compile_juce_modules(Quorvane ${QUORVANE_JUCE_PLUGIN_MODULES})

# Tools and tests link the shared code (which holds the compiled framework) and
# borrow its include paths and definitions, so the framework is compiled once
# per build tree.
function(quorvane_use_shared_code target)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Quorvane,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:Quorvane,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PRIVATE Quorvane quorvane-binary-data)
endfunction()

# The test host: the plug-in's code and the whole framework compiled a second
# time, with the framework's VST3 and LV2 hosting switched on, so that the
# hosting tests can load the built bundles next to an in-process processor.
# Only tests/hosting links it; nothing shipped does.

add_library(quorvane-test-host STATIC ${QUORVANE_CORE_SOURCES} ${QUORVANE_PLUGIN_SOURCES})
target_include_directories(quorvane-test-host PUBLIC
    Source
    $<TARGET_PROPERTY:Quorvane,JUCE_GENERATED_SOURCES_DIRECTORY>)
target_compile_definitions(quorvane-test-host PUBLIC
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    # The plug-in's own settings, as its shared code is compiled with them.
    $<FILTER:$<TARGET_PROPERTY:Quorvane,COMPILE_DEFINITIONS>,EXCLUDE,^JUCE_PLUGINHOST_>)
target_link_libraries(quorvane-test-host PUBLIC
    quorvane-binary-data
    quorvane-juce-settings
    quorvane-vector-math
    juce::juce_audio_utils
    juce::juce_dsp)
quorvane_compile_juce_modules(quorvane-test-host ${QUORVANE_JUCE_CORE_MODULES} ${QUORVANE_JUCE_PLUGIN_MODULES})
# The generated JuceHeader.h comes with the plug-in's shared code.
add_dependencies(quorvane-test-host Quorvane)

# The factory presets for the hosting tests, compiled again on the test host.
get_target_property(presets_sources quorvane-factory-presets SOURCES)
add_library(quorvane-test-host-presets STATIC ${presets_sources})
target_include_directories(quorvane-test-host-presets PUBLIC tools/presets)
target_link_libraries(quorvane-test-host-presets PUBLIC quorvane-test-host)

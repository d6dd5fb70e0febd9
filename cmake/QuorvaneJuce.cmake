# The framework: its modules in two layers, each compiled once per build tree,
# and the settings every target that includes a framework header shares.
#
# JUCE's module targets carry their sources as interface sources, so each
# target linking a module, directly or through another module, would compile
# it again. Here a module's sources reach only the targets that name the module
# in their QUORVANE_COMPILES_JUCE_MODULES property (quorvane_compile_juce_modules);
# every other target links the modules for their headers, definitions and
# system libraries alone.

find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QV_SYSTEM_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)

# The core layer: audio, data and DSP, no graphics or windows.
set(QUORVANE_JUCE_CORE_MODULES
    juce_core juce_events juce_data_structures juce_audio_basics juce_audio_formats juce_dsp)
# The plug-in layer on top: processors, devices and the editor's GUI.
set(QUORVANE_JUCE_PLUGIN_MODULES
    juce_graphics juce_gui_basics juce_gui_extra juce_audio_processors juce_audio_devices juce_audio_utils)

foreach(module IN LISTS QUORVANE_JUCE_CORE_MODULES QUORVANE_JUCE_PLUGIN_MODULES)
    get_target_property(module_sources ${module} INTERFACE_SOURCES)
    if(module_sources)
        set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES
            "$<$<IN_LIST:${module},$<TARGET_PROPERTY:QUORVANE_COMPILES_JUCE_MODULES>>:${module_sources}>")
    endif()
endforeach()

# Compiles the given framework modules into the target (a static library).
function(quorvane_compile_juce_modules target)
    set_property(TARGET ${target} APPEND PROPERTY QUORVANE_COMPILES_JUCE_MODULES ${ARGN})
    # Nothing of the framework is exported from a plug-in binary.
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        C_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Framework settings, the same in every translation unit.
add_library(quorvane-juce-settings INTERFACE)
target_compile_definitions(quorvane-juce-settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)
target_link_libraries(quorvane-juce-settings INTERFACE
    PkgConfig::QV_SYSTEM_IMAGE_LIBS
    juce::juce_recommended_warning_flags)
if(NOT QUORVANE_SANITIZE)
    target_link_libraries(quorvane-juce-settings INTERFACE juce::juce_recommended_config_flags)
endif()

# The core library: parameters, saved-state reading and the DSP engine, with the
# framework's core layer and no GUI. The plug-in, the tools and the tests build
# on it.

set(QUORVANE_CORE_SOURCES
    Source/Parameters.cpp
    Source/QuorvaneMidSideProcessor.cpp
    Source/engine/EngineSettings.cpp
    Source/engine/Metering.cpp
    Source/engine/HarmonicStages.cpp
    Source/state/SavedState.cpp
    Source/dsp/VectorMath.cpp
    ${QUORVANE_WIDE_KERNEL_SOURCES})

add_library(quorvane-core STATIC ${QUORVANE_CORE_SOURCES})
target_include_directories(quorvane-core PUBLIC Source)
target_link_libraries(quorvane-core PUBLIC
    quorvane-juce-settings
    quorvane-vector-math
    juce::juce_dsp
    juce::juce_data_structures)
quorvane_compile_juce_modules(quorvane-core ${QUORVANE_JUCE_CORE_MODULES})

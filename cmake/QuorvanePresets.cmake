# Factory presets: one data file, compiled into the tools that need it, checked
# against the parameter catalogue and written as VST3 preset files and as LV2
# presets inside the bundle by quorvane-presets. A bad value stops the build.

# Run as a script (cmake -P) by the build: embeds the data file in a C++ source.
if(CMAKE_SCRIPT_MODE_FILE)
    file(READ "${DATA}" hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    file(WRITE "${OUTPUT}.tmp"
        "// Generated from ${DATA} by the build.\n"
        "namespace quorvane::presets\n{\n"
        "extern const unsigned char factoryPresetsJson[];\nextern const int factoryPresetsJsonSize;\n"
        "const unsigned char factoryPresetsJson[] = { ${bytes} 0 };\n"
        "const int factoryPresetsJsonSize = ${size};\n}\n")
    file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
    return()
endif()

set(QUORVANE_PRESETS_FILE "${CMAKE_CURRENT_SOURCE_DIR}/Resources/presets.json")
# VST3 presets go to <this>/<vendor>/<plug-in name>/, the layout of ~/.vst3/presets.
set(QUORVANE_VST3_PRESETS_DIR "${CMAKE_BINARY_DIR}/presets/vst3")

set(presets_source "${CMAKE_BINARY_DIR}/presets/FactoryPresetsData.cpp")
add_custom_command(OUTPUT "${presets_source}"
    COMMAND "${CMAKE_COMMAND}" -DDATA=${QUORVANE_PRESETS_FILE} -DOUTPUT=${presets_source}
            -P "${CMAKE_CURRENT_LIST_FILE}"
    DEPENDS "${QUORVANE_PRESETS_FILE}" "${CMAKE_CURRENT_LIST_FILE}"
    VERBATIM)

add_library(quorvane-factory-presets STATIC tools/presets/FactoryPresets.cpp tools/presets/PresetFiles.cpp
    tools/presets/Lv2Description.cpp "${presets_source}")
quorvane_use_shared_code(quorvane-factory-presets)
target_include_directories(quorvane-factory-presets PUBLIC tools/presets)

add_executable(quorvane-presets tools/presets/main.cpp)
quorvane_use_shared_code(quorvane-presets)
target_link_libraries(quorvane-presets PRIVATE quorvane-factory-presets)

set(vst3_presets_stamp "${CMAKE_BINARY_DIR}/presets/vst3.stamp")
add_custom_command(OUTPUT "${vst3_presets_stamp}"
    COMMAND quorvane-presets "${QUORVANE_PRESETS_FILE}" --vst3 "${QUORVANE_VST3_PRESETS_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${vst3_presets_stamp}"
    DEPENDS quorvane-presets "${QUORVANE_PRESETS_FILE}"
    COMMENT "Checking the factory presets and writing them as VST3 presets"
    VERBATIM)
add_custom_target(quorvane-vst3-presets ALL DEPENDS "${vst3_presets_stamp}")

# The framework's helper writes the LV2 description after linking; right after,
# its files are corrected where they do not follow the LV2 vocabularies and the
# presets replace its program entry. A changed data file or generator relinks
# the bundle so that both run again.
add_dependencies(Quorvane_LV2 quorvane-presets)
set_property(TARGET Quorvane_LV2 APPEND PROPERTY LINK_DEPENDS
    "${QUORVANE_PRESETS_FILE}" "$<TARGET_FILE:quorvane-presets>")
add_custom_command(TARGET Quorvane_LV2 POST_BUILD
    COMMAND quorvane-presets "${QUORVANE_PRESETS_FILE}" --lv2-bundle "$<TARGET_FILE_DIR:Quorvane_LV2>"
    VERBATIM)

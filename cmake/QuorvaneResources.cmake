# Embedded resources: the DM Sans Regular font (fetched from the npm registry,
# pinned by version and checksum, never committed) and the background artwork
# (drawn by tools/quorvane-artwork and committed as its output).

set(QUORVANE_FONT_PACKAGE "@expo-google-fonts/dm-sans")
set(QUORVANE_FONT_VERSION "0.4.2")
set(QUORVANE_FONT_MEMBER "package/400Regular/DMSans_400Regular.ttf")
set(QUORVANE_FONT_SHA256 "20ccb90498d8ca511bb0be31a74eccd5f29fbe1161852ef72781b703929e98ec")
set(QUORVANE_FONT_FILE "${CMAKE_CURRENT_SOURCE_DIR}/Resources/DMSans-Regular.ttf")

function(quorvane_font_is_valid out)
    set(${out} FALSE PARENT_SCOPE)
    if(EXISTS "${QUORVANE_FONT_FILE}")
        file(SHA256 "${QUORVANE_FONT_FILE}" actual)
        if(actual STREQUAL QUORVANE_FONT_SHA256)
            set(${out} TRUE PARENT_SCOPE)
        endif()
    endif()
endfunction()

quorvane_font_is_valid(font_ok)
if(NOT font_ok)
    find_program(NPM_EXECUTABLE npm)
    if(NOT NPM_EXECUTABLE)
        message(FATAL_ERROR "The DM Sans font is missing and npm is not installed: "
                            "run scripts/install-deps.sh first.")
    endif()
    set(work "${CMAKE_BINARY_DIR}/font-download")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    execute_process(
        COMMAND "${NPM_EXECUTABLE}" pack "${QUORVANE_FONT_PACKAGE}@${QUORVANE_FONT_VERSION}" --silent
        WORKING_DIRECTORY "${work}"
        RESULT_VARIABLE npm_result
        OUTPUT_VARIABLE npm_output
        ERROR_VARIABLE npm_error)
    string(STRIP "${npm_output}" tarball)
    if(NOT npm_result EQUAL 0 OR NOT EXISTS "${work}/${tarball}")
        message(FATAL_ERROR "Could not download ${QUORVANE_FONT_PACKAGE}@${QUORVANE_FONT_VERSION} "
                            "from the npm registry: ${npm_error}")
    endif()
    file(ARCHIVE_EXTRACT INPUT "${work}/${tarball}" DESTINATION "${work}"
         PATTERNS "${QUORVANE_FONT_MEMBER}")
    file(SHA256 "${work}/${QUORVANE_FONT_MEMBER}" actual)
    if(NOT actual STREQUAL QUORVANE_FONT_SHA256)
        message(FATAL_ERROR "DM Sans Regular from ${QUORVANE_FONT_PACKAGE}@${QUORVANE_FONT_VERSION} "
                            "has checksum ${actual}, expected ${QUORVANE_FONT_SHA256}; refusing to use it.")
    endif()
    get_filename_component(font_dir "${QUORVANE_FONT_FILE}" DIRECTORY)
    file(MAKE_DIRECTORY "${font_dir}")
    file(COPY_FILE "${work}/${QUORVANE_FONT_MEMBER}" "${QUORVANE_FONT_FILE}")
    file(REMOVE_RECURSE "${work}")
endif()

set(QUORVANE_BINARY_RESOURCES "${QUORVANE_FONT_FILE}")
if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/Resources/background.png")
    list(APPEND QUORVANE_BINARY_RESOURCES "${CMAKE_CURRENT_SOURCE_DIR}/Resources/background.png")
endif()

juce_add_binary_data(quorvane-binary-data
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${QUORVANE_BINARY_RESOURCES})

# The framework's generator only depends on its list of files; make it also
# run again when a resource's contents change (a regenerated background).
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_quorvane-binary-data/JuceLibraryCode/BinaryData1.cpp"
    APPEND
    DEPENDS ${QUORVANE_BINARY_RESOURCES})

# Factory content. The generator (plain C++, no JUCE) synthesises every sample
# and draws the editor's images into the build tree; juce_add_binary_data then
# compiles them, and the typeface kept in the repository, into two libraries
# that core/ (the named samples) and resources/ (the editor content) link.

find_package(ZLIB REQUIRED)

file(GLOB TYMBA_GENERATOR_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/generator/*.cpp)
add_executable(tymba_resource_generator ${TYMBA_GENERATOR_SOURCES})
target_link_libraries(tymba_resource_generator PRIVATE ZLIB::ZLIB)
# Optimised in every build type, since every build runs it.
target_compile_options(tymba_resource_generator PRIVATE -O2)

set(TYMBA_GENERATED_DIR ${CMAKE_BINARY_DIR}/resources/generated)

# The named resources in the order of the lookup table.
set(tymba_named_files cymbalthump_cymbal_11.wav)
foreach(name cymbal1_stretched cymbal2_stretched cymbal3_stretched cymbal4_stretched cymbal5_stretched
             cymbal6 cymbal7_stretched cymbal8 cymbal9 cymbal10)
    list(APPEND tymba_named_files cymbalthump_${name}.wav)
endforeach()
list(APPEND tymba_named_files DD_Hat4.wav DD_Hat6.wav DD_Hat36.wav DD_Hat45.wav files.txt)
foreach(i RANGE 1 7)
    list(APPEND tymba_named_files hihatthump_hat${i}.wav)
endforeach()
foreach(group hihat:5 kick:22 misc:7 snare:11)
    string(REPLACE ":" ";" group ${group})
    list(GET group 0 prefix)
    list(GET group 1 count)
    foreach(i RANGE 1 ${count})
        list(APPEND tymba_named_files ${prefix}_${i}.wav)
    endforeach()
endforeach()
foreach(i RANGE 1 7)
    list(APPEND tymba_named_files snarethump_snare${i}.wav)
endforeach()

set(tymba_image_files wide_gradient.png knob_texture.png page_texture.png noise_tile.png)

list(TRANSFORM tymba_named_files PREPEND ${TYMBA_GENERATED_DIR}/ OUTPUT_VARIABLE tymba_named_paths)
list(TRANSFORM tymba_image_files PREPEND ${TYMBA_GENERATED_DIR}/ OUTPUT_VARIABLE tymba_image_paths)
set(tymba_generated_paths ${tymba_named_paths} ${tymba_image_paths})

add_custom_command(OUTPUT ${tymba_generated_paths}
    COMMAND tymba_resource_generator ${TYMBA_GENERATED_DIR}
    DEPENDS tymba_resource_generator
    COMMENT "Synthesising the factory samples and drawing the editor images"
    VERBATIM)

# juce_add_binary_data wants its files to exist when CMake configures; empty
# stand-ins do until the generator has run.
file(MAKE_DIRECTORY ${TYMBA_GENERATED_DIR})
foreach(path IN LISTS tymba_generated_paths)
    if(NOT EXISTS ${path})
        file(TOUCH ${path})
    endif()
endforeach()

juce_add_binary_data(tymba_named_resources
    NAMESPACE NamedResourceData
    HEADER_NAME NamedResourceData.h
    SOURCES ${tymba_named_paths})

juce_add_binary_data(tymba_editor_resources
    NAMESPACE EditorResourceData
    HEADER_NAME EditorResourceData.h
    SOURCES ${tymba_image_paths} ${PROJECT_SOURCE_DIR}/resources/fonts/DejaVuSans.ttf)

# JUCE's encoding step only depends on its list of inputs; make it follow the
# inputs themselves so that new content is embedded.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/juce_binarydata_tymba_named_resources/JuceLibraryCode/BinaryData1.cpp
    APPEND DEPENDS ${tymba_named_paths})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/juce_binarydata_tymba_editor_resources/JuceLibraryCode/BinaryData1.cpp
    APPEND DEPENDS ${tymba_image_paths} ${PROJECT_SOURCE_DIR}/resources/fonts/DejaVuSans.ttf)

set_target_properties(tymba_named_resources tymba_editor_resources PROPERTIES POSITION_INDEPENDENT_CODE ON)

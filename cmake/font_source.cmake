# SPDX-License-Identifier: GPL-2.0-or-later
# The pixel fonts built into the programs, the tables of their glyphs'
# cells measured from them, and where the programs take both from, in one
# place: this file makes the font files and the tables, and gives the font
# library (quorvane_font) and the library's tables (quorvane_tables) the
# sources of QUORVANE_FONT_SOURCE. It is read in the top folder once
# font/ and generation/ have made those libraries, so that each file made
# here has its rule in the folder of whatever waits for it.

set(QUORVANE_FONT_SOURCES embedded installed fetched)
if(EMSCRIPTEN)
  set(default_source fetched)
else()
  set(default_source embedded)
endif()
set(QUORVANE_FONT_SOURCE "${default_source}" CACHE STRING
    "Where the programs take their pixel fonts and glyph cell tables from: embedded (carried inside each program, which then runs from anywhere), installed (opened from share/quorvane/, one copy for every program, as a distribution builds them) or fetched (nothing built in: the web page fetches its fonts)")
set_property(CACHE QUORVANE_FONT_SOURCE PROPERTY STRINGS ${QUORVANE_FONT_SOURCES})
if(NOT QUORVANE_FONT_SOURCE IN_LIST QUORVANE_FONT_SOURCES)
  message(FATAL_ERROR "QUORVANE_FONT_SOURCE is one of ${QUORVANE_FONT_SOURCES}, not \"${QUORVANE_FONT_SOURCE}\"")
endif()

# The data folder of the build tree, which has an installation's layout.
set(data_folder "${PROJECT_BINARY_DIR}/${QUORVANE_DATA_DIR}")
# What this file writes for the libraries: accessors, assembly, embedded tables.
set(made_folder "${PROJECT_BINARY_DIR}/built_in_fonts")

# What each source compiles into the libraries besides each font's accessor.
# A font marked READ below is opened from the data folder with either of the
# first two.
if(QUORVANE_FONT_SOURCE STREQUAL "embedded")
  target_sources(quorvane_font PRIVATE "${PROJECT_SOURCE_DIR}/font/installed_font.cpp")
  target_sources(quorvane_tables PRIVATE "${PROJECT_SOURCE_DIR}/generation/built_in_cells.cpp")
  set(table_folder "${made_folder}")
elseif(QUORVANE_FONT_SOURCE STREQUAL "installed")
  target_sources(quorvane_font PRIVATE "${PROJECT_SOURCE_DIR}/font/installed_font.cpp")
  target_sources(quorvane_tables PRIVATE "${PROJECT_SOURCE_DIR}/generation/installed_cells.cpp")
  # Their folder as found from the program's, which the build tree shares.
  target_compile_definitions(quorvane_tables PRIVATE QUORVANE_INSTALLED_CELLS="../${QUORVANE_DATA_DIR}")
  set(table_folder "${data_folder}")
else()
  target_sources(quorvane_font PRIVATE "${PROJECT_SOURCE_DIR}/font/fetched_fonts.cpp")
  target_sources(quorvane_tables PRIVATE "${PROJECT_SOURCE_DIR}/generation/no_cell_tables.cpp")
endif()

# quorvane_embed_file(TARGET SYMBOL FILE MADE_BY): the file's bytes, in the
# target, between the symbols SYMBOL_begin and SYMBOL_end, once the target
# MADE_BY has made the file. The assembly is an object library of its own,
# assembled without the target's include folders; its path is left in
# SYMBOL_assembly.
function(quorvane_embed_file target QUORVANE_EMBEDDED_SYMBOL QUORVANE_EMBEDDED_FILE made_by)
  set(assembly "${made_folder}/${QUORVANE_EMBEDDED_SYMBOL}.S")
  configure_file("${PROJECT_SOURCE_DIR}/font/embedded_file.S.in" "${assembly}" @ONLY)
  set_source_files_properties("${assembly}" PROPERTIES OBJECT_DEPENDS "${QUORVANE_EMBEDDED_FILE}")
  add_library(${QUORVANE_EMBEDDED_SYMBOL} OBJECT "${assembly}")
  quorvane_reads_files_of(${QUORVANE_EMBEDDED_SYMBOL} ${made_by})
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${QUORVANE_EMBEDDED_SYMBOL}>)
  set(${QUORVANE_EMBEDDED_SYMBOL}_assembly "${assembly}" PARENT_SCOPE)
endfunction()

# quorvane_built_in_font(NAME SIZE ACCESSOR [TABLE TABLE] [READ] [FOR_WINDOW]
#                        [MADE_WITH ARGUMENT...] [MADE_ALSO_FROM FILE...])
# The pixel font NAME.ttf of SIZE pixels, in the data folder of the build
# tree: copied from resources/, or with QUORVANE_MAKE_FONTS made from
# Debian's bitmap fonts (and the files named) by make_pixel_font.py with the
# arguments given (--size SIZE by default). quorvane::ACCESSOR()
# (font/pixel_fonts.h) gives its bytes, carried in the program or,
# installed, the file mapped at the first call. READ: a font seldom chosen,
# opened from its installed file even where the others are carried. The
# cells of its glyphs are measured from it into TABLE.bin when a TABLE is
# named, embedded as quorvane_TABLE or installed beside it. FOR_WINDOW: the window and its
# help page draw with the installed file, whatever the source, which is
# then installed with the window. Its NOTICE is installed with the
# documentation: the committed one, or that of the font made, which names
# the versions of the Debian packages it was made from. Leaves the font's
# file in QUORVANE_FONT_FILE_<ACCESSOR> and, embedded, its assembly in
# QUORVANE_FONT_ASSEMBLY_<ACCESSOR>; QUORVANE_BUILT_IN_FONTS lists the
# accessors.
function(quorvane_built_in_font name size accessor)
  cmake_parse_arguments(PARSE_ARGV 3 font "READ;FOR_WINDOW" "TABLE" "MADE_WITH;MADE_ALSO_FROM")
  if(NOT font_MADE_WITH)
    set(font_MADE_WITH --size ${size})
  endif()
  set(source "${QUORVANE_FONT_SOURCE}")
  if(font_READ AND source STREQUAL "embedded")
    set(source installed)
    # Nothing compiled reads it, yet a program built alone (./run builds
    # only the one it runs) must find it in the build tree's data folder.
    add_dependencies(quorvane_font ${name}_ttf)
  endif()
  set(font "${data_folder}/${name}.ttf")
  set(notice "${PROJECT_SOURCE_DIR}/resources/${name}.NOTICE")
  if(QUORVANE_MAKE_FONTS)
    # The font carries the date of its design, as the committed file does,
    # not the date of the build that SOURCE_DATE_EPOCH may give.
    add_custom_command(OUTPUT "${font}"
        COMMAND "${CMAKE_COMMAND}" -E env --unset=SOURCE_DATE_EPOCH
                "${QUORVANE_PYTHON}" "${PROJECT_SOURCE_DIR}/tools/make_pixel_font.py" ${font_MADE_WITH} -o "${font}"
        DEPENDS "${PROJECT_SOURCE_DIR}/tools/make_pixel_font.py" ${font_MADE_ALSO_FROM}
        COMMENT "Making ${name}.ttf from Debian's bitmap fonts")
    set(made_notice "${made_folder}/${name}.NOTICE")
    add_custom_command(OUTPUT "${made_notice}"
        COMMAND "${PROJECT_SOURCE_DIR}/tools/made_font_notice.sh" "${notice}" "${made_notice}"
        DEPENDS "${PROJECT_SOURCE_DIR}/tools/made_font_notice.sh" "${notice}" "${font}")
    set(notice "${made_notice}")
  else()
    set(committed "${PROJECT_SOURCE_DIR}/resources/${name}.ttf")
    add_custom_command(OUTPUT "${font}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${committed}" "${font}"
        DEPENDS "${committed}")
  endif()
  add_custom_target(${name}_ttf ALL DEPENDS "${font}" "${notice}")
  install(FILES "${notice}" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  set(QUORVANE_FONT_FILE_${accessor} "${font}" PARENT_SCOPE)
  set(QUORVANE_BUILT_IN_FONTS ${QUORVANE_BUILT_IN_FONTS} ${accessor} PARENT_SCOPE)
  if(source STREQUAL "installed" OR (font_FOR_WINDOW AND QUORVANE_WINDOW))
    install(FILES "${font}" DESTINATION "${QUORVANE_DATA_DIR}")
  endif()
  if(source STREQUAL "fetched")
    return()
  endif()

  set(accessor_source "${made_folder}/${accessor}.cpp")
  if(source STREQUAL "installed")
    set(installed "../${QUORVANE_DATA_DIR}/${name}.ttf")
    configure_file("${PROJECT_SOURCE_DIR}/font/installed_pixel_font.cpp.in" "${accessor_source}" @ONLY)
  else()
    quorvane_embed_file(quorvane_font quorvane_${accessor} "${font}" ${name}_ttf)
    configure_file("${PROJECT_SOURCE_DIR}/font/embedded_pixel_font.cpp.in" "${accessor_source}" @ONLY)
    set(QUORVANE_FONT_ASSEMBLY_${accessor} "${quorvane_${accessor}_assembly}" PARENT_SCOPE)
  endif()
  target_sources(quorvane_font PRIVATE "${accessor_source}")

  if(NOT font_TABLE)
    return()
  endif()
  set(cells "${table_folder}/${font_TABLE}.bin")
  add_custom_command(OUTPUT "${cells}"
      COMMAND keep_glyph_cells ${size} "${font}" "${cells}"
      DEPENDS keep_glyph_cells "${font}"
      COMMENT "Measuring the cells of ${name}.ttf's glyphs")
  add_custom_target(${name}_cells ALL DEPENDS "${cells}")
  # Make would otherwise make the font in this target too, at the same time.
  add_dependencies(${name}_cells ${name}_ttf)
  if(QUORVANE_FONT_SOURCE STREQUAL "installed")
    install(FILES "${cells}" DESTINATION "${QUORVANE_DATA_DIR}")
  else()
    quorvane_embed_file(quorvane_tables quorvane_${font_TABLE} "${cells}" ${name}_cells)
  endif()
endfunction()

set(QUORVANE_BUILT_IN_FONTS)
quorvane_built_in_font(FZfixel12 12 pixelFont12 TABLE cells12 FOR_WINDOW
    MADE_ALSO_FROM "${PROJECT_SOURCE_DIR}/tools/supplement-12px.txt")
quorvane_built_in_font(FZfixel16 16 pixelFont16 TABLE cells16)
quorvane_built_in_font(FZfixel16BoldSong 16 pixelFont16BoldSong READ MADE_WITH --style bold-song)
quorvane_built_in_font(FZfixel16Fangsong 16 pixelFont16Fangsong READ MADE_WITH --style fangsong)

# The width class of every character, from the Unicode data and the
# 12-pixel font, which tools/width_classes reads.
add_custom_command(
    OUTPUT "${QUORVANE_WIDTH_TABLE}"
    COMMAND width_classes ${QUORVANE_UNICODE_FILES} "${QUORVANE_FONT_FILE_pixelFont12}" > "${QUORVANE_WIDTH_TABLE}"
    DEPENDS width_classes ${QUORVANE_UNICODE_FILES} "${QUORVANE_FONT_FILE_pixelFont12}"
    COMMENT "Classing the characters' widths from the Unicode data")
add_custom_target(width_table DEPENDS "${QUORVANE_WIDTH_TABLE}")
add_dependencies(width_table FZfixel12_ttf)

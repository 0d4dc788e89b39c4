# The layers of the code and what each may use.  A folder is one subsystem;
# it may include and link only the folders listed for it (and itself):
#
#   foundation -> platform -> catalogue, pipelib, heatload -> sheets
#              -> levels -> network -> boilerroom; apps and tools on top.
#
# Core libraries (*_core) are plain C++ and never link Qt.  The build checks
# the links when it is configured (tervan_check_layer_links) and a test
# checks the #include lines (CheckLayerIncludes.cmake): the same table
# serves both.

set(TERVAN_LAYERS foundation platform catalogue pipelib heatload sheets levels network boilerroom tools apps)

set(TERVAN_USES_foundation "")
set(TERVAN_USES_platform foundation)
set(TERVAN_USES_catalogue foundation platform)
set(TERVAN_USES_pipelib foundation platform)
# The rooms' heat loads: a stage before the sheets, which may use it.
set(TERVAN_USES_heatload foundation platform)
set(TERVAN_USES_sheets foundation platform catalogue pipelib heatload)
set(TERVAN_USES_levels foundation platform catalogue pipelib heatload sheets)
set(TERVAN_USES_network foundation platform catalogue pipelib heatload sheets levels)
set(TERVAN_USES_boilerroom foundation platform catalogue pipelib heatload sheets levels network)
# The generators of shipped data use the catalogues, never the windows' subsystems.
set(TERVAN_USES_tools foundation platform catalogue pipelib)
set(TERVAN_USES_apps foundation platform catalogue pipelib heatload sheets levels network boilerroom)

# Known breaches, each to be removed by the change that turns it round:
# "<file>|<included folder>" for an #include, "<target>|<linked target>" for
# a link.
# (none: the study in apps/ composes the stages; the sheets reach the later
# stages only through the interface the study gives them)
set(TERVAN_LAYER_EXCEPTIONS)

# Checks the links of every target of the layer folders; stops the
# configuration at the first breach of the table above.
function(tervan_check_layer_links)
    set(owner_targets "")
    set(core_layers "")
    foreach(layer IN LISTS TERVAN_LAYERS)
        set(dir "${PROJECT_SOURCE_DIR}/${layer}")
        if(NOT IS_DIRECTORY "${dir}")
            continue()
        endif()
        set(dirs "${dir}")
        set(targets "")
        while(dirs)
            list(POP_FRONT dirs d)
            get_property(t DIRECTORY "${d}" PROPERTY BUILDSYSTEM_TARGETS)
            get_property(sub DIRECTORY "${d}" PROPERTY SUBDIRECTORIES)
            list(APPEND targets ${t})
            list(APPEND dirs ${sub})
        endwhile()
        set(only_cores TRUE)
        foreach(t IN LISTS targets)
            set(_layer_of_${t} ${layer})
            list(APPEND owner_targets ${t})
            if(NOT t MATCHES "_core$")
                set(only_cores FALSE)
            endif()
        endforeach()
        # a folder of core libraries only: every file in it is plain C++
        if(targets AND only_cores)
            list(APPEND core_layers ${layer})
        endif()
    endforeach()

    set(breaches "")
    set(core_files "")
    foreach(layer IN LISTS core_layers)
        file(GLOB_RECURSE all RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/${layer}/*.h"
             "${PROJECT_SOURCE_DIR}/${layer}/*.cpp")
        list(APPEND core_files ${all})
    endforeach()
    foreach(t IN LISTS owner_targets)
        set(layer ${_layer_of_${t}})
        get_target_property(links ${t} LINK_LIBRARIES)
        if(NOT links)
            set(links "")
        endif()
        # direct links: the layer table
        foreach(l IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
            if(DEFINED _layer_of_${l})
                set(to ${_layer_of_${l}})
                if(NOT to STREQUAL layer AND NOT to IN_LIST TERVAN_USES_${layer}
                   AND NOT "${layer}|${l}" IN_LIST TERVAN_LAYER_EXCEPTIONS)
                    list(APPEND breaches "${t} (${layer}) links ${l} (${to})")
                endif()
            endif()
        endforeach()
        # cores: nothing of Qt and no window library, however indirect
        if(t MATCHES "_core$")
            set(queue ${links})
            set(seen "")
            while(queue)
                list(POP_FRONT queue l)
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
                if(l IN_LIST seen)
                    continue()
                endif()
                list(APPEND seen ${l})
                if(l MATCHES "^Qt[0-9]*::")
                    list(APPEND breaches "${t} is a core library but links ${l}")
                elseif(DEFINED _layer_of_${l})
                    if(NOT l MATCHES "_core$")
                        list(APPEND breaches "${t} is a core library but links ${l}")
                    endif()
                    get_target_property(more ${l} INTERFACE_LINK_LIBRARIES)
                    if(more)
                        list(APPEND queue ${more})
                    endif()
                endif()
            endwhile()
            # its sources, for the test of the #include lines
            get_target_property(src ${t} SOURCES)
            get_target_property(srcdir ${t} SOURCE_DIR)
            foreach(s IN LISTS src)
                get_filename_component(abs "${s}" ABSOLUTE BASE_DIR "${srcdir}")
                file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${abs}")
                list(APPEND core_files "${rel}")
                string(REGEX REPLACE "\\.cpp$" ".h" header "${rel}")
                if(EXISTS "${PROJECT_SOURCE_DIR}/${header}")
                    list(APPEND core_files "${header}")
                endif()
            endforeach()
        endif()
    endforeach()

    if(breaches)
        list(JOIN breaches "\n  " text)
        message(FATAL_ERROR "Links across the layers (see cmake/TervanLayers.cmake):\n  ${text}")
    endif()
    list(REMOVE_DUPLICATES core_files)
    list(JOIN core_files "\n" text)
    file(WRITE "${PROJECT_BINARY_DIR}/tervan_core_files.txt" "${text}\n")
endfunction()

# tervan_loaded_library(<target> <macro> <library file>)
# A library that <target> loads with its first use (dlopen) instead of
# linking it: <macro> names its run-time file (the name the development
# link points to, e.g. libcrypto.so.3), and the program links libdl.
function(tervan_loaded_library target macro library)
    set(name "${library}")
    if(IS_SYMLINK "${library}")
        file(READ_SYMLINK "${library}" name)
    endif()
    get_filename_component(name "${name}" NAME)
    target_compile_definitions(${target} PRIVATE ${macro}="${name}")
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

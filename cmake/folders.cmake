# korvet_folder(<folder> WINDOWS <regex...> [LOGIC_LIBS <lib...>] [WINDOWS_LIBS <lib...>])
#
# Splits a folder's sources into two libraries:
#  - korvet_<folder>, its logic: Qt Core and Sql, the data layer and other logic libraries only,
#    so that a widget header included there does not compile;
#  - korvet_<folder>_windows, its windows (the files whose names match one of the WINDOWS
#    patterns), on top of its logic and of the shared window library korvet_ui.
# main.cpp is left to the folder's own executable.
function(korvet_folder folder)
    cmake_parse_arguments(F "" "" "WINDOWS;LOGIC_LIBS;WINDOWS_LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
    set(logic "")
    set(windows "")
    foreach(src ${sources})
        get_filename_component(name ${src} NAME)
        set(is_window FALSE)
        foreach(pattern ${F_WINDOWS})
            if(name MATCHES "^${pattern}$")
                set(is_window TRUE)
            endif()
        endforeach()
        if(is_window)
            list(APPEND windows ${src})
        else()
            list(APPEND logic ${src})
        endif()
    endforeach()

    if(logic)
        add_library(korvet_${folder} STATIC ${logic})
        target_link_libraries(korvet_${folder} PUBLIC korvet_data ${F_LOGIC_LIBS})
    else()
        add_library(korvet_${folder} INTERFACE)
        target_link_libraries(korvet_${folder} INTERFACE korvet_data ${F_LOGIC_LIBS})
    endif()
    if(windows)
        add_library(korvet_${folder}_windows STATIC ${windows})
        target_link_libraries(korvet_${folder}_windows PUBLIC korvet_${folder} korvet_ui
                              ${F_WINDOWS_LIBS})
    else()
        add_library(korvet_${folder}_windows INTERFACE)
        target_link_libraries(korvet_${folder}_windows INTERFACE korvet_${folder} korvet_ui)
    endif()
endfunction()

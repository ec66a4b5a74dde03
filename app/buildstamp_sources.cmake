# The sources that make the client: a change to any of them is a new build.
function(korvet_client_sources out root)
    set(globs)
    foreach(dir app data ui journal reference reports maintenance timesheets migration)
        list(APPEND globs ${root}/${dir}/*.cpp ${root}/${dir}/*.h ${root}/${dir}/CMakeLists.txt)
    endforeach()
    if(CMAKE_SCRIPT_MODE_FILE)
        file(GLOB found ${globs})
    else()
        file(GLOB found CONFIGURE_DEPENDS ${globs})  # a new source is a new build too
    endif()
    list(FILTER found EXCLUDE REGEX "/app/buildstamp[^/]*\\.cmake$")
    set(${out} ${found} PARENT_SCOPE)
endfunction()
